// Which cells a style change reaches, read back from what the table saves:
// every cell with nothing selected, the shown style of a merged area when
// only that area is selected, the listed cells with several.
#include "support/test_registry.h"
#include "table/table_fixture.h"

using namespace tabletest;

namespace {

// Per cell: B when bold, W when inverse; an anchor adds its merged style.
QString styleSummary(const TableRibbonModel& t) {
  QStringList rows;
  for (const auto& row : t.dataArray) {
    QStringList cells;
    for (const auto& c : row) {
      QString s = QStringLiteral("%1%2").arg(c.isBold ? 'B' : '-').arg(c.antiWhite ? 'W' : '-');
      if (c.mergeText)
        s += QStringLiteral("[%1%2]").arg(c.mergeText->isBold ? 'B' : '-').arg(c.mergeText->antiWhite ? 'W' : '-');
      cells << s;
    }
    rows << cells.join(QLatin1Char(' '));
  }
  return rows.join(QStringLiteral(" / "));
}

}  // namespace

class TableStyleTest : public QObject {
  Q_OBJECT

 private slots:
  // A 3 x 2 table whose rows 1 and 2 are one merged area anchored at [1, 0].
  void targetRule_data() {
    QTest::addColumn<QList<QList<qint64>>>("selection");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("saved");
    using L = QList<QList<qint64>>;
    QTest::newRow("nothing selected, bold: every cell, the area its anchor's style") << L{} << "bold"
                                                                                     << "B- B- / B-[B-] B- / B- B-";
    QTest::newRow("the area alone, bold: its shown style only") << L{{1, 0}} << "bold" << "-- -- / --[B-] -- / -- --";
    QTest::newRow("one cell, bold") << L{{0, 1}} << "bold" << "-- B- / --[--] -- / -- --";
    QTest::newRow("a cell and the area, bold: the anchor's own style, shown") << L{{0, 0}, {1, 0}} << "bold"
                                                                              << "B- -- / B-[B-] -- / -- --";
    QTest::newRow("the area alone, inverse: every member") << L{{1, 0}} << "inverse" << "-- -- / -W[-W] -W / -W -W";
    QTest::newRow("nothing selected, inverse") << L{} << "inverse" << "-W -W / -W[-W] -W / -W -W";
    QTest::newRow("a position left outside the grid counts as none") << L{{9, 9}} << "bold"
                                                                     << "B- B- / B-[B-] B- / B- B-";
  }
  void targetRule() {
    QFETCH(QList<QList<qint64>>, selection);
    QFETCH(QString, change);
    QFETCH(QString, saved);
    TableRibbonModel t = withMerge(gridTable(3, 2), 1, 0, 2, 1, "m");
    t.selectList = selection;
    auto vm = bareViewModel(t);
    QSignalSpy published(vm.get(), &EditTableRibbonViewModel::changed);
    if (change == "bold") vm->updateTableTextStyle({.isBold = true});
    if (change == "inverse") vm->updateAntiWhite(true);
    QCOMPARE(published.count(), 1);  // one publication per operation
    QCOMPARE(styleSummary(vm->getLastState()), saved);
  }

  // Inverse on a merged area gives the area its anchor's own style.
  void inverseTakesTheAnchorsStyle() {
    TableRibbonModel t = withMerge(gridTable(2, 2), 0, 0, 1, 1, "m");
    t.dataArray[0][0].isBold = true;  // the anchor's own, hidden while merged
    t.selectList = {{0, 0}};
    auto vm = bareViewModel(t);
    QVERIFY(!vm->getSelectTextModel()->textItem.bold);
    vm->updateAntiWhite(true);
    QVERIFY(vm->getLastState().dataArray[0][0].mergeText->isBold);
    QVERIFY(vm->getLastState().dataArray[0][0].mergeText->antiWhite);
  }

  // Text: nothing selected writes [0, 0]; without publishing the state
  // keeps the old text; fonts and sizes are stored as given.
  void contentFontAndSize() {
    auto vm = bareViewModel(gridTable(2, 2));
    vm->updateContent(QStringLiteral("typed"), false);
    QCOMPARE(vm->getLastState().dataArray[0][0].content, QStringLiteral("0,0"));
    vm->updateContent(QStringLiteral("typed"));
    QCOMPARE(vm->getLastState().dataArray[0][0].content, QStringLiteral("typed"));
    vm->updateFont(QStringLiteral("Serif"));
    vm->updateFontSize(7.5);
    vm->updateFont(QString());
    const TableRibbonModel kept = vm->getLastState();
    for (const auto& row : kept.dataArray)
      for (const auto& c : row) {
        QCOMPARE(c.font, QString());
        QCOMPARE(c.fontSize, 7.5);
      }
    vm->updateTableTextStyle({.textAlignment = 2, .wordSpacing = 1.5, .lineSpacing = -1});
    const TableDetailRibbonModel c = vm->getLastState().dataArray[1][1];
    QCOMPARE(c.textAlignment, 2);
    QCOMPARE(c.wordSpacing, 1.5);
    QCOMPARE(c.lineSpacing, -1.0);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, vm->updateTableTextStyle({.textAlignment = 3}));
  }
};

ZANTRO_TEST(TableStyleTest)
#include "test_table_style.moc"
