#include "platform/console/console.h"
#include "support/test_registry.h"

#include <QTest>

// Console lines are cut so that a whole record in a trace does not flood the
// console; what is kept and how the cut is marked.
class ConsoleLineTest : public QObject {
  Q_OBJECT

 private slots:
  void cut_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    const QString full(platform::kConsoleLineMax, u'a');
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("at the limit") << full << full;
    QTest::newRow("one over") << full + u'b' << full + QStringLiteral("… (1 more characters)");
    QTest::newRow("a record") << QString(5000, u'x')
                              << QString(platform::kConsoleLineMax, u'x') + QStringLiteral("… (4800 more characters)");
    // A pair that would straddle the limit goes whole into the cut part.
    const QString pair = QStringLiteral("\U0001F600");
    const QString before(platform::kConsoleLineMax - 1, u'a');
    QTest::newRow("pair at the edge") << before + pair + u'z' << before + QStringLiteral("… (3 more characters)");
  }
  void cut() {
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(platform::consoleLine(line), shown);
  }
};

ZANTRO_TEST(ConsoleLineTest)
#include "test_console.moc"
