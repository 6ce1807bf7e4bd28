// A board's spreadsheet binding on the real element list: output rows,
// columns, row stepping, the row index, unbinding as one undo step, and
// binding columns in place or by replacing the element.
#include "app/controls/input_num_widget.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_bind_data.h"
#include "app/pages/edit/excel/excel_row_bar.h"
#include "app/pages/edit/excel/excel_row_index.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "edit_state/edit_state_fixture.h"
#include "support/test_registry.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using namespace estest;

namespace {

// A sheet of `rows` rows; row r holds "r<r>c<c>" in each of `columns`
// columns, row 0 the titles T0, T1, ...
ExcelSheetModel numberedSheet(int rows, int columns, const QString& name = QStringLiteral("Sheet1")) {
  ExcelSheetModel sheet;
  sheet.name = name;
  // Rows run from 0 to rows - 1 and `index` matches the position in `cells`, so a test can use one
  // number both as list position and as the row named in the cell text. Four rows and three
  // columns end at "r3c2".
  for (int r = 0; r < rows; ++r) {
    ExcelSheetCellModel row;
    row.index = r;
    for (int c = 0; c < columns; ++c) {
      ExcelCellModel cell;
      cell.rowIndex = r;
      cell.columnIndex = c;
      // One character is enough for columns 0 to 25: column 0 gives "A", column 2 gives "C". A
      // wider sheet would run past "Z" here, so keep `columns` at 26 or less.
      cell.columnIndexLetter = QString(QChar('A' + c));
      cell.value = r == 0 ? QStringLiteral("T%1").arg(c) : QStringLiteral("r%1c%2").arg(r).arg(c);
      row.rowDataList << cell;
    }
    sheet.cells << row;
  }
  return sheet;
}

// The named sheet is deliberately second in the list. Both sheets hold the same texts except at
// row 1, column 0, where "Other" says "wrong sheet", so a look-up that took the first sheet
// instead of matching `sheetName` shows up there. That marker needs at least two rows and one
// column.
ExcelRibbonModel binding(QList<qint64> rows, bool header, int sheetRows = 10, int columns = 3) {
  ExcelRibbonModel m;
  m.fileName = QStringLiteral("t.csv");
  m.sheetName = QStringLiteral("Sheet1");
  m.selectedIndexes = rows;
  m.firstRowSelected = header;
  m.sheetModelList = {numberedSheet(sheetRows, columns, QStringLiteral("Other")), numberedSheet(sheetRows, columns)};
  m.sheetModelList[0].cells[1].rowDataList[0].value = QStringLiteral("wrong sheet");
  return m;
}

template <class M>
EditRibbonBaseModel wrap(M m, qint64 position) {
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  // The position is set after the model has become a wrapper. The tests below look elements up by
  // this same number, so give the elements of one board the positions 0, 1, 2 and so on.
  w.position = position;
  return w;
}

EditRibbonBaseModel boundText(const QString& letters, qint64 position, const QString& content = QStringLiteral("old")) {
  TextRibbonModel m = makeTextModel();
  m.x = 2;
  // Elements are 4 mm high and start 5 mm apart, so they don't overlap: position 0 covers y 2 to
  // 6, position 1 covers y 7 to 11.
  m.y = 2 + 5 * double(position);
  m.width = 20;
  m.height = 4;
  m.fontSize = 4.5;
  m.isBold = true;
  m.content = content;
  // Empty letters leave the three binding fields unset, which is how the tests make an unbound
  // text.
  if (!letters.isEmpty()) {
    m.excelFileName = QStringLiteral("t.csv");
    // The title is worked out from the first letter so that it matches row 0 of numberedSheet: "C"
    // is 2 past "A" and gives "T2". Letters of two characters would get the wrong title.
    m.excelColumnName = QStringLiteral("T") + QString::number(letters.at(0).unicode() - 'A');
    m.excelColumnCoordinate = letters;
  }
  return wrap(m, position);
}

// A barcode bound to a column whose title cell was empty.
EditRibbonBaseModel untitledBarcode(qint64 position) {
  BarcodeRibbonModel m = makeBarcodeModel();
  m.x = 3;
  m.y = 14;
  m.width = 24;
  m.height = 9;
  m.content = QStringLiteral("123");
  m.excelFileName = QStringLiteral("t.csv");
  m.excelColumnCoordinate = QStringLiteral("C");
  return wrap(m, position);
}

EditRibbonBaseModel sheetWrapper(const ExcelRibbonModel& m, qint64 position) {
  // Goes through the stored JSON form, unlike wrap, and so has to name the spreadsheet type
  // itself. The sheets reach the board by another way, the `read` argument of BoundBoard.
  EditRibbonBaseModel w = ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(m), value(RibbonType::excel));
  w.position = position;
  return w;
}

// The board opened as the template opening does: the stored binding names
// the file, the read model brings the sheets.
struct BoundBoard {
  // The spreadsheet element is appended last and its position is the number of elements before it.
  // With three elements it answers to 3, and on a board with no others it stands at 0.
  explicit BoundBoard(const QList<EditRibbonBaseModel>& elements, const ExcelRibbonModel& read)
      : doc(labelTemplate(elements + QList<EditRibbonBaseModel>{sheetWrapper(read, elements.size())}),
            EditGlobalScope::instance(), read) {}
  EditAllRibbon& list() { return *doc.allRibbon(); }
  DocumentScope doc;
};

// Returns the element's current model by value, so a result taken before an edit doesn't follow
// that edit. The tag must be on the board and the element must be of kind M; neither is checked
// here.
template <class M>
M modelOf(const EditAllRibbon& list, qint64 tag) {
  return getRibbonModel(list.getTapRibbon(tag)->getRibbonModel())->get<M>();
}

// Reads the content whatever the kind. Text and barcode are tried first and anything else is taken
// to be a QR code, so don't pass the tag of the spreadsheet element or of a shape.
QString shown(const EditAllRibbon& list, qint64 tag) {
  const auto model = getRibbonModel(list.getTapRibbon(tag)->getRibbonModel());
  if (const auto* t = model->getIf<TextRibbonModel>()) return t->content;
  if (const auto* b = model->getIf<BarcodeRibbonModel>()) return b->content;
  return model->get<QrRibbonModel>().content;
}

