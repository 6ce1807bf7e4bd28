/*
 * Seals the access token for storage and opens it again, with a key kept in a file. Both
 * directions get the key from loadKey, which caches it under the mutex after the first success.
 * Only sealing may create the key file; opening works with what is there. A failure in either
 * direction is logged and comes back as an empty string.
 */
#include "app/store/access_token_protector.h"

#include "app/core/llog.h"
#include "platform/crypto/aes_gcm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Binds a sealed text to its use: it cannot be moved into another field.
const QByteArray kTokenProtectorContext = QByteArrayLiteral("UserModel.accessToken");

// Shared by sealing and opening, which must agree on the alphabet or stored tokens no longer
// decode.
constexpr auto kTokenProtectorBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

std::optional<QByteArray> tokenProtectorReadKey(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Asks for one byte more than a key so that a file that is too long is noticed: with a 32-byte
  // key, a 40-byte file yields 33 bytes and is refused.
  QByteArray key = file.read(platform::crypto::kAesGcmKeyBytes + 1);
  if (key.size() != platform::crypto::kAesGcmKeyBytes) {
    llog().e(QStringLiteral("token key file holds no key: ") + path);
    return std::nullopt;
  }
  return key;
}

}  // namespace

AccessTokenProtector::AccessTokenProtector(QString keyFile) : keyFile_(std::move(keyFile)) {}

QString AccessTokenProtector::defaultKeyFile() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // An empty path makes loadKey give no key, instead of aiming at "/token.key" in the root folder.
  if (folder.isEmpty()) return {};
  return folder + QStringLiteral("/token.key");
}

// The lock is held throughout, so two threads cannot both create the file. A failure is not
// remembered: key_ stays empty and the next call tries again.
std::optional<QByteArray> AccessTokenProtector::loadKey(bool create) {
  QMutexLocker lock(&mutex_);
  if (key_) return key_;
  if (keyFile_.isEmpty()) return std::nullopt;
  // An existing file that holds no key is not overwritten, even when create is set.
  if (QFileInfo::exists(keyFile_)) {
    key_ = tokenProtectorReadKey(keyFile_);
    return key_;
  }
  if (!create) return std::nullopt;
  QDir().mkpath(QFileInfo(keyFile_).absolutePath());
  QFile file(keyFile_);
  // Made with owner-only rights from the start, and never over another file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    // NewOnly also fails when another process made the file after the check above; that file's key
    // is then used.
    if (QFileInfo::exists(keyFile_)) {
      key_ = tokenProtectorReadKey(keyFile_);
      return key_;
    }
    llog().e(QStringLiteral("cannot create the token key file ") + keyFile_ + QStringLiteral(": ") +
             file.errorString());
    return std::nullopt;
  }
  const auto random = platform::crypto::secureRandomBytes(platform::crypto::kAesGcmKeyBytes);
  if (!random) {
    // A leftover empty file would be found by the next call and refused as holding no key, so it
    // is removed.
    file.close();
    file.remove();
    llog().e(failureText(random.failure()));
    return std::nullopt;
  }
  const QByteArray& key = *random;
  // write() may only fill a buffer, so flush() is needed to see a full disk. The key is adopted
  // only after both succeed.
  if (file.write(key) != key.size() || !file.flush()) {
    llog().e(QStringLiteral("cannot write the token key file ") + keyFile_ + QStringLiteral(": ") + file.errorString());
    file.close();
    file.remove();
    return std::nullopt;
  }
  file.close();
  key_ = key;
  return key_;
}

bool AccessTokenProtector::isProtectedForm(const QString& stored) { return stored.startsWith(kPrefix); }

QString AccessTokenProtector::protect(const QString& token) {
  if (token.isEmpty()) return {};
  const std::optional<QByteArray> key = loadKey(true);
  if (!key) {
    llog().e(QStringLiteral("no token key: the access token is not kept"));
    return {};
  }
  // The context is authenticated but not stored in the sealed text, so opening must pass the same
  // bytes.
  const auto sealed = platform::crypto::aes256GcmSeal(*key, token.toUtf8(), kTokenProtectorContext);
  if (!sealed) {
    llog().e(failureText(sealed.failure()));
    return {};
  }
  return kPrefix + QString::fromLatin1(sealed->toBase64(kTokenProtectorBase64));
}

QString AccessTokenProtector::unprotect(const QString& stored) {
  if (!isProtectedForm(stored)) return stored;
  // Without the abort option Qt skips characters outside the alphabet; here they make the decoding
  // fail.
  const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                      kTokenProtectorBase64 | QByteArray::AbortOnBase64DecodingErrors);
  const std::optional<QByteArray> key = loadKey(false);
  std::optional<QByteArray> plain;
  // Bad base64, a missing key and a failed authentication all leave plain empty and share one
  // outcome.
  if (decoded && key) plain = platform::crypto::aes256GcmOpen(*key, *decoded, kTokenProtectorContext);
  if (!plain) {
    llog().e(QStringLiteral("the stored access token does not open with this user's key; signed out"));
    return {};
  }
  return QString::fromUtf8(*plain);
}
