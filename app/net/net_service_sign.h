#pragma once
// The one signed request of the client: a fresh random key, encrypted with
// the service's public key, and a signature over the application id, the
// time and that encrypted key made with the application's private key. Keys
// and the application id are settings; nothing here is ever logged.
#include "platform/failure/result.h"

#include <QString>
#include <QtGlobal>

// 16 characters drawn from a-z, A-Z and 0-9.
QString randomString();

struct SignedKey {
  QString sign;
  QString aesKey;
};

enum class SigningFailure {
  notConfigured,  // the settings hold no application id or keys
  keyRefused,     // the RSA failure's text: a key does not parse, or OpenSSL failed
};
QString failureText(const platform::Failure<SigningFailure>& failure);

// Parses both keys from the settings on every call; fails when they do not
// parse or the settings hold none.
platform::Result<SignedKey, SigningFailure> encryption(qint64 timestamp);

// What the signature covers: "appId" + id + "timestamp" + ts + "aesKey" + key.
QString signedText(const QString& appId, qint64 timestamp, const QString& aesKey);

// encodeURIComponent: letters, digits and -_.!~*'() kept, every other UTF-8
// byte as %XX.
QString uriComponentEncode(const QString& text);

// appId, devId, aesKey, sign, timestamp in this order; aesKey and sign
// encoded twice, nothing else encoded.
QString signedCredentialQuery(const QString& appId, const QString& devId, const SignedKey& key, qint64 timestamp);
