/*
 * Checks which level and text reach the log sink for several ways of calling the logger. init()
 * installs a sink that appends to a list, each row makes one call, and messageForms() compares the
 * single entry captured.
 */
#include "app/core/llog.h"
#include "support/test_registry.h"

#include <QTest>

class LLogTest : public QObject {
  Q_OBJECT
  QList<QPair<LogLevel, QString>> seen;

 private slots:
  void init() {
    seen.clear();
    LLog::setSink([this](LogLevel l, const QString& m) { seen.append({l, m}); });
  }
  // The sink's lambda holds this, so it must not outlive the test object; an empty sink lets go of
  // it.
  void cleanup() { LLog::setSink({}); }

  void messageForms_data() {
    // A row can hold plain values but not a call, so this number picks the call in the switch of
    // messageForms().
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("expected");
    QTest::newRow("d no tag") << 0 << int(LogLevel::debug) << QString(" hi");
    QTest::newRow("d tag") << 1 << int(LogLevel::debug) << QString("【net】hi");
    QTest::newRow("t tag") << 2 << int(LogLevel::trace) << QString("【net】hi");
    QTest::newRow("e ignores tag") << 3 << int(LogLevel::error) << QString(" hi");
    QTest::newRow("w fixed tag") << 4 << int(LogLevel::warning) << QString("【kesto】hi");
    QTest::newRow("time t") << 5 << int(LogLevel::trace) << QString(" hi");
    QTest::newRow("time e tag") << 6 << int(LogLevel::error) << QString("【x】hi");
  }
  void messageForms() {
    QFETCH(int, which);
    QFETCH(int, level);
    QFETCH(QString, expected);
    switch (which) {
      case 0: llog().d("hi"); break;
      case 1: llog().d("hi", "net"); break;
      case 2: llog().t("hi", "net"); break;
      case 3: llog().e("hi"); break;
      case 4: llog().w("hi"); break;
      case 5: llogT().t("hi"); break;
      case 6: llogT().e("hi", "x"); break;
    }
    QCOMPARE(seen.size(), 1);
    QCOMPARE(int(seen[0].first), level);
    QCOMPARE(seen[0].second, expected);
  }
};

ZANTRO_TEST(LLogTest)
#include "test_llog.moc"
