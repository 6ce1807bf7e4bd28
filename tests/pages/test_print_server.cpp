// What each call to the print server carries: the job's title made from the
// template's name, and the time limit from the settings.
#include "app/core/app_settings.h"
#include "app/pages/print/print_server.h"
#include "support/test_registry.h"

#include <QTest>

class PrintServerTest : public QObject {
  Q_OBJECT

 private slots:
  void jobTitles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "Jar lid" << "Jar lid";
    QTest::newRow("line break and tab") << "Jar\nlid\t2" << "Jarlid2";
    QTest::newRow("other controls") << QString(
                                           "A\x01"
                                           "B\x1b"
                                           "C\x7f") +
                                           QChar(0x85) + QChar(0x2028)
                                    << "ABC";
    QTest::newRow("blanks at the ends") << "  Jar  " << "Jar";
    QTest::newRow("empty") << "" << "Label";
    QTest::newRow("only controls and blanks") << "\r\n \t" << "Label";
    QTest::newRow("non-Latin") << "中文标签" << "中文标签";
  }
  void jobTitles() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(print::jobTitle(name), title);
  }

  // The server's limit for a name is 255 bytes: a long name is cut at a
  // whole character, a pair of surrogates kept or dropped together.
  void longNamesAreCut() {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8F\xB7");  // 4 bytes, two UTF-16 units
    const QString name = QString(253, QLatin1Char('a')) + emoji + QStringLiteral("tail");
    const QString title = print::jobTitle(name);
    QCOMPARE(title, QString(253, QLatin1Char('a')));
    QVERIFY(print::jobTitle(QString(300, QLatin1Char('b'))).toUtf8().size() == 255);
  }

  void limitFromTheSettings() {
    const AppSettings before = AppSettings::instance();
    std::atomic_bool cancel{false};
    QCOMPARE(print::printServerLimits().timeoutMs, platform::kDefaultServerTimeoutMs);
    AppSettings s = before;
    s.setValue(AppSettings::Key::printServerTimeoutMs, QStringLiteral("250"));
    AppSettings::setInstance(s);
    const platform::ServerLimits limits = print::printServerLimits(&cancel);
    QCOMPARE(limits.timeoutMs, 250);
    QCOMPARE(limits.cancel, &cancel);
    s.setValue(AppSettings::Key::printServerTimeoutMs, QStringLiteral("-4"));
    AppSettings::setInstance(s);
    QCOMPARE(print::printServerLimits().timeoutMs, platform::kDefaultServerTimeoutMs);
    AppSettings::setInstance(before);
  }
};

ZANTRO_TEST(PrintServerTest)
#include "test_print_server.moc"
