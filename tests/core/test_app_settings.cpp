/*
 * Checks how AppSettings::load combines built-in defaults, a JSON file and environment variables,
 * with later sources winning key by key. The path and the environment are passed in, so the
 * settings of the machine running the tests stay out of these loads. Tests that need a file write
 * it to the same path in a temporary folder, each replacing the one before.
 */
#include "app/core/app_settings.h"
#include "support/test_registry.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class AppSettingsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // Returns an empty path if the file cannot be opened. The QFile is destroyed on return, which
  // flushes and closes it before the caller loads the path.
  QString writeFile(const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(content);
    return path;
  }

 private slots:
  void defaultsRunOffline() {
    // No such file was written, so this also shows that a missing file is no error.
    const AppSettings s = AppSettings::load(dir.filePath("missing.json"), QProcessEnvironment());
    QVERIFY(s.isOffline());
    QCOMPARE(s.baseUrl(), QString());
    QCOMPARE(s.signAppId(), QString());
    QCOMPARE(s.amazon().clientSecret, QString());
    // One decimal digit, so that backups keep opening.
    QCOMPARE(s.backupPassword().size(), 1);
    QVERIFY(s.backupPassword().at(0).isDigit());
    QVERIFY(s.apple().tokenUrl.startsWith("https://"));
  }

  void fileValuesAreRead() {
    const QString path = writeFile(
        "{\"baseUrl\": \"https://cloud.test/\", \"signAppId\": \"0123456789abcdef0123456789abcdef\", "
        "\"facebookClientSecret\": \"s3cr3t\", \"backupPassword\": \"7\", \"somethingElse\": \"ignored\"}");
    const AppSettings s = AppSettings::load(path, QProcessEnvironment());
    QVERIFY(!s.isOffline());
    QCOMPARE(s.baseUrl(), QStringLiteral("https://cloud.test/"));
    QCOMPARE(s.signAppId(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    QCOMPARE(s.facebook().clientSecret, QStringLiteral("s3cr3t"));
    QCOMPARE(s.backupPassword(), QStringLiteral("7"));
  }

  void environmentWinsOverFile() {
    const QString path = writeFile("{\"baseUrl\": \"https://from-file.test/\", \"backupPassword\": \"7\"}");
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZANTRO_BASE_URL"), QStringLiteral("http://127.0.0.1:8080"));
    env.insert(QStringLiteral("ZANTRO_SIGNIN_RELAY_URL"), QStringLiteral("https://relay.test"));
    const AppSettings s = AppSettings::load(path, env);
    QCOMPARE(s.baseUrl(), QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(s.signInRelayUrl(), QStringLiteral("https://relay.test"));
    // No variable names this setting, so the file's value stays: overriding one key does not
    // discard the rest of the file.
    QCOMPARE(s.backupPassword(), QStringLiteral("7"));
  }

  void emptyVariableForcesOffline() {
    const QString path = writeFile("{\"baseUrl\": \"https://from-file.test/\"}");
    QProcessEnvironment env;
    // A variable that is set but empty still counts as set. It replaces the file's address with
    // nothing instead of falling back to it.
    env.insert(QStringLiteral("ZANTRO_BASE_URL"), QString());
    QVERIFY(AppSettings::load(path, env).isOffline());
  }

  void unusableFileKeepsDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not json") << QByteArray("baseUrl=https://x.test");
    QTest::newRow("json array") << QByteArray("[\"https://x.test\"]");
    QTest::newRow("truncated") << QByteArray("{\"baseUrl\": \"https://x.te");
    // Valid JSON this time, but of the wrong type: the number is not turned into the text "42".
    QTest::newRow("number instead of text") << QByteArray("{\"baseUrl\": 42}");
  }
  void unusableFileKeepsDefaults() {
    QFETCH(QByteArray, content);
    const AppSettings s = AppSettings::load(writeFile(content), QProcessEnvironment());
    QVERIFY(s.isOffline());
    // Comparing with a fresh object also requires the default to be the same for every instance in
    // this run.
    QCOMPARE(s.backupPassword(), AppSettings().backupPassword());
  }

  // The file names where the sign-in token goes: one that other users can
  // change is not read at all.
  void fileOthersCanChangeIsRefused_data() {
    QTest::addColumn<int>("extra");
    QTest::newRow("group can write") << int(QFile::WriteGroup);
    QTest::newRow("anybody can write") << int(QFile::WriteOther);
  }
  void fileOthersCanChangeIsRefused() {
    QFETCH(int, extra);
    const QString path = writeFile("{\"baseUrl\": \"https://elsewhere.test/\"}");
    // setPermissions replaces the whole set, so the owner's bits have to be listed beside the
    // extra one.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFileDevice::Permissions(extra)));
    QVERIFY(AppSettings::load(path, QProcessEnvironment()).isOffline());
    // Same content without the extra write bit, and readable by others: the load now succeeds, so
    // the write bit alone caused the refusal. The owner keeps write access, which the next row's
    // writeFile needs to open the file again.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QCOMPARE(AppSettings::load(path, QProcessEnvironment()).baseUrl(), QStringLiteral("https://elsewhere.test/"));
  }

  void everySettingHasItsOwnNames() {
    QSet<QString> json, env;
    // Walks the enum as integers, so the keys must run without gaps from baseUrl at 0 to
    // printServerTimeoutMs. A key added after the last one is not covered until this bound and the
    // count below move to it.
    for (int k = int(AppSettings::Key::baseUrl); k <= int(AppSettings::Key::printServerTimeoutMs); ++k) {
      const auto key = AppSettings::Key(k);
      json.insert(AppSettings::jsonKey(key));
      QVERIFY(AppSettings::envName(key).startsWith("ZANTRO_"));
      env.insert(AppSettings::envName(key));
    }
    const int count = int(AppSettings::Key::printServerTimeoutMs) + 1;
    // A set drops duplicates, so two keys sharing a name would leave it smaller than the number of
    // keys.
    QCOMPARE(json.size(), count);
    QCOMPARE(env.size(), count);
  }

  void defaultFileLivesInTheConfigFolder() {
    // Only the ending is fixed, as the folder before it depends on the system and user.
    QVERIFY(AppSettings::defaultConfigFile().endsWith(QStringLiteral("/settings.json")));
  }
};

ZANTRO_TEST(AppSettingsTest)
#include "test_app_settings.moc"
