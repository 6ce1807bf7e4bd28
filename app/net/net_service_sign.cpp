/*
 * Builds the signed credentials of a request and lays them out as a URL query. encryption() draws
 * a random key, encrypts it and signs a text that contains the encrypted form;
 * signedCredentialQuery() then joins the results with the ids. The application id and timestamp
 * given to the query must be the ones that were signed, because the signature covers both.
 */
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
  // The alphabet has 26 + 26 + 10 = 62 characters before its closing NUL. bounded(62) yields 0 to
  // 61, so the NUL is never picked.
  for (int i = 0; i < 16; ++i) out += QLatin1Char(kAlphabet[random->bounded(62)]);
  return out;
}

QString signedText(const QString& appId, qint64 timestamp, const QString& aesKey) {
  return QStringLiteral("appId") + appId + QStringLiteral("timestamp") + QString::number(timestamp) +
         QStringLiteral("aesKey") + aesKey;
}

QString failureText(const platform::Failure<SigningFailure>& failure) {
  switch (failure.kind) {
    case SigningFailure::notConfigured: return QStringLiteral("request signing is not configured");
    case SigningFailure::keyRefused: return failure.arg(0);
  }
  throw std::logic_error("unknown signing failure");
}

platform::Result<SignedKey, SigningFailure> encryption(qint64 timestamp) {
  const AppSettings& settings = AppSettings::instance();
  if (settings.signAppId().isEmpty() || settings.signServerPublicKey().isEmpty() ||
      settings.signAppPrivateKey().isEmpty())
    return platform::failure(SigningFailure::notConfigured);
  const auto refused = [](const auto& rsa) {
    return platform::failure(SigningFailure::keyRefused, {failureText(rsa.failure())});
  };
  // The keys are handed over here, ahead of encryptRsa and sign, which take no key argument of
  // their own.
  if (const auto keys =
          EncryptUtils::initRsaWithKeyString(settings.signServerPublicKey(), settings.signAppPrivateKey());
      !keys)
    return refused(keys);
  const auto aesKey = EncryptUtils::encryptRsa(randomString());
  if (!aesKey) return refused(aesKey);
  // The signature covers the encrypted key that is returned, not the random text behind it.
  const auto sign = EncryptUtils::sign(signedText(settings.signAppId(), timestamp, *aesKey));
  if (!sign) return refused(sign);
  return SignedKey{*sign, *aesKey};
}

QString uriComponentEncode(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QString signedCredentialQuery(const QString& appId, const QString& devId, const SignedKey& key, qint64 timestamp) {
  // A '+' in the key becomes %2B in the first pass and %252B in the second. The ids go in as they
  // are, so they must hold no '&' or other query character.
  return QStringLiteral("appId=") + appId + QStringLiteral("&devId=") + devId + QStringLiteral("&aesKey=") +
         uriComponentEncode(uriComponentEncode(key.aesKey)) + QStringLiteral("&sign=") +
         uriComponentEncode(uriComponentEncode(key.sign)) + QStringLiteral("&timestamp=") + QString::number(timestamp);
}
