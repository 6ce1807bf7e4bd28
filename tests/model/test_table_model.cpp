// The table record with its nested cells, and the table editor's cells.
#include "app/model/table/ezi_table_model.h"
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QTest>

namespace {
// A default cell as it is written to JSON. A null mergeText and an empty joinModel_position are
// what a cell holds when it anchors no merged region.
const char* const kTableModelCell =
    "{\"content\":\"\",\"contentW\":15.0,\"contentH\":5.0,\"antiWhite\":false,\"textAlignment\":1,\"isBold\":false,"
    "\"isUnderline\":false,\"font\":\"\",\"fontSize\":3.0,\"isStrikethrough\":false,\"wordSpacing\":0.0,"
    "\"lineSpacing\":1.0,\"isObliqueness\":false,\"mergeText\":null,\"joinModel_position\":[]}";

// The requires-expression makes a missing field answer false; outside a template the same
// initializer would stop the compile.
template <class C>
concept TableTakesContent = requires {
  C{.content = QString()};
};
template <class C>
concept TableTakesAntiWhite = requires {
  C{.antiWhite = true};
};
// Fixed at compile time: copyWith can change antiWhite on a cell but not on the whole table, and
// it cannot change a cell's content.
static_assert(!TableTakesContent<TableDetailRibbonModel::Changes>);
static_assert(TableTakesAntiWhite<TableDetailRibbonModel::Changes>);
static_assert(!TableTakesAntiWhite<TableRibbonModel::Changes>);

// The editor's grid for a stored table: sizes in dots from the inner sizes
// and the border width (the inverse of getWidthMM and getHeightMM).
EZITableGrid tableModelGrid(const TableRibbonModel& table) {
  EZITableGrid grid;
  for (qsizetype i = 0; i < table.dataArray.size(); ++i) {
    QList<EZITableCell> row;
    const auto& stored = table.dataArray[i];
    for (qsizetype j = 0; j < stored.size(); ++j) {
      EZITableCell cell = toTableModel(stored[j]);
      cell->row = i;
      cell->column = j;
      cell->isLastRow = i == table.dataArray.size() - 1;
      cell->isLastColumn = j == stored.size() - 1;
      cell->borderWidth = table.boardW * 8;
      // A cell counts one border, the last in its row or column two. With 15.0 inside and a 0.4
      // border, an inner width is 15.4 * 8 = 123.2 dots and the last one 15.8 * 8 = 126.4.
      cell->width = (stored[j].contentW + table.boardW * (cell->isLastColumn ? 2 : 1)) * 8;
      cell->height = (stored[j].contentH + table.boardW * (cell->isLastRow ? 2 : 1)) * 8;
      row.push_back(cell);
    }
    grid.push_back(row);
  }
  return grid;
}

QString tableModelError(const TableDetailRibbonModel& cell) {
  try {
    toTableModel(cell);
  } catch (const std::invalid_argument& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}
}  // namespace

class TableModelTest : public QObject {
  Q_OBJECT

 private slots:
  void newTableGolden() {
    const QString c = kTableModelCell;
    // Pins the exact text, key order included, for three rows of two cells; editing fields such as
    // selectList and multiSelect have no key.
    QCOMPARE(tableRibbonModelToJson(makeTableModel()),
             "{\"x\":1.0,\"y\":1.0,\"width\":20.0,\"height\":10.0,\"isLock\":false,\"rotation\":0.0,\"dataArray\":[[" +
                 c + "," + c + "],[" + c + "," + c + "],[" + c + "," + c + "]],\"antiWhite\":false,\"boardW\":0.4}");
    QVERIFY(makeTableModel().toString().startsWith("TableRibbonModel(x: 1.0, "));
    QVERIFY(TableDetailRibbonModel{}.toString().startsWith("TableDetailRibbonModel(content: , contentW: 15.0, "));
    QVERIFY(TableDetailRibbonModel{}.toString().endsWith(", mergeText: null, joinModel_position: [])"));
  }

