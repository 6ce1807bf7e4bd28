/*
 * Keeps the deployment settings as texts in one hash, filled in layers: the constructor puts in
 * the defaults, then load() lays the settings file and after it the environment over them. A table
 * with one line per key drives all three layers, so file and environment can set the same keys.
 * instance() loads on first use, and setInstance() swaps the object in the same slot. Texts become
 * numbers only when a number is asked for, so a malformed number gives no message at load and a
 * fallback at the call.
 */
#include "app/core/app_settings.h"

#include "app/core/json_reader.h"
#include "platform/console/console.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <array>
#include <memory>
#include <nlohmann/json.hpp>

namespace {
// Ties a key to its outside names. The table fills the fields by position, and three of them are
// plain char pointers, so a swapped pair would still compile.
struct AppSettingsField {
  AppSettings::Key key;
  const char* json;
  const char* env;
  const char* fallback;
};

// One line per setting: JSON key, environment variable, default. The
// provider endpoints are the providers' public addresses; the backup password
// default keeps existing backups readable.
constexpr std::array kAppSettingsFields{
    AppSettingsField{AppSettings::Key::baseUrl, "baseUrl", "ZANTRO_BASE_URL", ""},
    AppSettingsField{AppSettings::Key::signAppId, "signAppId", "ZANTRO_SIGN_APP_ID", ""},
    AppSettingsField{AppSettings::Key::signAppPrivateKey, "signAppPrivateKey", "ZANTRO_SIGN_APP_PRIVATE_KEY", ""},
    AppSettingsField{AppSettings::Key::signServerPublicKey, "signServerPublicKey", "ZANTRO_SIGN_SERVER_PUBLIC_KEY", ""},
    AppSettingsField{AppSettings::Key::amazonClientId, "amazonClientId", "ZANTRO_AMAZON_CLIENT_ID", ""},
    AppSettingsField{AppSettings::Key::amazonClientSecret, "amazonClientSecret", "ZANTRO_AMAZON_CLIENT_SECRET", ""},
    AppSettingsField{AppSettings::Key::amazonAuthorizeUrl, "amazonAuthorizeUrl", "ZANTRO_AMAZON_AUTHORIZE_URL",
                     "https://www.amazon.com/ap/oa"},
    AppSettingsField{AppSettings::Key::amazonTokenUrl, "amazonTokenUrl", "ZANTRO_AMAZON_TOKEN_URL",
                     "https://api.amazon.com/auth/o2/token"},
    AppSettingsField{AppSettings::Key::facebookClientId, "facebookClientId", "ZANTRO_FACEBOOK_CLIENT_ID", ""},
    AppSettingsField{AppSettings::Key::facebookClientSecret, "facebookClientSecret", "ZANTRO_FACEBOOK_CLIENT_SECRET",
                     ""},
    AppSettingsField{AppSettings::Key::facebookAuthorizeUrl, "facebookAuthorizeUrl", "ZANTRO_FACEBOOK_AUTHORIZE_URL",
                     "https://www.facebook.com/v23.0/dialog/oauth"},
    AppSettingsField{AppSettings::Key::facebookTokenUrl, "facebookTokenUrl", "ZANTRO_FACEBOOK_TOKEN_URL",
                     "https://graph.facebook.com/v23.0/oauth/access_token"},
    AppSettingsField{AppSettings::Key::appleClientId, "appleClientId", "ZANTRO_APPLE_CLIENT_ID", ""},
    AppSettingsField{AppSettings::Key::appleClientSecret, "appleClientSecret", "ZANTRO_APPLE_CLIENT_SECRET", ""},
    AppSettingsField{AppSettings::Key::appleAuthorizeUrl, "appleAuthorizeUrl", "ZANTRO_APPLE_AUTHORIZE_URL",
                     "https://appleid.apple.com/auth/authorize"},
    AppSettingsField{AppSettings::Key::appleTokenUrl, "appleTokenUrl", "ZANTRO_APPLE_TOKEN_URL",
                     "https://appleid.apple.com/auth/token"},
    AppSettingsField{AppSettings::Key::signInRelayUrl, "signInRelayUrl", "ZANTRO_SIGNIN_RELAY_URL", ""},
    AppSettingsField{AppSettings::Key::agreementBaseUrl, "agreementBaseUrl", "ZANTRO_AGREEMENT_BASE_URL", ""},
    AppSettingsField{AppSettings::Key::backupPassword, "backupPassword", "ZANTRO_BACKUP_PASSWORD", "1"},
    AppSettingsField{AppSettings::Key::netMaxReplyBytes, "netMaxReplyBytes", "ZANTRO_NET_MAX_REPLY_BYTES", ""},
    AppSettingsField{AppSettings::Key::pictureMaxBytes, "pictureMaxBytes", "ZANTRO_PICTURE_MAX_BYTES", "67108864"},
    AppSettingsField{AppSettings::Key::fontMaxBytes, "fontMaxBytes", "ZANTRO_FONT_MAX_BYTES", "134217728"},
    AppSettingsField{AppSettings::Key::sheetMaxBytes, "sheetMaxBytes", "ZANTRO_SHEET_MAX_BYTES", "104857600"},
    AppSettingsField{AppSettings::Key::updateMaxBytes, "updateMaxBytes", "ZANTRO_UPDATE_MAX_BYTES", "1073741824"},
    AppSettingsField{AppSettings::Key::downloadDeadlineMs, "downloadDeadlineMs", "ZANTRO_DOWNLOAD_DEADLINE_MS",
                     "1800000"},
    AppSettingsField{AppSettings::Key::storageAuthScheme, "storageAuthScheme", "ZANTRO_STORAGE_AUTH_SCHEME", ""},
    AppSettingsField{AppSettings::Key::storageHeaderPrefix, "storageHeaderPrefix", "ZANTRO_STORAGE_HEADER_PREFIX", ""},
    AppSettingsField{AppSettings::Key::allowLoopbackHttp, "allowLoopbackHttp", "ZANTRO_ALLOW_LOOPBACK_HTTP", ""},
    AppSettingsField{AppSettings::Key::printServerTimeoutMs, "printServerTimeoutMs", "ZANTRO_PRINT_SERVER_TIMEOUT_MS",
                     ""},
};

// Searches the table line by line. Each Key has its line, so the last return isn't reached; a new
// Key without one would get the names and the default of baseUrl, so add both together.
const AppSettingsField& appSettingsField(AppSettings::Key key) {
  for (const auto& f : kAppSettingsFields)
    if (f.key == key) return f;
  return kAppSettingsFields.front();
}

// Holds the one object that instance() and setInstance() share. It is empty until one of them
// fills it. Being local to the function, it is created at the first call, whatever the order in
// which other static objects start.
std::unique_ptr<AppSettings>& appSettingsSlot() {
  static std::unique_ptr<AppSettings> slot;
  return slot;
}

void appSettingsReadFile(AppSettings& settings, const QString& path) {
  QFile file(path);
  if (!file.exists()) return;
  // The file names the address the sign-in token is sent to: one that other
  // users can change is not trusted.
  if (file.permissions() & (QFile::WriteGroup | QFile::WriteOther)) {
    platform::consolePrint(QStringLiteral("Settings file ignored (other users can change it; make it writable by its "
                                          "owner only): ") +
                           path);
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    platform::consolePrint(QStringLiteral("Settings file ignored (cannot be read): ") + path);
    return;
  }
  const QByteArray bytes = file.readAll();
  const auto doc = readJsonOrDiscarded(std::string_view(bytes.constData(), size_t(bytes.size())));
  // Anything but an object at the top level, an array for example, drops the whole file, while a
  // wrong value further down drops only its own key.
  if (!doc.is_object()) {
    platform::consolePrint(QStringLiteral("Settings file ignored (not a JSON object): ") + path);
    return;
  }
  // Goes through the known keys, not the file's, so unknown names in the file are passed over
  // without a message.
  for (const auto& f : kAppSettingsFields) {
    const auto it = doc.find(f.json);
    if (it == doc.end()) continue;
    // Numbers must be written as texts too: "printServerTimeoutMs": "5000" is taken, while a bare
    // 5000 is reported and the earlier value stays.
    if (!it->is_string()) {
      // Only the key is named: the value may be a secret.
      platform::consolePrint(QStringLiteral("Setting ignored (not a text): ") + QString::fromLatin1(f.json));
      continue;
    }
    settings.setValue(f.key, QString::fromStdString(it->get<std::string>()));
  }
}
}  // namespace

