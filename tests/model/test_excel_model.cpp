// The spreadsheet element's record: the five stored binding keys and the
// opened spreadsheet it carries for the run.
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QTest>

namespace {
// Satisfied only when C can be brace-initialised with a member called value, so a missing field
// makes the concept false instead of stopping the build.
template <class C>
concept ExcelTakesValue = requires {
  C{.value = QString()};
};
template <class C>
concept ExcelTakesLetter = requires {
  C{.columnIndexLetter = QString()};
};
// A copied cell cannot be given a new value but can be given a new column letter. Adding value to
// Changes, or dropping columnIndexLetter, stops the build here.
static_assert(!ExcelTakesValue<ExcelCellModel::Changes>);
static_assert(ExcelTakesLetter<ExcelCellModel::Changes>);
}  // namespace

class ExcelModelTest : public QObject {
  Q_OBJECT

 private slots:
  void storedBinding() {
    // The second index is stored as 2.0 and still has to come out as the integer 2. The key
    // seletedIndexs is matched exactly as spelled, so correcting it would lose stored selections.
    const ExcelRibbonModel m = excelRibbonModelFromJson(
        R"({"fileName":"data.xlsx","seletedIndexs":[1,2.0,3],"sheetName":"S1","firstRowSelected":false,"md5":""})");
    QCOMPARE(m.selectedIndexes, (QList<qint64>{1, 2, 3}));
    QVERIFY(m.sheetModelList.isEmpty());
    QVERIFY(!m.filePath.has_value());
    QVERIFY(!m.err);
    // filePath and err are set before writing, yet the text holds the five binding keys alone,
    // which shows that run state is never stored. The index read as 2.0 goes back out as 2.
    QCOMPARE(excelRibbonModelToJson(m.copyWith({.filePath = QStringLiteral("/tmp/data.xlsx"), .err = true})),
             QString(R"({"fileName":"data.xlsx","seletedIndexs":[1,2,3],"sheetName":"S1","firstRowSelected":false,)"
                     R"("md5":""})"));
    // With no keys at all, firstRowSelected comes out true, not the usual false of a missing flag.
    const ExcelRibbonModel empty = excelRibbonModelFromJson("{}");
    QVERIFY(empty.firstRowSelected);
    QVERIFY(empty.selectedIndexes.isEmpty());
    QVERIFY(!(m == m.copyWith({.selectedIndexes = QList<qint64>{3, 2, 1}})));
    // Naming filePath with nullopt clears it; copyWith must not take that for a field left out.
    QVERIFY(!m.copyWith({.filePath = QStringLiteral("p")}).copyWith({.filePath = std::nullopt}).filePath);
  }

  void openedSpreadsheetIsRead() {
    // The reader takes the sheets, path and flags when they are present, although the writer above
    // leaves them out.
    const ExcelRibbonModel m = excelRibbonModelFromJson(
        R"({"sheetModelList":[{"name":"S1","cells":[{"index":0,"select":true,"rowDataList":[)"
        R"({"rowIndex":0,"columnIndex":1.5,"value":"v","columnIndexLetter":"B","sheetIndex":2}]}]}],)"
        R"("filePath":"/tmp/a.xlsx","err":true,"reload":"2024-01-01 10:00:00","searchWord":"x","isVip":1.2,"ribbonUUID":"u"})");
    QCOMPARE(m.sheetModelList.size(), 1);
    const ExcelSheetModel& sheet = m.sheetModelList[0];
    QCOMPARE(sheet.name, QString("S1"));
    QVERIFY(sheet.cells[0].select);
    const ExcelCellModel& cell = sheet.cells[0].rowDataList[0];
    // Fractions are cut, not refused: column 1.5 becomes 1, and isVip 1.2 becomes 1 below.
    QCOMPARE(cell.columnIndex, qint64(1));
    QCOMPARE(cell.value, std::optional<QString>("v"));
    QCOMPARE(cell.sheetIndex, std::optional<qint64>(2));
    QVERIFY(!cell.formula.has_value());
    QCOMPARE(m.filePath, std::optional<QString>("/tmp/a.xlsx"));
    QVERIFY(m.err);
    QCOMPARE(m.isVip, qint64(1));
    QCOMPARE(m.reload, QString("2024-01-01 10:00:00"));
    QCOMPARE(cell.copyWith({.columnIndexLetter = QStringLiteral("C")}).columnIndexLetter, std::optional<QString>("C"));
    QVERIFY(rec::compactText(cell.toJson())
                .startsWith(R"({"rowIndex":0,"columnIndex":1,"value":"v","columnIndexLetter":"B","type":null,)"));
  }
};

ZANTRO_TEST(ExcelModelTest)
#include "test_excel_model.moc"
