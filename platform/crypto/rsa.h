#pragma once
// RSA keys and the two operations the request signing needs, over OpenSSL.
// Keys arrive as one-line Base64 DER texts; every failure throws RsaError.
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

namespace platform::crypto {

class RsaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
  static RsaKey fromPublicKeyBase64(const QString& base64);
  static RsaKey fromPrivateKeyBase64(const QString& base64);

  struct Handle;

 private:
  std::shared_ptr<Handle> key_;
  bool private_ = false;
  friend QByteArray rsaEncryptPkcs1(const RsaKey&, const QByteArray&);
  friend QByteArray rsaSignSha256(const RsaKey&, const QByteArray&);
};

// One PKCS #1 v1.5 encryption block; `block` is at most modulusBytes() - 11
// bytes. The result is exactly modulusBytes() long.
QByteArray rsaEncryptPkcs1(const RsaKey& key, const QByteArray& block);

// RSASSA-PKCS1-v1_5 signature over SHA-256 of `message` with a private key.
QByteArray rsaSignSha256(const RsaKey& key, const QByteArray& message);

}  // namespace platform::crypto
