#include "app/net/net_service_sign.h"

#include "app/core/app_settings.h"
#include "app/core/encrypt_utils.h"

#include <QRandomGenerator>
#include <QUrl>
#include <stdexcept>

QString randomString() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString out;
  out.reserve(16);
  auto* random = QRandomGenerator::system();
  for (int i = 0; i < 16; ++i) out += QLatin1Char(kAlphabet[random->bounded(62)]);
  return out;
}

QString signedText(const QString& appId, qint64 timestamp, const QString& aesKey) {
  return QStringLiteral("appId") + appId + QStringLiteral("timestamp") + QString::number(timestamp) +
         QStringLiteral("aesKey") + aesKey;
}

SignedKey encryption(qint64 timestamp) {
  const AppSettings& settings = AppSettings::instance();
  if (settings.signAppId().isEmpty() || settings.signServerPublicKey().isEmpty() ||
      settings.signAppPrivateKey().isEmpty())
    throw std::runtime_error("request signing is not configured");
  EncryptUtils::initRsaWithKeyString(settings.signServerPublicKey(), settings.signAppPrivateKey());
  SignedKey out;
  out.aesKey = EncryptUtils::encryptRsa(randomString());
  out.sign = EncryptUtils::sign(signedText(settings.signAppId(), timestamp, out.aesKey));
  return out;
}

QString uriComponentEncode(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QString signedCredentialQuery(const QString& appId, const QString& devId, const SignedKey& key, qint64 timestamp) {
  return QStringLiteral("appId=") + appId + QStringLiteral("&devId=") + devId + QStringLiteral("&aesKey=") +
         uriComponentEncode(uriComponentEncode(key.aesKey)) + QStringLiteral("&sign=") +
         uriComponentEncode(uriComponentEncode(key.sign)) + QStringLiteral("&timestamp=") + QString::number(timestamp);
}