// Gives each key an entry, so value() finds one even for a setting that neither file nor
// environment names.
AppSettings::AppSettings() {
  for (const auto& f : kAppSettingsFields) values_.insert(int(f.key), QString::fromUtf8(f.fallback));
}

AppSettings& AppSettings::instance() {
  auto& slot = appSettingsSlot();
  // If setInstance() ran first, the slot is already full and neither the file nor the environment
  // is read.
  if (!slot) slot = std::make_unique<AppSettings>(load(defaultConfigFile(), QProcessEnvironment::systemEnvironment()));
  return *slot;
}

void AppSettings::setInstance(const AppSettings& settings) {
  // The copy is made before the old object is destroyed, so passing instance() itself works.
  // References taken from instance() earlier are no longer valid after this.
  appSettingsSlot() = std::make_unique<AppSettings>(settings);
}

AppSettings AppSettings::load(const QString& configFile, const QProcessEnvironment& env) {
  AppSettings settings;
  // The file comes first so that the environment can overwrite it: with "4000" in the file and
  // "9000" in the variable, the setting ends as "9000".
  if (!configFile.isEmpty()) appSettingsReadFile(settings, configFile);
  for (const auto& f : kAppSettingsFields) {
    const QString name = QString::fromLatin1(f.env);
    // contains() asks whether the variable is set, not whether it holds text, so one set to
    // nothing still replaces the file's value.
    if (env.contains(name)) settings.setValue(f.key, env.value(name));
  }
  return settings;
}

