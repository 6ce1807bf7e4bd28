// The table's cell grid: sizes from the stored cells, the table rectangle
// at every quarter turn, the cell hit test, selection, the spreading of a
// resize and the drag limits, border width and column or row sizes.
#include "app/render/scene_builder.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"
#include "table/table_fixture.h"

using namespace tabletest;

class TableGeometryTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // Whatever its stored size, the new table is its cells' size, on the
  // board, in the print path and in what it saves.
  void newTableIsItsCells() {
    TableRibbonModel t = makeTableModel();
    t.width = 99;
    t.height = 3;
    auto vm = bareViewModel(t);
    QVERIFY(nearAll(columnWidths(vm->cellGrid), {123.2, 126.4}));
    QVERIFY(nearAll(rowHeights(vm->cellGrid), {43.2, 43.2, 46.4}));
    QCOMPARE(vm->getTableSize(0).size(), QSizeF(249.6, 132.8));

    const render::SceneElement printed = render::sceneElementOf(tableWrapper(t), QRectF(0, 0, 640, 480));
    QVERIFY(near(printed.geometry.width, 249.6) && near(printed.geometry.height, 132.8));

    TableBoard board(t);
    QVERIFY(near(board.geometry().width, 249.6) && near(board.geometry().height, 132.8));
    const TableRibbonModel saved = savedTable(board.element);
    QVERIFY(near(saved.width, 31.2) && near(saved.height, 16.6));
  }

  void tableSizeTurns_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("0") << 0.0 << QSizeF(249.6, 132.8);
    QTest::newRow("90") << 90.0 << QSizeF(132.8, 249.6);
    QTest::newRow("180") << 180.0 << QSizeF(249.6, 132.8);
    QTest::newRow("270") << 270.0 << QSizeF(132.8, 249.6);
    QTest::newRow("-90") << -90.0 << QSizeF(132.8, 249.6);
  }
  void tableSizeTurns() {
    QFETCH(double, rotation);
    QFETCH(QSizeF, size);
    auto vm = bareViewModel(makeTableModel());
    const QSizeF got = vm->getTableSize(rotation).size();
    QVERIFY2(near(got.width(), size.width()) && near(got.height(), size.height()),
             qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
  }

  // Taps in the element's frame (the board's, turned at 90 and 270). The
  // cell [1, 1] of the new table spans x 123.2 to 249.6, y 43.2 to 86.4 in
  // the unturned table of 249.6 x 132.8.
  void hitTest_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPointF>("tap");
    QTest::addColumn<QList<QList<qint64>>>("selected");
    using L = QList<QList<qint64>>;
    QTest::newRow("0 inside [1,1]") << 0.0 << QPointF(130, 50) << L{{1, 1}};
    QTest::newRow("0 last dot of [0,0] hits nothing") << 0.0 << QPointF(122.5, 10) << L{};
    QTest::newRow("0 just before the last dot") << 0.0 << QPointF(122.1, 10) << L{{0, 0}};
    QTest::newRow("0 bottom dot of the table") << 0.0 << QPointF(10, 132.0) << L{};
    QTest::newRow("0 outside the table") << 0.0 << QPointF(300, 10) << L{};
    QTest::newRow("90 at (y, H - x)") << 90.0 << QPointF(132.8 - 50, 130) << L{{1, 1}};
    QTest::newRow("90 top-left of the board frame is [2,0]") << 90.0 << QPointF(2, 1) << L{{2, 0}};
    QTest::newRow("90 last dot") << 90.0 << QPointF(132.8 - 43.0, 10) << L{};
    QTest::newRow("180 at (W - x, H - y)") << 180.0 << QPointF(249.6 - 130, 132.8 - 50) << L{{1, 1}};
    QTest::newRow("180 top-left is [2,1]") << 180.0 << QPointF(2, 2) << L{{2, 1}};
    QTest::newRow("270 at (W - y, x)") << 270.0 << QPointF(50, 249.6 - 130) << L{{1, 1}};
    QTest::newRow("270 top-left is [0,1]") << 270.0 << QPointF(1, 2) << L{{0, 1}};
  }
  void hitTest() {
    QFETCH(double, rotation);
    QFETCH(QPointF, tap);
    QFETCH(QList<QList<qint64>>, selected);
    auto vm = bareViewModel(makeTableModel());
    vm->updateSelect(tap, rotation);
    QCOMPARE(vm->getLastState().selectList, selected);
  }

  // A tap anywhere in a merged area selects its anchor.
  void tapInMergedAreaSelectsAnchor() {
    auto vm = bareViewModel(withMerge(gridTable(3, 3), 0, 1, 1, 2, "m"));
    vm->updateSelect(QPointF(300, 60), 0);  // the area's bottom-right cell [1, 2]
    QCOMPARE(vm->getLastState().selectList, (QList<QList<qint64>>{{0, 1}}));
    QCOMPARE(vm->tapRow, 0);
    QCOMPARE(vm->tapColumn, 1);
  }

  void multiSelectToggles() {
    auto vm = bareViewModel(makeTableModel());
    const QPointF a(10, 10), b(130, 50);
    vm->updateSelect(a, 0);
    vm->updateSelect(b, 0);
    QCOMPARE(vm->getLastState().selectList, (QList<QList<qint64>>{{1, 1}}));  // off: replaces
    vm->multiSelect(true);
    QCOMPARE(vm->getLastState().selectList, (QList<QList<qint64>>{{1, 1}}));  // switching on keeps it
    vm->updateSelect(a, 0);
    QCOMPARE(vm->getLastState().selectList, (QList<QList<qint64>>{{1, 1}, {0, 0}}));
    vm->updateSelect(b, 0);
    QCOMPARE(vm->getLastState().selectList, (QList<QList<qint64>>{{0, 0}}));  // twice: removed
    vm->multiSelect(false);
    QVERIFY(vm->getLastState().selectList.isEmpty());
  }

  void addUniqueElement_data() {
    QTest::addColumn<QList<QList<qint64>>>("list");
    QTest::addColumn<QList<qint64>>("pair");
    QTest::addColumn<QList<QList<qint64>>>("result");
    using L = QList<QList<qint64>>;
    QTest::newRow("absent: appended") << L{{0, 0}} << QList<qint64>{2, 1} << L{{0, 0}, {2, 1}};
    QTest::newRow("present: removed") << L{{2, 1}, {0, 0}} << QList<qint64>{2, 1} << L{{0, 0}};
    QTest::newRow("[1, 2] is not [2, 1]") << L{{2, 1}} << QList<qint64>{1, 2} << L{{2, 1}, {1, 2}};
    QTest::newRow("empty list") << L{} << QList<qint64>{0, 0} << L{{0, 0}};
  }
  void addUniqueElement() {
    QFETCH(QList<QList<qint64>>, list);
    QFETCH(QList<qint64>, pair);
    QFETCH(QList<QList<qint64>>, result);
    QCOMPARE(EditTableRibbonViewModel::addUniqueElement(list, pair), result);
  }

  // Deselecting the table on the board ends its cell selection.
  void deselectingTheElementClearsCells() {
    TableBoard board(makeTableModel());
    board.doc.allRibbon()->updateTapRibbonUI({board.element});
    board.vm->multiSelect(true);
    board.vm->updateSelect(QPointF(10, 10), 0);
    board.vm->updateSelect(QPointF(130, 50), 0);
    QCOMPARE(board.vm->getLastState().selectList.size(), 2);
    QCOMPARE(board.element->content()->cellSelection().size(), 2);
    board.doc.selection()->cancelTap();
    QVERIFY(board.vm->getLastState().selectList.isEmpty());
    QVERIFY(!board.vm->getLastState().multiSelect);
    QVERIFY(board.element->content()->cellSelection().isEmpty());
  }

  void dragLimits_data() {
    QTest::addColumn<double>("contentW");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QList<double>>("limits");
    // Content 120 x 40 dots: each column may lose 112, each row 32; plus
    // four border widths of 3.2.
    QTest::newRow("new table at 0") << 15.0 << 0.0 << QList<double>{28.8, 36.8, 1600, 1600};
    QTest::newRow("at 180") << 15.0 << 180.0 << QList<double>{28.8, 36.8, 1600, 1600};
    QTest::newRow("at 90 height first") << 15.0 << 90.0 << QList<double>{36.8, 28.8, 1600, 1600};
    QTest::newRow("at 270") << 15.0 << 270.0 << QList<double>{36.8, 28.8, 1600, 1600};
    // Content 400 dots wide: a column loses at most 300.
    QTest::newRow("wide cells capped at 300") << 50.0 << 0.0 << QList<double>{212.8, 36.8, 1600, 1600};
  }
  void dragLimits() {
    QFETCH(double, contentW);
    QFETCH(double, rotation);
    QFETCH(QList<double>, limits);
    TableRibbonModel t = makeTableModel();
    for (auto& row : t.dataArray)
      for (auto& cell : row) cell.contentW = contentW;
    auto vm = bareViewModel(t);
    QVERIFY2(nearAll(vm->dragMaxAndMinBase(rotation), limits),
             qPrintable(QString::number(vm->dragMaxAndMinBase(rotation)[0])));
  }

  // A handle drag on the board: the first size stored changes nothing; 20
  // dots wider widens each of the two columns by 10; the handles learn the
  // minimum size; the end of the drag writes the grid back.
  void dragSpreadsOverColumns() {
    TableBoard board(makeTableModel());
    QVERIFY(nearAll(columnWidths(board.vm->cellGrid), {123.2, 126.4}));
    board.element->location().updateW(board.geometry().width + 20);
    QVERIFY(nearAll(columnWidths(board.vm->cellGrid), {133.2, 136.4}));
    QVERIFY(nearAll(rowHeights(board.vm->cellGrid), {43.2, 43.2, 46.4}));
    QVERIFY(near(*board.element->combined().minDragWidth(), 28.8));
    QVERIFY(near(*board.element->combined().minDragHeight(), 36.8));
    QVERIFY(near(savedTable(board.element).dataArray[0][0].contentW, 15.0));  // not yet published
    board.vm->updateStateDataArray();
    QVERIFY(near(savedTable(board.element).dataArray[0][0].contentW, 16.25));
    QVERIFY(near(savedTable(board.element).width, 269.6 / 8));
  }

  void borderWidth_data() {
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("0.2 is stored as 0.4") << 0.2 << 0.4 << QSizeF(249.6, 132.8);
    QTest::newRow("0.3 too") << 0.3 << 0.4 << QSizeF(249.6, 132.8);
    // 1 mm: content 240 x 120 plus 3 and 4 lines of 8 dots.
    QTest::newRow("1.0 keeps the content") << 1.0 << 1.0 << QSizeF(240 + 24, 120 + 32);
  }
  void borderWidth() {
    QFETCH(double, given);
    QFETCH(double, stored);
    QFETCH(QSizeF, size);
    auto vm = bareViewModel(makeTableModel());
    vm->updateBoardWidth(given);
    QCOMPARE(vm->getLastState().boardW, stored);
    const QSizeF got = vm->getTableSize(0).size();
    QVERIFY(near(got.width(), size.width()) && near(got.height(), size.height()));
    vm->updateStateDataArray();
    const TableRibbonModel kept = vm->getLastState();
    for (const auto& row : kept.dataArray)
      for (const auto& cell : row) QVERIFY(near(cell.contentW, 15) && near(cell.contentH, 5));
  }

  // Column widths from the panel: kinds 0 (step up), 1 (step down) and a
  // typed value, on a merged anchor spanning columns 1 to 3 of a 2 x 4
  // table whose column 2 is 12 mm wide, on one cell, on several and with
  // nothing selected.
  void columnWidth_data() {
    QTest::addColumn<QList<QList<qint64>>>("selection");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<double>>("contentWidths");
    using L = QList<QList<qint64>>;
    QTest::newRow("merged, typed 30: a third each") << L{{0, 1}} << 2 << 30.0 << QList<double>{15, 10, 10, 10};
    QTest::newRow("merged, up: narrowest + 0.1") << L{{0, 1}} << 0 << 99.0 << QList<double>{15, 12.1, 12.1, 12.1};
    QTest::newRow("merged, down: narrowest - 0.1") << L{{0, 1}} << 1 << 99.0 << QList<double>{15, 11.9, 11.9, 11.9};
    QTest::newRow("one cell: its column") << L{{1, 0}} << 2 << 20.0 << QList<double>{20, 15, 12, 15};
    QTest::newRow("several: the first one's column") << L{{1, 2}, {1, 0}} << 2 << 20.0 << QList<double>{15, 15, 20, 15};
    QTest::newRow("nothing selected: every column") << L{} << 2 << 20.0 << QList<double>{20, 20, 20, 20};
  }
  void columnWidth() {
    QFETCH(QList<QList<qint64>>, selection);
    QFETCH(int, kind);
    QFETCH(double, width);
    QFETCH(QList<double>, contentWidths);
    TableRibbonModel t = withMerge(gridTable(2, 4), 0, 1, 1, 3, "m");
    for (auto& row : t.dataArray) row[2].contentW = 12;
    t.selectList = selection;
    auto vm = bareViewModel(t);
    vm->resizeSelectedCells(kind, width, std::nullopt);
    vm->updateStateDataArray();
    QList<double> got;
    const TableRibbonModel kept = vm->getLastState();
    for (const auto& cell : kept.dataArray[1]) got << cell.contentW;
    QVERIFY2(nearAll(got, contentWidths, 1e-9),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got[0]).arg(got[1]).arg(got[2]).arg(got[3])));
  }

  // Stored merges that name no cell of the table are skipped whole, and a
  // selection left outside the grid is dropped before use.
  void brokenMergesAndPositions() {
    TableRibbonModel t = gridTable(2, 2);
    t.dataArray[0][0] = t.dataArray[0][0].copyWith({.joinModelPosition = QList<QList<qint64>>{{0, 0}, {0}}});
    t.dataArray[0][1] = t.dataArray[0][1].copyWith({.joinModelPosition = QList<QList<qint64>>{{0, 1}, {5, 1}}});
    t.selectList = {{7, 7}, {1, 1}};
    auto vm = bareViewModel(t);
    for (const auto& row : vm->cellGrid)
      for (const EZITableCell& c : row) QVERIFY(!c->isJoined && !c->joinModel);
    QCOMPARE(vm->getFirstSelectRowCol(), (QList<qint64>{1, 1}));
    QCOMPARE(vm->getSelectTextModel()->text, QStringLiteral("1,1"));
  }
};

ZANTRO_TEST(TableGeometryTest)
#include "test_table_geometry.moc"