  void readingDropsEditingState() {
    // Gives the editing fields values other than those a fresh read yields, so a leak through the
    // JSON would show.
    TableRibbonModel t =
        makeTableModel().copyWith({.selectList = QList<QList<qint64>>{{0, 1}}, .multiSelect = true, .isVip = 1});
    const TableRibbonModel back = tableRibbonModelFromJson(tableRibbonModelToJson(t));
    QVERIFY(back.selectList.isEmpty());
    QVERIFY(!back.multiSelect);
    QCOMPARE(back.ribbonUUID, QString());
    QCOMPARE(back.isVip, qint64(0));
    // Equality after resetting just these four fields shows that the rest of the table survived
    // the trip.
    QVERIFY(
        back ==
        t.copyWith({.ribbonUUID = QString(), .selectList = QList<QList<qint64>>(), .multiSelect = false, .isVip = 0}));
  }

  void cellsCompareDeeply() {
    const TableRibbonModel a = makeTableModel();
    TableRibbonModel b = a;
    QVERIFY(a == b);
    // Changes one nested cell of the copy; a stays as it was, and the difference must reach the
    // table's equality and hash.
    b.dataArray[2][1] = b.dataArray[2][1].copyWith({.joinModelPosition = QList<QList<qint64>>{{2, 1}}});
    QVERIFY(!(a == b));
    QVERIFY(a.hashCode() != b.hashCode());
    TableRibbonModel c = a;
    // c and d box their merge cells separately, so their equality rests on the content and not on
    // a shared pointer.
    c.dataArray[0][0] = c.dataArray[0][0].copyWith({.mergeText = rec::box(TableDetailRibbonModel{.content = "m"})});
    TableRibbonModel d = a;
    d.dataArray[0][0] = d.dataArray[0][0].copyWith({.mergeText = rec::box(TableDetailRibbonModel{.content = "m"})});
    QVERIFY(c == d);
    QCOMPARE(c.hashCode(), d.hashCode());
    QVERIFY(c.dataArray[0][0].copyWith({.mergeText = nullptr}) == a.dataArray[0][0]);
  }

  void editingCellSizes() {
    EZITableModel fresh;
    QCOMPARE(fresh.getWidthMM(), 7.75);
    QCOMPARE(fresh.getHeightMM(), 5.25);
    EZITableModel inner;
    inner.isLastColumn = false;
    inner.width = 124.8;
    inner.borderWidth = 3.2;
    // 124.8 / 8 is 15.6, less one border of 3.2 / 8 = 0.4, as the cell is not in the last column.
    QCOMPARE(inner.getWidthMM(), 15.2);
  }

  void storedCellRoundTrip() {
    const TableRibbonModel table = makeTableModel();
    const EZITableGrid grid = tableModelGrid(table);
    for (const auto& row : grid)
      for (const auto& cell : row) {
        const TableDetailRibbonModel back = cell->transformToRibbonModel(grid);
        // Compares with == because QCOMPARE on doubles allows a small difference; 17 digits in the
        // message make a rounding error visible.
        QVERIFY2(back.contentW == 15.0 && back.contentH == 5.0,
                 qPrintable(QString("%1 x %2").arg(back.contentW, 0, 'g', 17).arg(back.contentH, 0, 'g', 17)));
        QVERIFY(back == TableDetailRibbonModel{});
      }
  }

  void styleTravelsBothWays() {
    const TableDetailRibbonModel stored{.content = "x",
                                        .antiWhite = true,
                                        .textAlignment = value(TextAlignmentType::right),
                                        .isBold = true,
                                        .isUnderline = true,
                                        .font = "Noto",
                                        .fontSize = 4.5,
                                        .isStrikethrough = true,
                                        .wordSpacing = 0.25,
                                        .lineSpacing = 1.5,
                                        .isObliqueness = true};
    const EZITableCell cell = toTableModel(stored);
    QCOMPARE(cell->textItem.alignment, TextAlignmentType::right);
    QVERIFY(cell->antiWhite && cell->textItem.antiWhite);
    QVERIFY(cell->joinModel == nullptr);
    QCOMPARE(cell->row, qint64(0));
    const TableDetailRibbonModel back = cell->transformToRibbonModel({{cell}});
    // antiWhite is put in by hand, so its way back is not compared here. toTableModel takes no
    // size from the stored cell, so the editor's default 7.75 x 5.25 comes back in place of 15.0 x
    // 5.0.
    QCOMPARE(back.copyWith({.antiWhite = stored.antiWhite}).toString(),
             stored.toString().replace("contentW: 15.0, contentH: 5.0", "contentW: 7.75, contentH: 5.25"));
  }

