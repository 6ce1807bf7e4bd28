#include "app/core/encrypt_utils.h"

#include <stdexcept>

std::optional<EncryptUtils::RsaKey> EncryptUtils::publicKey;
std::optional<EncryptUtils::RsaKey> EncryptUtils::privateKey;
std::optional<EncryptUtils::RsaKey> EncryptUtils::_encryptRsa;
std::optional<EncryptUtils::RsaKey> EncryptUtils::_signer;

EncryptUtils::RsaKey EncryptUtils::parsePublicKeyFromString(const QString& text) {
  return RsaKey::fromPublicKeyBase64(text);
}

EncryptUtils::RsaKey EncryptUtils::parsePrivateKeyFromString(const QString& text) {
  return RsaKey::fromPrivateKeyBase64(text);
}

void EncryptUtils::initRsaWithKeyString(const QString& publicKeyText, const QString& privateKeyText) {
  publicKey = parsePublicKeyFromString(publicKeyText);
  privateKey = parsePrivateKeyFromString(privateKeyText);
  _encryptRsa = publicKey;
  _signer = privateKey;
}

QString EncryptUtils::encryptRsa(const QString& text) {
  if (!_encryptRsa) throw std::logic_error("EncryptUtils used before initRsaWithKeyString");
  const QByteArray bytes = text.toUtf8();
  QByteArray joined;
  for (qsizetype at = 0; at < bytes.size(); at += kRsaBlockBytes)
    joined += platform::crypto::rsaEncryptPkcs1(*_encryptRsa, bytes.mid(at, kRsaBlockBytes));
  return QString::fromLatin1(joined.toBase64());
}

QString EncryptUtils::sign(const QString& text) {
  if (!_signer) throw std::logic_error("EncryptUtils used before initRsaWithKeyString");
  return QString::fromLatin1(platform::crypto::rsaSignSha256(*_signer, text.toUtf8()).toBase64());
}
