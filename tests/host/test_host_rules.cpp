/*
 * Checks start-up rules that need no host window: how the APP_Name value becomes a brand, a title
 * and an icon path, how command-line bytes become text, how icon files load, and whether the
 * program's names and version agree with the build and the Windows resource file. The table-driven
 * cases pass values straight to the host functions. Other cases change state of the whole process
 * (the environment, the application names, the window icon) and restore or clear it when they are
 * done with it.
 */
#include "app/core/package_info.h"
#include "host/host_rules.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

class HostRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void brandTable_data() {
    // constData() gives a non-null pointer even for a null QByteArray, so this flag is what tells
    // an unset variable (null pointer, brand Zantro) from one set to nothing (empty brand).
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("brand");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    const QString zantroIcon = "windows/runner/resources/zantro_desktop.ico";
    const QString vellumoIcon = "windows/runner/resources/vellumo_desktop.ico";
    QTest::newRow("not set") << false << QByteArray() << QByteArray("Zantro") << "Zantro" << zantroIcon;
    QTest::newRow("Zantro") << true << QByteArray("Zantro") << QByteArray("Zantro") << "Zantro" << zantroIcon;
    QTest::newRow("Vellumo") << true << QByteArray("Vellumo") << QByteArray("Vellumo") << "Vellumo" << vellumoIcon;
    // The match is exact, and title and icon fall back differently: the title is Vellumo only for
    // "Vellumo" and otherwise Zantro, while the icon is Zantro's only for "Zantro" and otherwise
    // Vellumo's. So "zantro" gets the title Zantro with the Vellumo icon.
    QTest::newRow("small letters") << true << QByteArray("zantro") << QByteArray("zantro") << "Zantro" << vellumoIcon;
    QTest::newRow("vellumo small") << true << QByteArray("vellumo") << QByteArray("vellumo") << "Zantro" << vellumoIcon;
    QTest::newRow("empty") << true << QByteArray("") << QByteArray("") << "Zantro" << vellumoIcon;
    QTest::newRow("trailing blank") << true << QByteArray("Vellumo ") << QByteArray("Vellumo ") << "Zantro"
                                    << vellumoIcon;
    QTest::newRow("not utf-8") << true << QByteArray("Z\xff") << QByteArray("Z\xff") << "Zantro" << vellumoIcon;
  }
  void brandTable() {
    QFETCH(bool, isSet);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, brand);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    const QByteArray got = host::brandNameFrom(isSet ? value.constData() : nullptr);
    QCOMPARE(got, brand);
    QCOMPARE(host::windowTitleFor(got), title);
    QCOMPARE(host::iconFileFor(got), icon);
    // The trace carries the brand's raw bytes, not the title: for "zantro" it ends in "zantro"
    // although the window is titled "Zantro".
    QCOMPARE(host::titleTrace(got), QByteArray("xxxxxtitle: ") + brand);
  }

  void environmentVariable() {
    const QByteArray saved = qgetenv("APP_Name");
    // qgetenv returns an empty array both for an unset variable and for an empty one, so the
    // restore below needs this flag to choose between setting and unsetting.
    const bool wasSet = qEnvironmentVariableIsSet("APP_Name");
    qunsetenv("APP_Name");
    QCOMPARE(host::brandName(), QByteArray("Zantro"));
    qputenv("APP_Name", QByteArray(""));
    QCOMPARE(host::brandName(), QByteArray(""));
    qputenv("APP_Name", QByteArray("Vellumo"));
    QCOMPARE(host::brandName(), QByteArray("Vellumo"));
    if (wasSet)
      qputenv("APP_Name", saved);
    else
      qunsetenv("APP_Name");
  }

  void argumentBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("a") << "a";
    QTest::newRow("with blank") << QByteArray("b c") << "b c";
    QTest::newRow("chinese") << QByteArray("\xe4\xb8\xad\xe6\x96\x87") << QString::fromUtf8("中文");
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x8f\xb7") << QString::fromUtf8("🏷");
    QTest::newRow("empty") << QByteArray("") << "";
    // From this row to "cut short" the bytes are not valid UTF-8, and the whole argument becomes
    // empty: "caf\xe9" gives "", not "caf" or a replacement character.
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9") << "";
    QTest::newRow("lone continuation") << QByteArray("a\x80") << "";
    // Two bytes for a value that fits in one: 0xC0 0xAF would decode to 0x2F, the slash.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << "";
    // These bytes would decode to U+D800, a surrogate half, which UTF-8 does not allow.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << "";
    // Would decode to 0x110000, one past the last code point, U+10FFFF.
    QTest::newRow("beyond unicode") << QByteArray("\xf4\x90\x80\x80") << "";
    QTest::newRow("cut short") << QByteArray("ab\xe4\xb8") << "";
    // The expected text is built from a QChar because QString::fromUtf8 would drop a leading byte
    // order mark.
    QTest::newRow("byte order mark kept") << QByteArray("\xef\xbb\xbfx") << QString(QChar(0xFEFF)) + "x";
  }
  void argumentBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(host::argumentFromUtf8(bytes), text);
  }

  void commandLine() {
    const char* argv[] = {"/opt/zantro/Zantro_desktop", "a", "b c", "x\xff", "last"};
    // The program path in argv[0] is skipped. The undecodable "x\xff" stays as an empty entry, so
    // "last" keeps its position: five entries in, four out.
    QCOMPARE(host::collectArguments(5, argv), QStringList({"a", "b c", "", "last"}));
    QCOMPARE(host::collectArguments(1, argv), QStringList());
  }

  void iconFiles() {
    QTemporaryDir dir;
    // Starts at a value that none of the checks expects, so a match shows that loadIconFile wrote
    // it.
    int error = -1;
    QVERIFY(host::loadIconFile(dir.filePath("missing.ico"), &error).isNull());
    QCOMPARE(error, ENOENT);
    QFile junk(dir.filePath("junk.ico"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not an icon");
    // Closing flushes the text to disk before the loader reads it. The file then exists but does
    // not decode, which is reported as EINVAL and not as ENOENT.
    junk.close();
    QVERIFY(host::loadIconFile(junk.fileName(), &error).isNull());
    QCOMPARE(error, EINVAL);
    for (const char* name : {"zantro_desktop.ico", "vellumo_desktop.ico"}) {
      const QString path = QStringLiteral(ZANTRO_SOURCE_DIR "/windows/runner/resources/") + name;
      const QIcon icon = host::loadIconFile(path, &error);
      QVERIFY2(!icon.isNull(), name);
      // The variable still held EINVAL from the junk file, so success must write 0 itself.
      QCOMPARE(error, 0);
      // value(0) on an empty list gives an invalid QSize, so an icon without sizes fails the
      // comparison instead of reading out of range.
      QCOMPARE(icon.availableSizes().value(0), QSize(256, 256));
    }
    // The stand-in icon is decoded on a worker and still arrives.
    QGuiApplication::setWindowIcon({});
    // The window icon was cleared just above, so an icon left from earlier cannot satisfy the wait
    // below.
    host::setApplicationIconLater(QStringLiteral(ZANTRO_SOURCE_DIR "/windows/runner/resources/zantro_desktop.ico"));
    QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::windowIcon().isNull(), 30000);
    QCOMPARE(QGuiApplication::windowIcon().availableSizes().value(0), QSize(256, 256));
    QGuiApplication::setWindowIcon({});
  }

  void programDeclaresItsVersionBlock() {
    // describeProgram is run on the application object that the tests themselves use, so its names
    // are saved first.
    const QString name = QCoreApplication::applicationName();
    const QString org = QCoreApplication::organizationName();
    const QString version = QCoreApplication::applicationVersion();
    host::describeProgram(*QCoreApplication::instance());
    const PackageInfo info = PackageInfo::current();
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would leave
    // later tests with the changed names. info was read while they were in force.
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(org);
    QCoreApplication::setApplicationVersion(version);
    QCOMPARE(info.appName, QStringLiteral("zantro_desktop"));
    QCOMPARE(info.packageName, QStringLiteral("Zantro_desktop"));
    // The build's version text, split at its "+".
    QVERIFY(!info.version.isEmpty() && !info.version.contains(u'+'));
    QVERIFY(!info.buildNumber.isEmpty());
    // Joining the parts must give the build's text exactly: a text such as "1.2.3+45" would have
    // to yield "1.2.3" and "45".
    QCOMPARE(info.version + u'+' + info.buildNumber, QStringLiteral(ZANTRO_VERSION_TEXT));
  }

  // The Windows resource file carries the same names by hand; its version
  // comes from the build (host.WindowsCrossBuild finds it in the compiled
  // resources), so the file itself holds none.
  void resourceFileAgrees() {
    QFile rc(QStringLiteral(ZANTRO_SOURCE_DIR "/host/windows/zantro_desktop.rc"));
    QVERIFY(rc.open(QIODevice::ReadOnly));
    const QByteArray text = rc.readAll();
    // Inside the quotes ZANTRO_VERSION_TEXT is the macro's name as the resource file spells it; in
    // the contains call without quotes further down, it is the version text itself.
    QVERIFY(text.contains("VALUE \"ProductVersion\", ZANTRO_RC_TEXT(ZANTRO_VERSION_TEXT)"));
    QVERIFY(text.contains("VALUE \"FileVersion\", ZANTRO_RC_TEXT(ZANTRO_VERSION_TEXT)"));
    QVERIFY(!text.contains(ZANTRO_VERSION_TEXT));
    // The macro is a string literal that the compiler joins to its neighbours, so the searched
    // line holds the product name the build defines, between escaped quotes.
    QVERIFY(text.contains("VALUE \"ProductName\", \"" ZANTRO_PRODUCT_NAME "\""));
    QVERIFY(text.contains("VALUE \"InternalName\", \"" ZANTRO_INTERNAL_NAME "\""));
    QVERIFY(text.contains("VALUE \"CompanyName\", \"" ZANTRO_COMPANY_NAME "\""));
    QVERIFY(text.contains("FILEVERSION ZANTRO_VERSION_NUMBERS"));
    QVERIFY(text.contains("PRODUCTVERSION ZANTRO_VERSION_NUMBERS"));
    QVERIFY(text.contains("101 ICON"));
  }
};

ZANTRO_TEST(HostRulesTest)
#include "test_host_rules.moc"
