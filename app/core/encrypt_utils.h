#pragma once
// RSA for the request signing: the server's public key encrypts a key text in
// blocks, the application's private key signs. Keys are one-line Base64 DER
// texts (SubjectPublicKeyInfo, PKCS #8) taken from the settings.
#include "platform/crypto/rsa.h"

#include <QString>
#include <optional>

class EncryptUtils {
 public:
  using RsaKey = platform::crypto::RsaKey;

  template <class T>
  using RsaResult = platform::crypto::RsaResult<T>;

  // Both fail (platform::crypto::RsaFailure) for a text that is not Base64
  // of the expected structure or that holds another kind of key.
  static RsaResult<RsaKey> parsePublicKeyFromString(const QString& text);
  static RsaResult<RsaKey> parsePrivateKeyFromString(const QString& text);

  // Parses and keeps both keys. The public key is stored as soon as it
  // parses, so a failing private key leaves it replaced while the encrypter
  // and the signer keep their earlier keys.
  static RsaResult<void> initRsaWithKeyString(const QString& publicKeyText, const QString& privateKeyText);

  // UTF-8 bytes cut into 117-byte blocks, each PKCS #1 v1.5 encrypted, joined
  // and Base64 encoded; "" for an empty text. Throws std::logic_error before
  // initRsaWithKeyString has succeeded; fails only when OpenSSL does.
  static RsaResult<QString> encryptRsa(const QString& text);
  // RSASSA-PKCS1-v1_5 SHA-256 signature of the UTF-8 bytes, Base64 encoded.
  static RsaResult<QString> sign(const QString& text);

  static std::optional<RsaKey> publicKey;
  static std::optional<RsaKey> privateKey;

  static constexpr int kRsaBlockBytes = 117;

 private:
  static std::optional<RsaKey> _encryptRsa;
  static std::optional<RsaKey> _signer;
};