QString AppSettings::defaultConfigFile() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // An empty path makes load() skip the file step.
  if (folder.isEmpty()) return {};
  return folder + QStringLiteral("/settings.json");
}

QString AppSettings::jsonKey(Key key) { return QString::fromLatin1(appSettingsField(key).json); }
QString AppSettings::envName(Key key) { return QString::fromLatin1(appSettingsField(key).env); }

QString AppSettings::value(Key key) const { return values_.value(int(key)); }
void AppSettings::setValue(Key key, const QString& value) { values_.insert(int(key), value); }

AppSettings::OAuthClient AppSettings::amazon() const {
  // The order must follow the fields of OAuthClient: id, secret, authorize address, token address.
  // All four are QString, so a swap would compile. The same holds for the two methods below.
  return {value(Key::amazonClientId), value(Key::amazonClientSecret), value(Key::amazonAuthorizeUrl),
          value(Key::amazonTokenUrl)};
}
AppSettings::OAuthClient AppSettings::facebook() const {
  return {value(Key::facebookClientId), value(Key::facebookClientSecret), value(Key::facebookAuthorizeUrl),
          value(Key::facebookTokenUrl)};
}
AppSettings::OAuthClient AppSettings::apple() const {
  return {value(Key::appleClientId), value(Key::appleClientSecret), value(Key::appleAuthorizeUrl),
          value(Key::appleTokenUrl)};
}

// For keys whose default in the table is itself a number. A text such as "64MB", "0" or "-5" gives
// that default: for pictureMaxBytes 67108864, which is 64 x 1024 x 1024.
qint64 AppSettings::positiveNumber(Key key) const {
  bool ok = false;
  const qint64 number = value(key).toLongLong(&ok);
  if (ok && number > 0) return number;
  return QString::fromLatin1(appSettingsField(key).fallback).toLongLong();
}

int AppSettings::printServerTimeoutMs(int fallback) const {
  bool ok = false;
  // toInt also refuses what doesn't fit an int, so "3000000000" gives the fallback.
  const int ms = value(Key::printServerTimeoutMs).toInt(&ok);
  return ok && ms > 0 ? ms : fallback;
}

// Here the caller brings the fallback, and the table's default isn't consulted as it is in
// positiveNumber(). The text is read as 64 bits, so a limit above 2 GiB can be set.
qint64 AppSettings::netMaxReplyBytes(qint64 fallback) const {
  bool ok = false;
  const qint64 bytes = value(Key::netMaxReplyBytes).toLongLong(&ok);
  return ok && bytes > 0 ? bytes : fallback;
}
