/*
 * Checks how version numbers are picked out of free text, what the program reports about its
 * system, and how environment and package details are put together. Some of this is read from
 * process-wide state, namely the AppSettings instance and the properties of the application
 * object. Slots that change such state must undo it, through cleanup for the settings and by hand
 * for the application.
 */
#include "app/core/app_settings.h"
#include "app/core/env.h"
#include "app/core/package_info.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QTest>

class EnvTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after every test slot and data row, even when a check failed and the slot
  // returned early.
  void cleanup() { AppSettings::setInstance(AppSettings()); }

  void extractVersion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    // The product name's own number comes first and wins.
    QTest::newRow("windows product text") << "\"Windows 10 Pro\" 10.0 (Build 19045)" << "10";
    QTest::newRow("digits and dots only") << "6.1.0" << "6.1.0";
    QTest::newRow("letters around") << "v2.5b" << "2.5";
    // The first run of digits and dots is returned as it stands, without checking that it forms a
    // proper version.
    QTest::newRow("trailing dot kept") << "release 3." << "3.";
    QTest::newRow("double dot kept") << "x1..2y" << "1..2";
    QTest::newRow("distribution text") << "Debian GNU/Linux 12 (bookworm)" << "12";
    // Text without a number gives this fixed message ("version number not found") and not an empty
    // string, so callers cannot test for emptiness.
    QTest::newRow("no digit") << "Linux" << "未找到版本号";
    QTest::newRow("empty") << "" << "未找到版本号";
    // Only ASCII digits count. QChar::isDigit would accept this full-width one.
    QTest::newRow("full-width digit is no digit") << QString::fromUtf8("版本１") << "未找到版本号";
  }
  void extractVersion() {
    QFETCH(QString, text);
    QFETCH(QString, version);
    QCOMPARE(Env::extractVersion(text), version);
  }

  void systemFactsForHeaders() {
    // The literal ties this slot to Linux.
    QCOMPARE(systemName(), QStringLiteral("linux"));
    const QString version = systemVersion();
    QVERIFY(!version.isEmpty());
    // Either form is accepted, since the result depends on the machine and its system text may
    // hold no number.
    QVERIFY(version == QStringLiteral("未找到版本号") || version.at(0).isDigit());
  }

  void envConfigTakesBaseUrlFromSettings() {
    AppSettings settings;
    settings.setValue(AppSettings::Key::baseUrl, QStringLiteral("http://127.0.0.1:9/api-root"));
    AppSettings::setInstance(settings);
    const EnvConfig config = Env::getEnvConfig();
    QCOMPARE(config.name, QStringLiteral("Zantro"));
    QCOMPARE(config.baseUrl, QStringLiteral("http://127.0.0.1:9/api-root"));
    // The macro is a number, and QCOMPARE needs both sides to have the same type, hence the
    // comparison with 0.
    QCOMPARE(config.isRelease, ZANTRO_RELEASE != 0);
    QCOMPARE(kIsVellumo, ZANTRO_BRAND_VELLUMO != 0);
  }

  void versionSplit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    // The text is split at the plus sign; the rows below leave the build number empty when nothing
    // follows the sign or there is none.
    QTest::newRow("version block") << "1.2.1+1" << "1.2.1" << "1";
    QTest::newRow("no build number") << "1.2.1" << "1.2.1" << "";
    QTest::newRow("empty build number") << "1.2.1+" << "1.2.1" << "";
    QTest::newRow("empty") << "" << "" << "";
  }
  void versionSplit() {
    QFETCH(QString, text);
    QFETCH(QString, version);
    QFETCH(QString, build);
    const VersionParts parts = splitVersionText(text);
    QCOMPARE(parts.version, version);
    QCOMPARE(parts.buildNumber, build);
  }

  void packageInfoReadsTheProgramsDeclaration() {
    const QString oldName = QCoreApplication::applicationName();
    const QString oldVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationName(QStringLiteral("zantro_desktop"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.1+1"));
    // Differs from the application name only in its capital letter, enough for the checks below to
    // notice if the two were swapped.
    qApp->setProperty(kPackageNameProperty, QStringLiteral("Zantro_desktop"));
    const PackageInfo info = PackageInfo::current();
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave the
    // changed names to later tests.
    QCoreApplication::setApplicationName(oldName);
    QCoreApplication::setApplicationVersion(oldVersion);
    // Setting an invalid QVariant removes a dynamic property altogether.
    qApp->setProperty(kPackageNameProperty, QVariant());
    QCOMPARE(info.appName, QStringLiteral("zantro_desktop"));
    QCOMPARE(info.packageName, QStringLiteral("Zantro_desktop"));
    QCOMPARE(info.version, QStringLiteral("1.2.1"));
    QCOMPARE(info.buildNumber, QStringLiteral("1"));
  }
};

ZANTRO_TEST(EnvTest)
#include "test_env.moc"
