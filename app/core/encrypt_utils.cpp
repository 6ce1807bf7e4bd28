/*
 * Keeps one RSA key for encrypting and one for signing in static members shared by the whole
 * program. initRsaWithKeyString must succeed before encryptRsa or sign is called. Both work on the
 * UTF-8 bytes of the text and return Base64, passing on any failure of the crypto layer.
 */
#include "app/core/encrypt_utils.h"

#include <stdexcept>

std::optional<EncryptUtils::RsaKey> EncryptUtils::publicKey;
std::optional<EncryptUtils::RsaKey> EncryptUtils::privateKey;
std::optional<EncryptUtils::RsaKey> EncryptUtils::_encryptRsa;
std::optional<EncryptUtils::RsaKey> EncryptUtils::_signer;

EncryptUtils::RsaResult<EncryptUtils::RsaKey> EncryptUtils::parsePublicKeyFromString(const QString& text) {
  return RsaKey::fromPublicKeyBase64(text);
}

EncryptUtils::RsaResult<EncryptUtils::RsaKey> EncryptUtils::parsePrivateKeyFromString(const QString& text) {
  return RsaKey::fromPrivateKeyBase64(text);
}

EncryptUtils::RsaResult<void> EncryptUtils::initRsaWithKeyString(const QString& publicKeyText,
                                                                 const QString& privateKeyText) {
  const RsaResult<RsaKey> parsedPublic = parsePublicKeyFromString(publicKeyText);
  if (!parsedPublic) return parsedPublic.failure();
  publicKey = *parsedPublic;
  const RsaResult<RsaKey> parsedPrivate = parsePrivateKeyFromString(privateKeyText);
  if (!parsedPrivate) return parsedPrivate.failure();
  privateKey = *parsedPrivate;
  // The working keys change only here, after both texts have parsed, so encryptRsa and sign never
  // use a half-replaced pair.
  _encryptRsa = publicKey;
  _signer = privateKey;
  return {};
}

EncryptUtils::RsaResult<QString> EncryptUtils::encryptRsa(const QString& text) {
  if (!_encryptRsa) throw std::logic_error("EncryptUtils used before initRsaWithKeyString");
  const QByteArray bytes = text.toUtf8();
  QByteArray joined;
  // The last block may be shorter: 250 bytes become blocks of 117, 117 and 16. A cut can fall
  // inside a multi-byte character, so the receiver must join the decrypted blocks before decoding
  // UTF-8.
  for (qsizetype at = 0; at < bytes.size(); at += kRsaBlockBytes) {
    const RsaResult<QByteArray> block = platform::crypto::rsaEncryptPkcs1(*_encryptRsa, bytes.mid(at, kRsaBlockBytes));
    // One failing block drops the whole result; no partial text is returned.
    if (!block) return block.failure();
    joined += *block;
  }
  return QString::fromLatin1(joined.toBase64());
}

EncryptUtils::RsaResult<QString> EncryptUtils::sign(const QString& text) {
  if (!_signer) throw std::logic_error("EncryptUtils used before initRsaWithKeyString");
  const RsaResult<QByteArray> signature = platform::crypto::rsaSignSha256(*_signer, text.toUtf8());
  if (!signature) return signature.failure();
  return QString::fromLatin1(signature->toBase64());
}
