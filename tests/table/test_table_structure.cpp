// Rows and columns appended and deleted, cells merged and split, as the
// table saves them; undo of a structure change.
#include "app/pages/edit/elements/table/table_panel.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"
#include "table/table_fixture.h"

using namespace tabletest;

namespace {

// What a table saves, in a few words per cell: its text, and for an anchor
// "*" with its members and the shown text.
QStringList structureSummary(const TableRibbonModel& t) {
  QStringList rows;
  for (const auto& row : t.dataArray) {
    QStringList cells;
    for (const auto& c : row) {
      QString s = c.content;
      if (!c.joinModelPosition.isEmpty()) {
        QStringList members;
        for (const auto& p : c.joinModelPosition) members << QStringLiteral("%1%2").arg(p[0]).arg(p[1]);
        s += QStringLiteral("*") + members.join(QLatin1Char(' ')) + QStringLiteral("=") +
             (c.mergeText ? c.mergeText->content : QString());
      }
      cells << s;
    }
    rows << cells.join(QStringLiteral(" | "));
  }
  return rows;
}

}  // namespace

class TableStructureTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // The new row takes the bottom border over: the third row shrinks from
  // 46.4 to 43.2 and the fourth is 46.4; the table grows by 43.2 dots.
  void appendRow() {
    TableBoard board(makeTableModel());
    QVERIFY(board.vm->insertRowAtLast());
    QVERIFY(nearAll(rowHeights(board.vm->cellGrid), {43.2, 43.2, 43.2, 46.4}));
    QCOMPARE(board.vm->rowCount, 4);
    QVERIFY(near(board.vm->getTableSize(0).height(), 176.0));
    tableUpdateNewSize(board.element->location(), *board.vm);
    QVERIFY(nearAll(rowHeights(board.vm->cellGrid), {43.2, 43.2, 43.2, 46.4}));  // the cells kept
    QVERIFY(near(savedTable(board.element).height, 22.0));
    QCOMPARE(savedTable(board.element).dataArray.size(), 4);
  }

  void appendColumn() {
    auto vm = bareViewModel(makeTableModel());
    QVERIFY(vm->insertColumnAtLast());
    QVERIFY(nearAll(columnWidths(vm->cellGrid), {123.2, 123.2, 126.4}));
    QCOMPARE(vm->columnCount, 3);
    for (const auto& row : vm->cellGrid) {
      QVERIFY(!row[1]->isLastColumn && row[2]->isLastColumn);
      QCOMPARE(row[2]->text, QString());
    }
  }

  // At 20 rows or columns the append is refused and nothing changes.
  void limitOfTwenty_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("rowAdded");
    QTest::addColumn<bool>("columnAdded");
    QTest::newRow("19 x 19") << 19 << 19 << true << true;
    QTest::newRow("20 rows") << 20 << 2 << false << true;
    QTest::newRow("20 columns") << 2 << 20 << true << false;
  }
  void limitOfTwenty() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, rowAdded);
    QFETCH(bool, columnAdded);
    auto vm = bareViewModel(gridTable(rows, columns));
    const QSizeF before = vm->getTableSize(0).size();
    QCOMPARE(vm->insertRowAtLast(), rowAdded);
    QCOMPARE(vm->cellGrid.size(), rows + (rowAdded ? 1 : 0));
    QCOMPARE(vm->insertColumnAtLast(), columnAdded);
    QCOMPARE(vm->cellGrid.first().size(), columns + (columnAdded ? 1 : 0));
    if (!rowAdded && !columnAdded) QCOMPARE(vm->getTableSize(0).size(), before);
  }

  // Merging takes the bounding rectangle of the selection.
  void merge_data() {
    QTest::addColumn<TableRibbonModel>("table");
    QTest::addColumn<QList<QList<qint64>>>("selection");
    QTest::addColumn<QStringList>("saved");
    using L = QList<QList<qint64>>;
    QTest::newRow("[0,1] + [2,0] of 3 x 2: all six, text of [0,0]")
        << gridTable(3, 2) << L{{0, 1}, {2, 0}}
        << QStringList{"0,0*00 01 10 11 20 21=0,0 | 0,1", "1,0 | 1,1", "2,0 | 2,1"};
    QTest::newRow("one cell: an area of one")
        << gridTable(2, 2) << L{{1, 1}} << QStringList{"0,0 | 0,1", "1,0 | 1,1*11=1,1"};
    QTest::newRow("a merged area and a cell beside it: the dissolved area's text")
        << withMerge(gridTable(2, 3), 0, 0, 1, 0, "left") << L{{0, 0}, {1, 2}}
        << QStringList{"left*00 01 02 10 11 12=left | 0,1 | 0,2", "1,0 | 1,1 | 1,2"};
    QTest::newRow("an unselected area at the top-left lends its text")
        << withMerge(gridTable(2, 3), 0, 1, 0, 2, "top") << L{{1, 1}, {0, 2}}
        << QStringList{"0,0 | 0,1*01 02 11 12=top | 0,2", "1,0 | 1,1 | 1,2"};
    QTest::newRow("nothing selected: nothing") << gridTable(2, 2) << L{} << QStringList{"0,0 | 0,1", "1,0 | 1,1"};
  }
  void merge() {
    QFETCH(TableRibbonModel, table);
    QFETCH(QList<QList<qint64>>, selection);
    QFETCH(QStringList, saved);
    table.selectList = selection;
    auto vm = bareViewModel(table);
    vm->mergeCell();
    vm->updateStateDataArray();
    QCOMPARE(structureSummary(vm->getLastState()), saved);
  }

  void mergeSelectsTheAnchor() {
    TableRibbonModel t = gridTable(3, 2);
    t.selectList = {{0, 1}, {2, 0}};
    auto vm = bareViewModel(t);
    vm->mergeCell();
    QCOMPARE(vm->getLastState().selectList, (QList<QList<qint64>>{{0, 0}}));
    QVERIFY(vm->cellGrid[0][0]->joinModel);
    QVERIFY(near(vm->cellGrid[0][0]->joinModel->width, 249.6));
    QVERIFY(near(vm->cellGrid[0][0]->joinModel->height, 132.8));
  }

  // Splitting and deleting, as one table: what is left saved.
  void splitAndDelete_data() {
    QTest::addColumn<TableRibbonModel>("table");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("split: members emptied, the anchor shows the merged text")
        << withMerge(gridTable(2, 2), 0, 0, 1, 1, "all") << "split" << QStringList{"all | ", " | "};
    QTest::newRow("delete row: a two-row area is dissolved")
        << withMerge(gridTable(3, 2), 1, 0, 2, 0, "two") << "row" << QStringList{"0,0 | 0,1", "1,0 | 1,1"};
    QTest::newRow("delete row: a three-row area shrinks to two")
        << withMerge(gridTable(4, 2), 1, 1, 3, 1, "three") << "row"
        << QStringList{"0,0 | 0,1", "1,0 | 1,1*11 21=three", "2,0 | 2,1"};
    QTest::newRow("delete column: a two-column area is dissolved")
        << withMerge(gridTable(2, 3), 0, 1, 0, 2, "pair") << "column" << QStringList{"0,0 | 0,1", "1,0 | 1,1"};
    QTest::newRow("delete row on one row: nothing") << gridTable(1, 2) << "row" << QStringList{"0,0 | 0,1"};
  }
  void splitAndDelete() {
    QFETCH(TableRibbonModel, table);
    QFETCH(QString, operation);
    QFETCH(QStringList, saved);
    table.selectList = {{0, 0}};
    auto vm = bareViewModel(table);
    if (operation == "split") vm->splitCell();
    if (operation == "row") vm->deleteLastRow();
    if (operation == "column") vm->deleteLastColumn();
    vm->updateStateDataArray();
    QCOMPARE(structureSummary(vm->getLastState()), saved);
    if (operation == "split") QVERIFY(vm->getLastState().selectList.isEmpty());
  }

  // After deleting the last row the new last row draws the bottom line and
  // the table is one row shorter; merged areas that lost their last member
  // row are repaired, so every remaining cell still has the border rule.
  void deleteRowMovesTheBorder() {
    auto vm = bareViewModel(gridTable(3, 2));
    vm->deleteLastRow();
    QVERIFY(nearAll(rowHeights(vm->cellGrid), {43.2, 46.4}));
    for (const EZITableCell& c : vm->cellGrid.last()) QVERIFY(c->isLastRow);
    QCOMPARE(vm->rowCount, 2);
  }

  // A selection left behind a deletion names no cell: the text cell falls
  // back to the first remaining one instead of indexing outside the grid.
  void selectionAfterDeletion() {
    TableRibbonModel t = gridTable(3, 3);
    t.selectList = {{2, 2}};
    auto vm = bareViewModel(t);
    vm->deleteLastRow();
    vm->deleteLastColumn();
    QCOMPARE(vm->getSelectTextModel()->text, QStringLiteral("0,0"));
    vm->updateFontSize(5);  // no cell selected any more: every cell
    vm->mergeCell();        // nothing valid selected: nothing merged
    const TableRibbonModel kept = vm->getLastState();
    for (const auto& row : kept.dataArray)
      for (const auto& c : row) {
        QCOMPARE(c.fontSize, 5.0);
        QVERIFY(c.joinModelPosition.isEmpty());
      }
  }

  void includedPoints() {
    const QList<QList<qint64>> all{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    QCOMPARE(EditTableRibbonViewModel::calculateIncludedPoints(all, {{1, 2}, {0, 1}}),
             (QList<QList<qint64>>{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));
    QVERIFY(EditTableRibbonViewModel::calculateIncludedPoints(all, {}).isEmpty());
    QVERIFY(EditTableRibbonViewModel::calculateIncludedPoints({}, {{0, 0}}).isEmpty());
  }

  // Undo of a row insertion gives the element its earlier size and the
  // view model its earlier rows.
  void undoRowInsertion() {
    TableBoard board(makeTableModel());
    finishEdit(board.doc.allRibbon());
    clock_->advance(10);
    QVERIFY(board.vm->insertRowAtLast());
    editStep(board.doc.allRibbon(), [&] { tableUpdateNewSize(board.element->location(), *board.vm); });
    clock_->advance(10);
    QVERIFY(near(board.geometry().height, 176.0));

    QVERIFY(board.doc.allRibbon()->applyUndo());
    clock_->advance(100);
    const RibbonElementPtr e = board.doc.allRibbon()->state().front();
    QCOMPARE(e, board.element);
    QVERIFY(near(board.geometry().height, 132.8));
    QCOMPARE(board.vm->rowCount, 3);
    QCOMPARE(board.vm->cellGrid.size(), 3);
    QVERIFY(nearAll(rowHeights(board.vm->cellGrid), {43.2, 43.2, 46.4}));
    QCOMPARE(savedTable(e).dataArray.size(), 3);
  }
};

ZANTRO_TEST(TableStructureTest)
#include "test_table_structure.moc"