// Keeps the order of the list, so a comparison with this result checks the order as well as the
// kinds. In the expected lists below, 1 is a text and 13 the spreadsheet element.
QList<qint64> typesOf(const EditAllRibbon& list) {
  QList<qint64> types;
  for (const auto& w : list.getAllRibbonModel()) types << w.type;
  return types;
}

}  // namespace

// Most of the cases build their own BoundBoard and call the EditAllRibbonExcel functions on its
// list. A slot ending in _data supplies the rows for the slot of the same name, which then runs
// once for each row. The clock is virtual, so delayed work such as storing an undo step happens
// when a test advances it.
class ExcelBindingTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and again for each data row, so no row sees the
  // global scope or the clock of the one before it.
  void init() {
    EditGlobalScope::resetForTests();
    clock_ = std::make_unique<VirtualClock>();
  }
  void cleanup() {
    // Undoes init in reverse: the clock goes first, then the global scope it was created on top
    // of.
    clock_.reset();
    EditGlobalScope::resetForTests();
  }

  // Which sheet row an output row shows: -1 for the empty cell.
  void outputRows_data() {
    QTest::addColumn<bool>("header");
    QTest::addColumn<QList<qint64>>("chosen");
    QTest::addColumn<QList<qint64>>("sheetRowOfOutput");  // output rows 0, 1, 2, ...
    // With a header, output row 0 is the title row and the chosen rows follow it. Output 1 is
    // sheet row 3, output 2 is sheet row 7, and output 3 is past the end and gives the empty cell.
    QTest::newRow("header, 3 and 7") << true << QList<qint64>{3, 7} << QList<qint64>{0, 3, 7, -1};
    QTest::newRow("header, order plays no part") << true << QList<qint64>{5, 2} << QList<qint64>{0, 2, 5, -1};
    QTest::newRow("header, none chosen") << true << QList<qint64>{} << QList<qint64>{0, -1};
    // Row 0 is both header and chosen here, and still comes out once: output 1 is row 4, not row 0
    // again.
    QTest::newRow("header chosen as well") << true << QList<qint64>{0, 4} << QList<qint64>{0, 4, -1};
    // Without a header the first row is data: shown only when chosen.
    QTest::newRow("no header, 2 and 3") << false << QList<qint64>{2, 3} << QList<qint64>{2, 3, -1};
    QTest::newRow("no header, first chosen") << false << QList<qint64>{0, 9} << QList<qint64>{0, 9, -1};
    QTest::newRow("no header, none chosen") << false << QList<qint64>{} << QList<qint64>{-1};
    // The sheet has rows 0 to 9. Row 8 is found, row 40 has no cells, so output row 2 is empty
    // instead of failing.
    QTest::newRow("rows past the sheet") << true << QList<qint64>{8, 40} << QList<qint64>{0, 8, -1};
  }
  void outputRows() {
    QFETCH(bool, header);
    QFETCH(QList<qint64>, chosen);
    QFETCH(QList<qint64>, sheetRowOfOutput);
    const ExcelRibbonModel m = binding(chosen, header);
    for (qsizetype i = 0; i < sheetRowOfOutput.size(); ++i) {
      const qint64 row = sheetRowOfOutput[i];
      // Builds the expected text for column 1: -1 stands for empty, sheet row 0 for the title
      // "T1", and a row such as 7 for "r7c1". Row 0 reads "T1" without a header too, since it is
      // then plain data with the same text.
      const QString want = row < 0 ? QString("") : row == 0 ? QString("T1") : QStringLiteral("r%1c1").arg(row);
      // The same cell is asked for twice, by column index 1 and by letter "B", and both ways must
      // agree on each output row.
      QCOMPARE(ExcelRibbonModelEX::getExcelRowModel(m, 1, std::nullopt, i).value, std::optional<QString>(want));
      QCOMPARE(ExcelRibbonModelEX::getExcelRowModel(m, std::nullopt, QStringLiteral("B"), i).value,
               std::optional<QString>(want));
    }
    // A negative output row and a request with neither index nor letters must both give the whole
    // empty cell, so here the complete cell is compared and not just its value.
    QCOMPARE(ExcelRibbonModelEX::getExcelRowModel(m, 1, std::nullopt, -1), excelEmptyCell());
    QCOMPARE(ExcelRibbonModelEX::getExcelRowModel(m, std::nullopt, std::nullopt, 0), excelEmptyCell());
  }

  void cellLookUps_data() {
    QTest::addColumn<std::optional<qint64>>("column");
    QTest::addColumn<std::optional<QString>>("letters");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("by index") << std::optional<qint64>(2) << std::optional<QString>() << "Sheet1" << "r3c2";
    // Index 0 and letter "C" point at different columns. The expected "r3c0" shows that the
    // letters are ignored once an index is given.
    QTest::newRow("index wins over letters") << std::optional<qint64>(0) << std::optional<QString>("C") << "Sheet1"
                                             << "r3c0";
    // The sheet has columns 0 to 2, so index 3, like "D" in the next row, is the first one that
    // doesn't exist.
    QTest::newRow("column past the row") << std::optional<qint64>(3) << std::optional<QString>() << "Sheet1" << "";
    QTest::newRow("letters past the row") << std::optional<qint64>() << std::optional<QString>("D") << "Sheet1" << "";
    // A name that matches no sheet must give an empty cell. Falling back to another sheet would
    // give "r3c0" here, because both sheets hold that text.
    QTest::newRow("sheet missing") << std::optional<qint64>(0) << std::optional<QString>() << "Gone" << "";
  }
  void cellLookUps() {
    QFETCH(std::optional<qint64>, column);
    QFETCH(std::optional<QString>, letters);
    QFETCH(QString, sheetName);
    QFETCH(QString, expected);
    ExcelRibbonModel m = binding({3}, true);
    m.sheetName = sheetName;
    // Output row 1 is the first row after the header. Row 3 is the single chosen one, so the texts
    // found start with "r3".
    QCOMPARE(ExcelRibbonModelEX::getExcelRowModel(m, column, letters, 1).value, std::optional<QString>(expected));
  }

  void columns_data() {
    QTest::addColumn<bool>("header");
    QTest::addColumn<qint64>("column");
    QTest::addColumn<int>("columnsInSheet");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("header dropped") << true << qint64(2) << 3 << QStringList{"r1c2", "r2c2", "r3c2"};
    QTest::newRow("no header") << false << qint64(0) << 3 << QStringList{"T0", "r1c0", "r2c0", "r3c0"};
    // The rows have two cells, so none has a column 2. The result is an empty list, not a list of
    // three empty values.
    QTest::newRow("no row reaches it") << true << qint64(2) << 2 << QStringList{};
    QTest::newRow("negative") << true << qint64(-1) << 3 << QStringList{};
  }
  void columns() {
    QFETCH(bool, header);
    QFETCH(qint64, column);
    QFETCH(int, columnsInSheet);
    QFETCH(QStringList, expected);
    // The row choice plays no part.
    const ExcelRibbonModel m = binding({2}, header, 4, columnsInSheet);
    QStringList got;
    // An absent value is written as "<absent>" so that it can't pass for a cell holding an empty
    // string.
    for (const auto& c : ExcelRibbonModelEX::getColumnList(m, column)) got << c.value.value_or("<absent>");
    QCOMPARE(got, expected);
  }

  // Header, rows 3 and 7: the navigator's rows 1 and 2 show them, stepping
  // past the last keeps it; no undo step and the document stays clean.
  void rowStepping() {
    // Tags 0 and 1 are bound with a title, tag 2 has a column but no title, and tag 3 isn't bound.
    // The first two must follow the row and the other two must stay as they are.
    BoundBoard board({boundText("A", 0), boundText("C", 1), untitledBarcode(2), boundText("", 3)},
                     binding({3, 7}, true));
    EditAllRibbon& list = board.list();
    QCOMPARE(EditAllRibbonExcel::getExcelSelectSheetModel(list)->name, QString("Sheet1"));
    const auto rows = ExcelRowIndexVMFamily::get(list.localUUID());
    // No row bar exists in this test, so its work is done by hand: put the first row into the
    // elements, then tell the row index how many rows were chosen. Without the count, next() would
    // have nowhere to go.
    EditAllRibbonExcel::reloadRibbonBindContent(list);
    rows->setRowCount(EditAllRibbonExcel::getExcelModel(list)->selectedIndexes.size());
    struct Step {
      std::function<void()> act;
      QString counter, a, c;
    };
    const QList<Step> steps{
        {[] {}, "1 / 2", "r3c0", "r3c2"},
        {[&] { rows->next(); }, "2 / 2", "r7c0", "r7c2"},
        {[&] { rows->next(); }, "2 / 2", "r7c0", "r7c2"},
        {[&] { rows->pre(); }, "1 / 2", "r3c0", "r3c2"},
        {[&] { rows->pre(); }, "1 / 2", "r3c0", "r3c2"},
    };
    for (const Step& s : steps) {
      s.act();
      // The row index only holds a number; the elements change when that number is passed on here.
      // With the header on, state 1 is output row 1, which is sheet row 3, and state 2 is sheet
      // row 7.
      EditAllRibbonExcel::indexExcelRow(list, rows->getIndex());
      QCOMPARE(QStringLiteral("%1 / %2").arg(rows->state()).arg(rows->rowCount()), s.counter);
      QCOMPARE(shown(list, 0), s.a);
      QCOMPARE(shown(list, 1), s.c);
      QCOMPARE(shown(list, 2), QString("123"));  // no title: not stepped
      QCOMPARE(shown(list, 3), QString("old"));  // not bound
    }
    QCOMPARE(modelOf<TextRibbonModel>(list, 0).isBold, true);
    // Output rows 0 to 2 exist (the header, 3 and 7). Row 3 is one past them, so the bound text
    // becomes empty instead of keeping "r3c0".
    EditAllRibbonExcel::indexExcelRow(list, 3);
    QCOMPARE(shown(list, 0), QString(""));
    // The condition never holds, so this lets the clock run its full span. Undo steps are stored
    // after a delay, and without the wait the two checks below could pass before an unwanted step
    // had time to appear.
    advanceUntil([] { return false; }, 50);
    QVERIFY(!list.recordProvider().hasUndo());
    QVERIFY(!list.recordProvider().isDirty());
  }

  // Each bindable kind's column entry reads and writes the element's
  // binding fields (the stored keys the binding owns) and keeps every other
  // field, the symbology of a kind with a choice of one included.
  void eachBindableKindsEntryKeepsItsBinding_data() {
    QTest::addColumn<qint64>("code");
    // The rows come from the registry of kinds, so a newly added bindable kind is tested without a
    // change here. It then needs an entry in SheetColumnKinds, or the first check of the test
    // fails.
    for (RibbonType t : ribbonKinds().types())
      if (ribbonTraits(t).bindable) QTest::newRow(qPrintable(enumText(t))) << value(t);
  }
  void eachBindableKindsEntryKeepsItsBinding() {
    QFETCH(qint64, code);
    const RibbonKind& kind = *ribbonKinds().findByCode(code);
    const SheetColumnKind* entry = SheetColumnKinds::instance().find(kind.type);
    QVERIFY(entry && entry->binding && entry->withBinding);
    const RibbonModel made = kind.make();
    // Read before anything is written, as the reference for the code, which binding must not
    // change.
    const SheetBinding was = entry->binding(made);
    const SheetBinding set{.code = 77,
                           .content = QStringLiteral("r1c2"),
                           .fileName = QStringLiteral("list.xlsx"),
                           .columnName = QStringLiteral("Price"),
                           .coordinate = QStringLiteral("C")};
    const RibbonModel bound = entry->withBinding(made, set);
    // Kinds are compared by address: the bound model must refer to the very same kind object, not
    // to an equal one.
    QCOMPARE(&bound.kind(), &kind);
    const SheetBinding read = entry->binding(bound);
    QCOMPARE(read.content, set.content);
    QCOMPARE(read.fileName, set.fileName);
    QCOMPARE(read.columnName, set.columnName);
    QCOMPARE(read.coordinate, set.coordinate);
    // The binding passed in asks for code 77, but the code read back must still be the old one:
    // withBinding writes the content and the three column fields and leaves the symbology alone. A
    // code of -1 marks a kind that has no such choice.
    QCOMPARE(read.code, was.code);
    QCOMPARE(was.code == -1, !ribbonTraits(kind.type).codeChoice);

    QJsonObject before = QJsonDocument::fromJson(made.toJson().toUtf8()).object();
    QJsonObject after = QJsonDocument::fromJson(bound.toJson().toUtf8()).object();
    // The stored key is spelt "excelColumCoordinate". Saved data uses this spelling, so it has to
    // be matched as it stands.
    QCOMPARE(after.value("excelColumCoordinate").toString(), set.coordinate);
    for (const char* key : {"content", "excelFileName", "excelColumnName", "excelColumCoordinate"}) {
      // The four keys the binding owns are taken out of both objects. What remains must be equal,
      // which catches a withBinding that drops or resets any other stored field.
      before.remove(QLatin1String(key));
      after.remove(QLatin1String(key));
    }
    QCOMPARE(after, before);
  }

  // A new data source for the bound elements (the binding's "Change Data
  // Source"): each bound element of a kind that binds keeps its column,
  // shows the new sheet's second row under the new file and title, or loses
  // its binding (and keeps what it shows) when the column is gone or, for a
  // code, holds an empty cell; an unbound element and one of another kind
  // stay as they are.
  void aNewSourceRebindsEachBoundElement() {
    // The new sheet has rows 0 to 3 and just the columns A and B, so the element bound to C below
    // loses its column.
    ExcelRibbonModel source = binding({1, 2}, true, 4, 2);
    source.fileName = QStringLiteral("new.csv");
    // Empties row 2 of column B and leaves row 1 as "r1c1". The text and the QR code are both
    // bound to B, and this one cell separates them: the text takes "r1c1" and keeps its binding,
    // the QR code loses it.
    source.sheetModelList[1].cells[2].rowDataList[1].value = QString();
    const ExcelBindDataViewModel vm(source);
    QrRibbonModel qr = makeQrModel();
    qr.content = QStringLiteral("old-qr");
    qr.excelFileName = QStringLiteral("t.csv");
    qr.excelColumnName = QStringLiteral("T1");
    qr.excelColumnCoordinate = QStringLiteral("B");
    BarcodeRibbonModel barcode = makeBarcodeModel();
    barcode.excelFileName = QStringLiteral("t.csv");
    // This barcode has a column letter but no title. It is rebound all the same, and picks up the
    // title "T0" from the new sheet.
    barcode.excelColumnCoordinate = QStringLiteral("A");
    const QList<EditRibbonBaseModel> before{boundText("B", 0), wrap(barcode, 1), wrap(qr, 2),
                                            boundText("C", 3), boundText("", 4), wrap(makeShapeModel(), 5)};
    const QList<EditRibbonBaseModel> after = updateRibbonContent(before, source.fileName, vm);
    QCOMPARE(after.size(), before.size());
    // value() throws when the kind has no binding fields, so this helper is used for the bound
    // elements 0 to 3. The shape at 5 can only be compared by its raw data.
    const auto fields = [&after](qsizetype i) { return boundFieldsOf(*getRibbonModel(after[i])).value(); };
    const auto same = [](const SheetBinding& f, const QStringList& want) {
      return QStringList{f.content, f.fileName, f.columnName, f.coordinate} == want;
    };
    QVERIFY(same(fields(0), {"r1c1", "new.csv", "T1", "B"}));
    QVERIFY(same(fields(1), {"r1c0", "new.csv", "T0", "A"}));
    // Losing the binding clears file, title and coordinate together, while the content the element
    // last showed stays.
    QVERIFY(same(fields(2), {"old-qr", "", "", ""}));
    QVERIFY(same(fields(3), {"old", "", "", ""}));
    const TextRibbonModel text = getRibbonModel(after[0])->get<TextRibbonModel>();
    QVERIFY(text.isBold);
    QCOMPARE(text.width, 20.0);
    // The stored data must be identical as text, so even a rewrite with equal values but another
    // key order would fail.
    QCOMPARE(after[4].data, before[4].data);
    QCOMPARE(after[5].data, before[5].data);
  }

  void bindingTests() {
    BoundBoard board({boundText("A", 0), untitledBarcode(1), boundText("", 2)}, binding({1}, true));
    EditAllRibbon& list = board.list();
    // Two kinds of test for "bound" live side by side. This count, ribbonHasBindExcel and
    // anyOneBindExcel accept the untitled barcode, while checkHasAnyRibbonBindExcel asks for a
    // title. The rest of the test depends on that difference.
    QCOMPARE(EditAllRibbonExcel::getExcelBindCount(list), qint64(2));
    QVERIFY(EditAllRibbonExcel::ribbonHasBindExcel(list, 1));
    QVERIFY(!EditAllRibbonExcel::ribbonHasBindExcel(list, 2));
    QVERIFY(!EditAllRibbonExcel::ribbonHasBindExcel(list, 3));  // the spreadsheet element
    QVERIFY(!EditAllRibbonExcel::ribbonHasBindExcel(list, 99));
    QVERIFY(EditAllRibbonExcel::anyOneBindExcel(list));
    QVERIFY(EditAllRibbonExcel::checkHasAnyRibbonBindExcel(list));
    // The last text unbound: the untitled barcode does not keep the binding.
    EditAllRibbonExcel::checkNeedUnBindExcel(list);
    // The text at tag 0 still has a titled column, so the check just made had to leave the
    // spreadsheet element in place.
    QVERIFY(EditAllRibbonExcel::getExcelModel(list));
    // Tag 77 isn't on the board. It must be passed over without keeping tag 0 from being unbound.
    EditAllRibbonExcel::cancelBindExcel(list, {0, 77});
    QVERIFY(!EditAllRibbonExcel::checkHasAnyRibbonBindExcel(list));
    // The barcode still counts as bound here, yet the next call removes the spreadsheet element,
    // because that decision goes by titled columns. Afterwards the barcode's own binding must be
    // gone too.
    QVERIFY(EditAllRibbonExcel::anyOneBindExcel(list));
    EditAllRibbonExcel::checkNeedUnBindExcel(list);
    QVERIFY(!EditAllRibbonExcel::getExcelModel(list));
    QVERIFY(!EditAllRibbonExcel::anyOneBindExcel(list));
    QCOMPARE(EditAllRibbonExcel::getExcelRowContent(list, "A", 1), QString());
  }

  // Elements keep the row last shown; one undo brings back the binding and
  // the sheets, which travel in the snapshot.
  void unbindingIsOneUndoStep() {
    BoundBoard board({boundText("A", 0), boundText("B", 1)}, binding({3, 7}, true));
    EditAllRibbon& list = board.list();
    // Taken before the row is changed, so the texts still say "old". Stepping rows leaves no undo
    // step, and the undo below therefore returns to this state and not to the contents of row 7.
    const QStringList before = [&] {
      QStringList data;
      for (const auto& w : list.getAllRibbonModel()) data << w.data;
      return data;
    }();
    // Output row 2 is sheet row 7, which is why the text keeps "r7c0" once the binding is gone.
    EditAllRibbonExcel::indexExcelRow(list, 2);
    EditAllRibbonExcel::unBindExcel(list);
    QCOMPARE(typesOf(list), (QList<qint64>{1, 1}));
    QCOMPARE(shown(list, 0), QString("r7c0"));
    QCOMPARE(modelOf<TextRibbonModel>(list, 1).excelFileName, QString());
    QCOMPARE(modelOf<TextRibbonModel>(list, 1).excelColumnCoordinate, QString());
    // "seletedIndexs" is the stored spelling of the chosen rows' key. Its absence shows that no
    // spreadsheet element is left in the saved data.
    QVERIFY(!list.getRibbonData().contains("seletedIndexs"));
    // The step is stored after a delay, so undo can't be applied before the clock has moved far
    // enough.
    QVERIFY(advanceUntil([&] { return list.recordProvider().hasUndo(); }));
    QVERIFY(list.applyUndo());
    // One undo must use up the whole history. If removing the spreadsheet element and clearing the
    // texts had been stored apart, a second step would still be here.
    QVERIFY(!list.recordProvider().hasUndo());
    clock_->advance(60);  // the undo puts contents back after its own short wait
    QStringList after;
    for (const auto& w : list.getAllRibbonModel()) after << w.data;
    QCOMPARE(after, before);
    QCOMPARE(EditAllRibbonExcel::getExcelSelectSheetModel(list)->cells.size(), 10);
    // Stepping rows needs the sheets as well as the binding. Output row 1 gives "r3c1" again only
    // if both came back.
    EditAllRibbonExcel::indexExcelRow(list, 1);
    QCOMPARE(shown(list, 1), QString("r3c1"));
  }

  void updateExcelReplacesTheBinding() {
    BoundBoard board({boundText("A", 0)}, binding({3}, true));
    EditAllRibbon& list = board.list();
    // The new binding chooses other rows and also turns the header off, so the output rows start
    // at 0 with the first chosen row, 5.
    EditAllRibbonExcel::updateExcel(list, binding({5, 6}, false));
    QCOMPARE(EditAllRibbonExcel::getExcelModel(list)->selectedIndexes, (QList<qint64>{5, 6}));
    EditAllRibbonExcel::reloadRibbonBindContent(list);
    QCOMPARE(shown(list, 0), QString("r5c0"));  // no header: output row 0
    // What is saved: the five stored keys only.
    const QString saved = list.getAllRibbonModel().last().data;
    // The comparison is on the text, so the order of the keys counts as well as their values. The
    // sheet contents must not turn up here.
    QCOMPARE(
        saved,
        QString(
            R"({"fileName":"t.csv","seletedIndexs":[5,6],"sheetName":"Sheet1","firstRowSelected":false,"md5":""})"));
  }

  void rowIndexFamily() {
    // The family hands out one shared object per key while somebody holds it, so the second get
    // for "board-1" sees row 5, and "board-2" starts at its own row 1.
    auto a = ExcelRowIndexVMFamily::get("board-1");
    a->setRowCount(12);
    a->updateIndex(5);
    QCOMPARE(ExcelRowIndexVMFamily::get("board-1")->state(), qint64(5));
    QCOMPARE(ExcelRowIndexVMFamily::get("board-2")->state(), qint64(1));
    a->setFirstRowSelected(false);
    // The state counts from 1. With a header, row 5 is output row 5, since output row 0 is the
    // title; without one, output rows start with data and row 5 becomes 4.
    QCOMPARE(a->getIndex(), qint64(4));
    // Drops the last holder of "board-1". The next get must build a new object with the defaults,
    // row 1 of 1 with a header, so a board opened later doesn't inherit an old row.
    a.reset();
    const auto again = ExcelRowIndexVMFamily::get("board-1");
    QCOMPARE(again->state(), qint64(1));
    QCOMPARE(again->rowCount(), qint64(1));
    QVERIFY(again->firstRowSelected());
    QVERIFY(!again->hasNext() && !again->hasPre());
  }

  // Binding column B (title T1, first data row r3c1) to existing elements:
  // the same kind and code binds in place, anything else is replaced by a
  // new element of the chosen kind with the old tag and top-left corner.
  void bindColumn_data() {
    QTest::addColumn<int>("element");  // 0 text, 1 barcode (code128), 2 QR
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QSizeF>("size");  // of a replacement, millimetres
    const qint64 qr = value(QrcodeEncodingType::qrcode), pdf = value(QrcodeEncodingType::pdf417);
    const qint64 c128 = value(BarcodeEncodingType::code128), ean = value(BarcodeEncodingType::ean13);
    QTest::newRow("text as text") << 0 << int(RibbonType::text) << qint64(-1) << true << QSizeF();
    QTest::newRow("barcode, same code") << 1 << int(RibbonType::barcode) << c128 << true << QSizeF();
    QTest::newRow("barcode, other code") << 1 << int(RibbonType::barcode) << ean << false << QSizeF(20, 10);
    QTest::newRow("barcode as QR") << 1 << int(RibbonType::qrcode) << qr << false << QSizeF(10, 10);
    QTest::newRow("barcode as PDF417") << 1 << int(RibbonType::qrcode) << pdf << false << QSizeF(15, 4.5);
    QTest::newRow("QR as QR") << 2 << int(RibbonType::qrcode) << qr << true << QSizeF();
    QTest::newRow("QR as PDF417") << 2 << int(RibbonType::qrcode) << pdf << false << QSizeF(15, 4.5);
  }
  void bindColumn() {
    QFETCH(int, element);
    QFETCH(int, type);
    QFETCH(qint64, code);
    QFETCH(bool, inPlace);
    QFETCH(QSizeF, size);
    // The starting sizes, 20 x 4 for the text, 30 x 12 for the barcode and 12 x 12 for the QR
    // code, differ from all the replacement sizes in the table. The size checks can thus tell an
    // element bound in place from a replaced one.
    BarcodeRibbonModel bar = makeBarcodeModel();
    bar.x = 6;
    bar.y = 7;
    bar.width = 30;
    bar.height = 12;
    bar.encodingType = value(BarcodeEncodingType::code128);
    QrRibbonModel qrm = makeQrModel();
    qrm.x = 6;
    qrm.y = 7;
    qrm.width = qrm.height = 12;
    const QList<EditRibbonBaseModel> elements{element == 0   ? boundText("", 0)
                                              : element == 1 ? wrap(bar, 0)
                                                             : wrap(qrm, 0)};
    BoundBoard board(elements, binding({3}, true));
    EditAllRibbon& list = board.list();
    // Taken before binding, because a replacement puts another element under tag 0 and the old
    // place can't be read afterwards.
    const EditRibbonLocationModel was = list.getTapRibbon(0)->location().originalLocationModel();
    const BindDataTypeModel choice{1, RibbonType(type), code, -1};
    EditAllRibbonExcel::bindExcelToRibbon(list, choice, 1, false, 0);
    // Looked up afresh after binding. In the replacing cases an element pointer from before would
    // refer to the one taken off the board.
    const RibbonElementPtr v = list.getTapRibbon(0);
    QVERIFY(v);
    QCOMPARE(int(v->typeEnum()), type);
    QVERIFY(EditAllRibbonExcel::checkBindTypeEqual(choice, *v));
    QCOMPARE(shown(list, 0), QString("r3c1"));
    QVERIFY(EditAllRibbonExcel::ribbonHasBindExcel(list, 0));
    const EditRibbonLocationModel now = v->location().originalLocationModel();
    QCOMPARE(QPointF(now.x, now.y), QPointF(was.x, was.y));
    if (inPlace) {
      QCOMPARE(QSizeF(now.width, now.height), QSizeF(was.width, was.height));
      // Two entries are the element and the spreadsheet element. A replacement that left the old
      // element behind would make three.
      QCOMPARE(typesOf(list).size(), 2);
    } else {
      QCOMPARE(QSizeF(now.width, now.height), size);
      QCOMPARE(typesOf(list).size(), 2);  // replaced, not added
    }
    const auto model = getRibbonModel(v->getRibbonModel());
    QString title, letters, file;
    if (const auto* t = model->getIf<TextRibbonModel>()) {
      std::tie(title, letters, file) = std::tuple(t->excelColumnName, t->excelColumnCoordinate, t->excelFileName);
      // The table offers text just for the element that already is one, so this branch is an
      // in-place binding and the font settings must survive it.
      QCOMPARE(t->fontSize, 4.5);  // style kept
      QVERIFY(t->isBold);
    } else if (const auto* b = model->getIf<BarcodeRibbonModel>()) {
      std::tie(title, letters, file) = std::tuple(b->excelColumnName, b->excelColumnCoordinate, b->excelFileName);
    } else {
      const auto& q = model->get<QrRibbonModel>();
      std::tie(title, letters, file) = std::tuple(q.excelColumnName, q.excelColumnCoordinate, q.excelFileName);
    }
    QCOMPARE(title, QString("T1"));
    QCOMPARE(letters, QString("B"));
    QCOMPARE(file, QString("t.csv"));
  }

  // Three text columns with titles on an empty label: rows of label and
  // text from the printable area's top-left, each text reaching the
  // label's right edge, each row lower by the previous text's height.
  void newColumnsStack() {
    BoundBoard board({}, binding({3}, true));
    EditAllRibbon& list = board.list();
    const QRectF label = list.getLabelBgRect();
    // Board rectangles are in dots and the models in millimetres. The left margin of 16 dots
    // appears below as x 2.0, so 24 dots at the top make the first row start at y 3.
    const QRectF printable(16, 24, label.width() - 32, label.height() - 48);
    QList<NewColumnCellModel> cells;
    for (int c = 0; c < 3; ++c) {
      NewColumnCellModel cell;
      cell.columnTitle = QStringLiteral("T%1").arg(c);
      cell.firstValue = QStringLiteral("r3c%1").arg(c);
      cell.colIndex = c;
      cell.columnNumber = c + 1;
      cell.bindDataTypeModel = BindDataTypeModel{c, RibbonType::text, -1, -1};
      cells << cell;
    }
    EditAllRibbonExcel::addExcelBoundElements(list, true, label, cells,
                                              {.eEffectivePrintingRect = printable, .needColName = true});
    // The spreadsheet element was there first, then each column adds its title and its text.
    // Column c therefore has its title at 1 + 2 * c and its text at 2 + 2 * c: for column 2 that
    // is 5 and 6.
    QCOMPARE(typesOf(list), (QList<qint64>{13, 1, 1, 1, 1, 1, 1}));
    const auto wrappers = list.getAllRibbonModel();
    double y = 24.0 / kBoardDotsPerMM;
    for (int c = 0; c < 3; ++c) {
      const auto title = getRibbonModel(wrappers[1 + 2 * c])->get<TextRibbonModel>();
      const auto text = getRibbonModel(wrappers[2 + 2 * c])->get<TextRibbonModel>();
      // Both parts are marked as preview, but just the title carries newExcelColName. That mark is
      // what tells a title label from the bound text beside it.
      QVERIFY(wrappers[1 + 2 * c].newExcelColName && wrappers[1 + 2 * c].newExcelPreview);
      QVERIFY(!wrappers[2 + 2 * c].newExcelColName && wrappers[2 + 2 * c].newExcelPreview);
      QCOMPARE(wrappers[2 + 2 * c].newExcelIndex, qint64(c));
      QCOMPARE(title.content, QStringLiteral("T%1:").arg(c));
      // A title label has no file name: it shows fixed text and must not change when the rows are
      // stepped.
      QCOMPARE(title.excelFileName, QString());
      QCOMPARE(title.x, 2.0);
      QVERIFY(qAbs(title.y - y) < 1e-6);
      QVERIFY(title.width > 0);
      QVERIFY(qAbs(text.x - (title.x + title.width)) < 1e-6);
      // The text runs to the edge of the label itself, not to the edge of the printable area,
      // which ends 16 dots earlier.
      QVERIFY(qAbs(text.x + text.width - label.width() / kBoardDotsPerMM) < 1e-6);
      QCOMPARE(text.content, QStringLiteral("r3c%1").arg(c));
      QCOMPARE(text.excelColumnCoordinate, QString(QChar('A' + c)));
      QCOMPARE(text.fontSize, 3.0);
      QVERIFY(text.height > 0);
      // The next row starts exactly where this text ends, with no gap, so an error in one height
      // would move all the rows after it.
      y += text.height;
    }
    QVERIFY(!list.recordProvider().hasUndo());
  }

  void barcodeWidthHasAFloor() {
    BoundBoard board({}, binding({3}, true));
    NewColumnCellModel cell;
    cell.firstValue = QStringLiteral("12");
    cell.bindDataTypeModel = BindDataTypeModel{0, RibbonType::barcode, value(BarcodeEncodingType::code128), -1};
    EditAllRibbonExcel::addExcelBoundElements(board.list(), false, board.list().getLabelBgRect(), {cell},
                                              {.rect = QRectF(1, 2, 5, 5)});
    const auto b = getRibbonModel(board.list().getAllRibbonModel().last())->get<BarcodeRibbonModel>();
    // The content measures less than 20, so the width of 20 checked next can't come from the text
    // and must be the lower limit. The 5 x 5 of the given rectangle isn't used as the size either;
    // only its corner is kept.
    QVERIFY(EditAllRibbonExcel::excelMeasureText("12", 21).width() < 20);
    QCOMPARE(QSizeF(b.width, b.height), QSizeF(20, 10));
    QCOMPARE(QPointF(b.x, b.y), QPointF(1, 2));
    QCOMPARE(b.style, qint64(2));
  }

  // Pending columns of a binding dialog: title labels toggled on and off,
  // a kind change replacing the element in the stack, all cleared at once.
  void pendingColumns() {
    BoundBoard board({boundText("", 0)}, binding({3}, true));
    EditAllRibbon& list = board.list();
    const QRectF label = list.getLabelBgRect();
    const QRectF printable(16, 8, label.width() - 32, label.height() - 16);
    QList<NewColumnCellModel> cells;
    for (int c = 0; c < 2; ++c) {
      NewColumnCellModel cell;
      cell.select = true;
      cell.columnTitle = QStringLiteral("T%1").arg(c);
      cell.firstValue = QStringLiteral("r3c%1").arg(c);
      cell.colIndex = c;
      cell.bindDataTypeModel = BindDataTypeModel{c, RibbonType::text, -1, -1};
      cells << cell;
    }
    // needColName is left out, so two texts are made and no titles. The returned tags are in
    // column order, which the next steps rely on.
    const QList<qint64> made =
        EditAllRibbonExcel::addExcelBoundElements(list, true, label, cells, {.eEffectivePrintingRect = printable});
    QCOMPARE(made.size(), 2);
    // Below the element that was there (y 2 + 4 mm).
    QCOMPARE(modelOf<TextRibbonModel>(list, made[0]).y, 6.0);
    // The cells have to carry the tags of their elements, since the later calls find the elements
    // of a column through them. The caller keeps this list up to date.
    for (int c = 0; c < 2; ++c) cells[c].newRibbonTags = {made[c]};
    auto xOf = [&](qint64 tag) { return list.getTapRibbon(tag)->location().originalLocationModel().x; };
    const double left = xOf(made[0]);
    QCOMPARE(left, 2.0);

    // The first call adds the titles and pushes each text right by the width of its title. The
    // same call with the title tags in the cells takes them off again and returns an empty list,
    // and the texts go back to `left`.
    const QList<qint64> labels = EditAllRibbonExcel::checkAddColNameRibbon(list, printable, label, cells);
    QCOMPARE(labels.size(), 2);
    QCOMPARE(EditAllRibbonExcel::getNewAddExcelColumnNameRibbon(list), labels);
    for (int c = 0; c < 2; ++c) {
      const auto title = modelOf<TextRibbonModel>(list, labels[c]);
      QCOMPARE(title.content, QStringLiteral("T%1:").arg(c));
      QVERIFY(qAbs(xOf(made[c]) - (left + title.width)) < 0.01);
      QCOMPARE(title.y, modelOf<TextRibbonModel>(list, made[c]).y);
      cells[c].newRibbonTags << labels[c];
    }
    QVERIFY(EditAllRibbonExcel::checkAddColNameRibbon(list, printable, label, cells).isEmpty());
    QVERIFY(EditAllRibbonExcel::getNewAddExcelColumnNameRibbon(list).isEmpty());
    for (int c = 0; c < 2; ++c) QCOMPARE(xOf(made[c]), left);

    // Column 0 as a QR code: same tag, the stack closes up without gaps.
    cells[0].newRibbonTags = {made[0]};
    cells[0].bindDataTypeModel = BindDataTypeModel{0, RibbonType::qrcode, value(QrcodeEncodingType::qrcode), -1};
    // The change is a coroutine, so it is driven here until it finishes. The element under the tag
    // and the places in the stack are looked up after that.
    driveTask(EditAllRibbonExcel::changeNewRibbonType(list, cells[0]));
    QCOMPARE(list.getTapRibbon(made[0])->typeEnum(), RibbonType::qrcode);
    QVERIFY(list.getTapRibbon(made[0])->baseModel().newExcelPreview);
    const auto qr = list.getTapRibbon(made[0])->location().originalLocationModel();
    const auto second = list.getTapRibbon(made[1])->location().originalLocationModel();
    // The QR code is 10 mm high, unlike the text it replaces, so the second column has to move to
    // the new lower edge at qr.y + 10.
    QCOMPARE(qr.height, 10.0);
    QVERIFY(qAbs(second.y - (qr.y + qr.height)) < 0.01);
    QCOMPARE(EditAllRibbonExcel::getExcelNewColNameRibbons(list).size(), 2);

    // Removes the pending elements in one go. The text that was there before and the spreadsheet
    // element stay, in their old order.
    EditAllRibbonExcel::clearNewAddExcelRibbon(list);
    QCOMPARE(typesOf(list), (QList<qint64>{1, 13}));
    QCOMPARE(shown(list, 0), QString("old"));
  }

  // Undo and redo put back the contents a step stored, which show the row
  // of that moment; the bound elements then show the bar's row again.
  void undoAndRedoKeepTheBarsRow() {
    BoundBoard board({boundText("A", 0)}, binding({3, 5, 7}, true));
    EditAllRibbon& list = board.list();
    // The bar starts at the first chosen row, 3. One click moves to the second, which is sheet row
    // 5.
    ExcelRowBar bar(list);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(shown(list, 0), QString("r5c0"));
    finishEdit(list);  // a step taken on the second row
    // The step must be stored before the next click. Otherwise it could take up the contents of
    // the third row, and the undo below would show "r7c0" without any refresh having happened.
    QVERIFY(advanceUntil([&] { return list.recordProvider().hasUndo(); }));
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(bar.counterText(), QString("3 / 3"));
    list.addNewRibbon({boundText("", 1, QStringLiteral("plain"))});  // a step taken on the third row
    QVERIFY(advanceUntil([&] { return list.recordProvider().currentIndex() == 2; }));
    // Undo first, then redo. The stored contents of the first step say "r5c0" while the bar stays
    // on row 3 of 3, so the element has to be set to "r7c0" again after the snapshot is back.
    for (const bool undo : {true, false}) {
      QVERIFY(undo ? list.applyUndo() : list.applyRedo());
      clock_->advance(60);  // the contents come back after the undo's own short wait
      QCOMPARE(bar.counterText(), QString("3 / 3"));
      QCOMPARE(shown(list, 0), QString("r7c0"));
    }
  }

  // A template saved while row 1, 2 or the last row was shown carries that
  // row's contents; reopened, its row index starts at row 1, and the board
  // shows row 1 too, as the print's first label does.
  void reopenShowsTheBarsRow_data() {
    QTest::addColumn<int>("savedRow");
    QTest::newRow("row 1") << 1;
    QTest::newRow("row 2") << 2;
    QTest::newRow("the last row") << 12;
  }
  void reopenShowsTheBarsRow() {
    QFETCH(int, savedRow);
    QList<qint64> twelve;
    // Rows 1 to 12 are chosen from a sheet of 14 rows, so row 13 stays out and the last row shown
    // isn't the last row of the sheet.
    for (qint64 r = 1; r <= 12; ++r) twelve << r;
    BoundBoard board({boundText("A", 0, QStringLiteral("r%1c0").arg(savedRow))}, binding(twelve, true, 14));
    EditAllRibbon& list = board.list();
    // Opening the board leaves the saved contents alone. It is building the bar that brings the
    // elements to row 1, and this must not mark the document as changed.
    QCOMPARE(shown(list, 0), QStringLiteral("r%1c0").arg(savedRow));
    ExcelRowBar bar(list);
    QCOMPARE(bar.counterText(), QString("1 / 12"));
    QCOMPARE(shown(list, 0), QString("r1c0"));
    QVERIFY(!list.recordProvider().isDirty());
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(bar.counterText(), QString("2 / 12"));
    QCOMPARE(shown(list, 0), QString("r2c0"));
  }

  // The bar with real clicks: arrows step and show the row, the counter
  // opens the go-to-row pop-up, which keeps its row within 1..count.
  void rowBarClicks() {
    QList<qint64> twelve;
    for (qint64 r = 1; r <= 12; ++r) twelve << r;
    BoundBoard board({boundText("A", 0)}, binding(twelve, true, 14));
    EditAllRibbon& list = board.list();
    ExcelRowBar bar(list);
    bar.resize(bar.sizeHint());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar, ::ztest::kWaitMs));
    QCOMPARE(bar.counterText(), QString("1 / 12"));
    // At row 1 there is nothing before it, so only the next arrow leads anywhere.
    QVERIFY(!bar.previousButton()->leads() && bar.nextButton()->leads());
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(bar.counterText(), QString("2 / 12"));
    QCOMPARE(shown(list, 0), QString("r2c0"));
    QVERIFY(bar.previousButton()->leads());

    struct Go {
      QString typed;  // "" presses OK without typing
      qint64 row;
    };
    // The entries depend on each other and on the click above: the first presses OK unchanged and
    // stays on 2. Then 40 is brought down to 12 and 0 up to 1. The last, 5, is the row the cancel
    // check below expects.
    for (const Go& go : QList<Go>{{"", 2}, {"40", 12}, {"0", 1}, {"5", 5}}) {
      QTest::mouseClick(bar.counter(), Qt::LeftButton);
      ExcelIndexDialog* dialog = bar.indexDialog();
      QVERIFY(dialog);
      QVERIFY(QTest::qWaitForWindowExposed(dialog, ::ztest::kWaitMs));
      if (!go.typed.isEmpty()) {
        QLineEdit* field = dialog->input()->qty()->field();
        // The field already holds the current row. Without selecting it first, the typed digits
        // would be added to it: 2 and then 40 could become 240.
        field->selectAll();
        QTest::keyClicks(field, go.typed);
        QTest::keyClick(field, Qt::Key_Return);
      }
      QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
      // The pop-up closes a little after the click, so the test waits for it to be gone before it
      // reads the counter and opens the next one.
      QTRY_VERIFY(!bar.indexDialog());
      QCOMPARE(bar.counterText(), QStringLiteral("%1 / 12").arg(go.row));
      QCOMPARE(shown(list, 0), QStringLiteral("r%1c0").arg(go.row));
    }
    // Cancel changes nothing; the plus face steps by one.
    QTest::mouseClick(bar.counter(), Qt::LeftButton);
    QVERIFY(bar.indexDialog());
    // The pop-up opens at row 5 and one step makes 6. That choice belongs to the pop-up until OK
    // is pressed, so after Cancel the bar still says 5.
    bar.indexDialog()->input()->qty()->plus();
    QCOMPARE(bar.indexDialog()->chosen(), qint64(6));
    QTest::mouseClick(bar.indexDialog()->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!bar.indexDialog());
    QCOMPARE(bar.counterText(), QString("5 / 12"));

    // ZANTRO_SCREENSHOT_DIR names a folder for a picture of the bar.
    if (qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR")) {
      // Runs only when the variable is set. The folder is made if needed, and the picture shows
      // the bar at row 5 of 12.
      const QString dir = qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR");
      QVERIFY(QDir().mkpath(dir));
      QVERIFY(bar.grab().save(dir + "/row_bar.png"));
    }
    // Unbound: the bar folds away.
    EditAllRibbonExcel::unBindExcel(list);
    // The bar reacts to the unbinding by itself. Its size hint becomes zero and the counter is
    // empty, not "0 / 0".
    QCOMPARE(bar.sizeHint(), QSize(0, 0));
    QCOMPARE(bar.counterText(), QString());
  }

 private:
  // Held by pointer so that cleanup can end the clock before it resets the global scope, and init
  // can start a new one for the next case.
  std::unique_ptr<VirtualClock> clock_;
};

// Registers the class with the shared test runner. The .moc file included after it is needed
// because a class with Q_OBJECT is declared in this source file and not in a header.
ZANTRO_TEST(ExcelBindingTest)
#include "test_excel_binding.moc"
