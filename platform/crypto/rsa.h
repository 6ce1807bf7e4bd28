#pragma once
// RSA keys and the two operations the request signing needs, over OpenSSL.
// Keys arrive as one-line Base64 DER texts. A key that does not read and an
// OpenSSL call that fails give an RsaFailure; a null key, a public key asked
// to sign and a block too long for the key are the caller's bugs and throw
// std::logic_error.
#include "platform/failure/result.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform::crypto {

// The arguments: "public" or "private" for the key kinds, then OpenSSL's
// reason where the sentence gives one.
enum class RsaFailure {
  keyNotRead,        // the key kind, the reason
  invalidKey,        // the key kind, the reason
  notRsaKey,         // the key kind
  encryptionSetup,   // the reason
  encryptionFailed,  // the reason
  signingSetup,      // the reason
  signingFailed,     // the reason
};
QString failureText(const Failure<RsaFailure>& failure);

template <class T>
using RsaResult = Result<T, RsaFailure>;

// A parsed RSA key (public or private); cheap to copy, shares the key.
class RsaKey {
 public:
  RsaKey() = default;
  bool isNull() const { return !key_; }
  bool isPrivate() const { return private_; }
  // Modulus length in bytes (256 for a 2048-bit key); 0 for a null key.
  int modulusBytes() const;

  // Base64 of a DER SubjectPublicKeyInfo / PKCS #8 PrivateKeyInfo, read
  // through a PEM block of the RFC 7468 label. Other key kinds are refused.
  static RsaResult<RsaKey> fromPublicKeyBase64(const QString& base64);
  static RsaResult<RsaKey> fromPrivateKeyBase64(const QString& base64);

  struct Handle;

 private:
  std::shared_ptr<Handle> key_;
  bool private_ = false;
  friend RsaResult<QByteArray> rsaEncryptPkcs1(const RsaKey&, const QByteArray&);
  friend RsaResult<QByteArray> rsaSignSha256(const RsaKey&, const QByteArray&);
};

// One PKCS #1 v1.5 encryption block; `block` is at most modulusBytes() - 11
// bytes. The result is exactly modulusBytes() long.
RsaResult<QByteArray> rsaEncryptPkcs1(const RsaKey& key, const QByteArray& block);

// RSASSA-PKCS1-v1_5 signature over SHA-256 of `message` with a private key.
RsaResult<QByteArray> rsaSignSha256(const RsaKey& key, const QByteArray& message);

}  // namespace platform::crypto
