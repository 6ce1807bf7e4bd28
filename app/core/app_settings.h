#pragma once
// Deployment settings: the cloud service address, the request-signing keys,
// the sign-in clients and the backup password. Read once at start from
// <config folder>/settings.json (a flat JSON object of texts) and from
// ZANTRO_* environment variables; a variable that is set wins over the file.
// None of these values is ever logged.
#include <QHash>
#include <QString>

class QProcessEnvironment;

class AppSettings {
 public:
  enum class Key {
    baseUrl,
    signAppId,
    signAppPrivateKey,
    signServerPublicKey,
    amazonClientId,
    amazonClientSecret,
    amazonAuthorizeUrl,
    amazonTokenUrl,
    facebookClientId,
    facebookClientSecret,
    facebookAuthorizeUrl,
    facebookTokenUrl,
    appleClientId,
    appleClientSecret,
    appleAuthorizeUrl,
    appleTokenUrl,
    signInRelayUrl,
    agreementBaseUrl,
    backupPassword,
    netMaxReplyBytes,
    pictureMaxBytes,
    fontMaxBytes,
    sheetMaxBytes,
    updateMaxBytes,
    downloadDeadlineMs,
    storageAuthScheme,
    storageHeaderPrefix,
    allowLoopbackHttp,
    printServerTimeoutMs,
  };

  struct OAuthClient {
    QString clientId;
    QString clientSecret;
    QString authorizeUrl;
    QString tokenUrl;
  };

  // Every key at its default.
  AppSettings();

  // The settings of this run, loaded from the default places at first use.
  static AppSettings& instance();
  // Replaces the settings of this run (tests and tools).
  static void setInstance(const AppSettings& settings);

  // Reads a settings file (a missing file is no error) and then the
  // environment over it.
  static AppSettings load(const QString& configFile, const QProcessEnvironment& env);
  static QString defaultConfigFile();

  // The JSON key and the environment variable of a setting.
  static QString jsonKey(Key key);
  static QString envName(Key key);

  QString value(Key key) const;
  void setValue(Key key, const QString& value);

  QString baseUrl() const { return value(Key::baseUrl); }
  bool isOffline() const { return baseUrl().isEmpty(); }
  QString signAppId() const { return value(Key::signAppId); }
  QString signAppPrivateKey() const { return value(Key::signAppPrivateKey); }
  QString signServerPublicKey() const { return value(Key::signServerPublicKey); }
  OAuthClient amazon() const;
  OAuthClient facebook() const;
  OAuthClient apple() const;
  QString signInRelayUrl() const { return value(Key::signInRelayUrl); }
  // Base address of the agreement pages, ending with "/".
  QString agreementBaseUrl() const { return value(Key::agreementBaseUrl); }
  QString backupPassword() const { return value(Key::backupPassword); }
  // The largest cloud reply body taken in; fallback when the setting is not
  // a positive whole number.
  qint64 netMaxReplyBytes(qint64 fallback) const;
  // Downloads: the largest body of a picture, a font (also its unpacked
  // file), a spreadsheet and an update, and the time one download may take
  // in all. A setting that is no positive whole number gives its default
  // (64 MiB, 128 MiB, 100 MiB, 1 GiB; 30 minutes).
  qint64 pictureMaxBytes() const { return positiveNumber(Key::pictureMaxBytes); }
  qint64 fontMaxBytes() const { return positiveNumber(Key::fontMaxBytes); }
  qint64 sheetMaxBytes() const { return positiveNumber(Key::sheetMaxBytes); }
  qint64 updateMaxBytes() const { return positiveNumber(Key::updateMaxBytes); }
  qint64 downloadDeadlineMs() const { return positiveNumber(Key::downloadDeadlineMs); }
  // The object-storage signature's scheme word ("<scheme> <key id>:<sign>")
  // and the prefix of the service's own headers (lower case, e.g. "x-s-").
  QString storageAuthScheme() const { return value(Key::storageAuthScheme); }
  QString storageHeaderPrefix() const { return value(Key::storageHeaderPrefix).toLower(); }
  // "1": plain http is accepted for loopback hosts (local doubles in tests).
  bool allowLoopbackHttp() const { return value(Key::allowLoopbackHttp) == QStringLiteral("1"); }
  // The longest silence of the print server a call waits through, in
  // milliseconds; fallback when the setting is not a positive whole number.
  int printServerTimeoutMs(int fallback) const;

 private:
  qint64 positiveNumber(Key key) const;

  QHash<int, QString> values_;
};
