#pragma once
// Keeps the access token out of the user box in the clear: a non-empty token
// is sealed with AES-256-GCM under a random per-user key held in a file only
// the user can read (0600) in the user's configuration folder. The file is
// made the first time a token is sealed.
//
// Sealed form: "zt1." followed by unpadded base64url of nonce, ciphertext
// and tag. A stored text without that form is a token written in the clear
// by an earlier version and is taken as it is.
//
// Safe to call from the store's decoding worker.
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <optional>

class AccessTokenProtector {
 public:
  explicit AccessTokenProtector(QString keyFile);

  // <user config folder>/token.key
  static QString defaultKeyFile();
  const QString& keyFile() const { return keyFile_; }

  // "" stays "". Without a usable key (the file cannot be made, or holds no
  // key) the token is not kept at all: "" is returned and the error logged,
  // so the user signs in again rather than finding the token in the clear.
  QString protect(const QString& token);
  // A sealed text that does not open under this user's key (a lost or
  // replaced key file, an altered text) gives "": signed out.
  QString unprotect(const QString& stored);

  static bool isProtectedForm(const QString& stored);

  static inline const QString kPrefix = QStringLiteral("zt1.");

 private:
  std::optional<QByteArray> loadKey(bool create);

  QString keyFile_;
  QMutex mutex_;
  std::optional<QByteArray> key_;
};