  void unknownAlignmentRefused() {
    QCOMPARE(tableModelError(TableDetailRibbonModel{.textAlignment = 5}),
             QString("Invalid value for TextAlignmentType: 5"));
  }

  // A 2 x 2 region at rows 0-1, columns 0-1 of a 3 x 3 grid, anchored top-left.
  void mergedRegionAnchor() {
    EZITableGrid grid;
    for (int i = 0; i < 3; ++i) {
      QList<EZITableCell> row;
      for (int j = 0; j < 3; ++j) row.push_back(std::make_shared<EZITableModel>());
      grid.push_back(row);
    }
    // The master is not in the grid. It holds the region's text and style, and the anchor alone
    // points to it through joinModel.
    auto master = std::make_shared<EZITableModel>();
    master->text = QStringLiteral("region");
    master->textItem.antiWhite = true;
    master->textItem.alignment = TextAlignmentType::left;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        grid[i][j]->isJoined = true;
        // Shares the grid's own cell objects. Row and column are not filled in here, so the
        // positions must come from finding these objects in the grid.
        master->joinCells.push_back(grid[i][j]);
      }
    grid[0][0]->joinModel = master;
    grid[0][0]->text = QStringLiteral("own");

    const TableDetailRibbonModel anchor = grid[0][0]->transformToRibbonModel(grid);
    QCOMPARE(anchor.joinModelPosition, (QList<QList<qint64>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // The test sets this flag only on the master's text item, and both the anchor and its
    // mergeText must carry it.
    QVERIFY(anchor.antiWhite);
    QCOMPARE(anchor.content, QString("own"));
    QVERIFY(anchor.mergeText);
    QCOMPARE(anchor.mergeText->content, QString("region"));
    QCOMPARE(anchor.mergeText->textAlignment, qint64(0));
    QCOMPARE(anchor.mergeText->contentW, 15.0);
    QVERIFY(anchor.mergeText->antiWhite);
    // The merge cell ends with its own null and empty list, so the nesting stops after one level.
    QVERIFY(rec::compactText(anchor.toJson())
                .endsWith(
                    "\"mergeText\":null,\"joinModel_position\":[]},\"joinModel_position\":[[0,0],[0,1],[1,0],[1,1]]}"));

    // covered cells are written as plain cells
    const TableDetailRibbonModel covered = grid[1][1]->transformToRibbonModel(grid);
    QVERIFY(!covered.mergeText);
    QVERIFY(covered.joinModelPosition.isEmpty());

    // a cell dropped from the grid drops out of the region
    grid[1].removeAt(0);
    // The old (1,1) cell moves to column 0 once its left neighbour is gone, so the last position,
    // [1,0], now stands for a different cell than before.
    QCOMPARE(grid[0][0]->transformToRibbonModel(grid).joinModelPosition,
             (QList<QList<qint64>>{{0, 0}, {0, 1}, {1, 0}}));

    // With joinModel still set but no cells joined, mergeText is written while the position list
    // stays empty, so a reader cannot infer one from the other.
    master->joinCells.clear();
    const TableDetailRibbonModel lone = grid[0][0]->transformToRibbonModel(grid);
    QVERIFY(lone.mergeText);
    QVERIFY(lone.joinModelPosition.isEmpty());
  }
};

ZANTRO_TEST(TableModelTest)
#include "test_table_model.moc"
