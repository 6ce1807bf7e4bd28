// The xlsx and comma-separated readers on workbooks written in the test:
// cell types, dates by number format, row limits, and hostile archives.
#include "platform/spreadsheet/csv_reader.h"
#include "platform/spreadsheet/xlsx_reader.h"
#include "platform/spreadsheet/xml_scan.h"
#include "support/test_registry.h"
#include "support/xlsx_fixture.h"
#include "support/zip_fixture.h"

#include "app/pages/edit/excel/excel_tool.h"

#include <xlsxwriter.h>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace ps = platform::spreadsheet;

namespace {

// Runs a whole row through ExcelTool::cellText, so the tests compare the text the opening tool
// would show. The cell's kind is lost on the way; a test that cares about it must look at the cell
// itself.
QStringList texts(const QList<ps::SheetCell>& row) {
  QStringList out;
  for (const auto& c : row) out << ExcelTool::cellText(c);
  return out;
}

// The text goes into the XML as it stands, without escaping. Callers pass markup that is already
// escaped, and scanStaysLinear uses this to send "&amp;" references to the scanner.
QByteArray inlineCell(const QByteArray& ref, const QByteArray& text) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// The workbook the binding tests also use: shared, inline, rich and formula
// texts, numbers, dates and times by style, booleans, a sheet without cells.
ztest::XlsxBookXml pricesBook() {
  ztest::XlsxBookXml book;
  // Cells point into this list by position: 0 is "Item", 1 is used by no cell, 2 is rich text. Its
  // runs "Gr" and "een" must join to "Green", and the phonetic reading beside them must stay out
  // of the text.
  book.sharedItems =
      "<si><t>Item</t></si><si><t>unused</t></si>"
      "<si><r><rPr><b/></rPr><t>Gr</t></r><r><t>een</t></r><rPh sb=\"0\" eb=\"1\"><t>グ</t></rPh>"
      "<phoneticPr fontId=\"0\"/></si>";
  // A cell's s attribute is a position in this list. s="1" picks format 14, a date, and s="2"
  // picks format 21, a time of day; a cell without s is a plain number.
  book.cellXfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"21\"/>";
  // No row of Prices has a cell in column B, so the expected rows carry an empty text at index 1.
  // Changing a value here means changing workbookCells and opensIntoBindingModel_data as well.
  book.sheets = {
      {QStringLiteral("Prices"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>" + inlineCell("C1", "Qty") +
                                     "<c r=\"D1\" t=\"str\"><f>\"When\"</f><v>When</v></c></row>"
                                     "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"C2\"><v>3</v></c><c r=\"D2\" "
                                     "s=\"1\"><v>45292</v></c></row>"
                                     "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"C3\"><v>1.5</v></c><c "
                                     "r=\"D3\" s=\"2\"><v>0.75</v></c></row>"},
      {QStringLiteral("Blank"), ""},
      {QStringLiteral("Dates"), "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>61</v></c></row>"},
  };
  return book;
}

// Row r holds the number r in A and shared string r % 7 in B, so the workbook also needs
// sevenStrings() as its shared items. Row 2001 gives 2001 - 285 * 7 = 6 and reads as "2001", "s6".
QByteArray manyRows(int count) {
  QByteArray rows;
  for (int r = 1; r <= count; ++r)
    rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
            QByteArray::number(r) + "</v></c><c r=\"B" + QByteArray::number(r) + "\" t=\"s\"><v>" +
            QByteArray::number(r % 7) + "</v></c></row>";
  return rows;
}

// The strings s0 to s6, one for each remainder that manyRows can produce.
QByteArray sevenStrings() {
  QByteArray items;
  for (int i = 0; i < 7; ++i) items += "<si><t>s" + QByteArray::number(i) + "</t></si>";
  return items;
}

// A workbook the test expects to read: its value; else the reason goes to
// the log and reading the value fails the test.
ps::XlsxWorkbook readOk(const ps::SheetResult<ps::XlsxWorkbook>& read) {
  // The workbook comes back by value, so callers can pass the temporary result of readXlsx
  // straight in and keep what they get.
  if (!read) qWarning("the workbook did not read: %s", qPrintable(failureText(read.failure())));
  return read.value();
}

// The kind and text of a refusal; no kind and "<no error>" for a workbook that reads.
std::pair<std::optional<ps::SpreadsheetFailure>, QString> refusal(const ps::SheetResult<ps::XlsxWorkbook>& read) {
  // Kind and text travel as one pair, so hostileWorkbooks can compare the refusal from memory with
  // the refusal from a file in a single step.
  if (read) return {std::nullopt, QStringLiteral("<no error>")};
  return {read.kind(), failureText(read.failure())};
}

}  // namespace

// Qt Test runs each private slot as a test. Where a slot x has a partner x_data, the partner fills
// a table first and x runs once per row, taking its columns by name with QFETCH. Q_OBJECT in a
// .cpp file needs the moc output included after the class, as the last line does.
class SpreadsheetReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void workbookCells() {
    const QByteArray image = ztest::xlsxImage(pricesBook());
    QVERIFY(!image.isEmpty());
    const ps::XlsxWorkbook book = readOk(ps::readXlsx(image));
    QCOMPARE(book.sheets.size(), 3);
    QCOMPARE(book.sheets[0].name, QString("Prices"));
    // The reader keeps a sheet without rows. Leaving it out is the opening tool's work, which
    // opensIntoBindingModel checks.
    QVERIFY(book.sheets[1].rows.isEmpty());
    QCOMPARE(book.sheets[2].name, QString("Dates"));
    const auto& rows = book.sheets[0].rows;
    QCOMPARE(rows.size(), 3);
    // B1 has no cell and is filled with an empty text. D1 holds a formula, and what is read is its
    // stored result.
    QCOMPARE(texts(rows[0]), (QStringList{"Item", "", "Qty", "When"}));
    // Shared string 2 gives "Green", and day 45292 under the date style is 1 January 2024.
    QCOMPARE(texts(rows[1]), (QStringList{"Green", "", "3", "2024-01-01T00:00:00.000Z"}));
    // The boolean 1 reads as "true", and 0.75 of a day under the time style is 0.75 * 24 = 18
    // hours.
    QCOMPARE(texts(rows[2]), (QStringList{"true", "", "1.5", "18:00:00"}));
    // The text "3" would look the same for a string cell, so the kind is checked apart from the
    // text.
    QCOMPARE(rows[1][2].kind, ps::SheetCell::Kind::integer);
    // Day 61 is 1 March 1900, because the numbering counts a 29 February 1900 that never was;
    // plain day counting from 1 January would give 2 March.
    QCOMPARE(texts(book.sheets[2].rows[0]), QStringList{"1900-03-01T00:00:00.000Z"});
  }

  // A second writer: libxlsxwriter's shared strings, number formats and
  // date cells must read the same way.
  void libxlsxwriterWorkbook() {
    QTemporaryDir dir;
    // The C library takes an 8-bit path, so the name is converted to the encoding the file system
    // uses.
    const QByteArray path = QFile::encodeName(dir.filePath("w.xlsx"));
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_worksheet* first = workbook_add_worksheet(wb, "Stock");
    workbook_add_worksheet(wb, "Empty");
    lxw_format* date = workbook_add_format(wb);
    // These custom formats make the reader judge by the letters of the format code. The last one
    // has date letters, but only inside quotes, so its cell must stay a number.
    format_set_num_format(date, "yyyy-mm-dd hh:mm");
    lxw_format* time = workbook_add_format(wb);
    format_set_num_format(time, "[h]:mm:ss");
    lxw_format* quoted = workbook_add_format(wb);
    format_set_num_format(quoted, "\"day\" 0.00");
    worksheet_write_string(first, 0, 0, "Name", nullptr);
    worksheet_write_string(first, 0, 3, "Price", nullptr);
    worksheet_write_string(first, 1, 0, "Tea & \"Co\"", nullptr);
    // Half a day past 45292 is noon on 1 January 2024; the 0.5 in the next cell has the
    // elapsed-time format and must read as a bare time.
    worksheet_write_number(first, 1, 1, 45292.5, date);
    worksheet_write_number(first, 1, 2, 0.5, time);
    worksheet_write_number(first, 1, 3, 2.0, quoted);
    worksheet_write_boolean(first, 1, 4, 0, nullptr);
    // The last argument is the result stored beside the formula. The reader is expected to return
    // that 2.
    worksheet_write_formula_num(first, 1, 5, "=1+1", nullptr, 2);
    // Rows count from zero here, so this is the fifth row. The two rows before it are never
    // written and must still appear in the sheet.
    worksheet_write_number(first, 4, 0, -0.1, nullptr);
    // Closing writes the file and frees the workbook, so it has to come before the file is opened
    // below, and wb must not be used after it.
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    QFile file(dir.filePath("w.xlsx"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ps::XlsxWorkbook book = readOk(ps::readXlsx(file.readAll()));
    QCOMPARE(book.sheets.size(), 2);
    const auto& rows = book.sheets[0].rows;
    QCOMPARE(rows.size(), 5);
    // The second row reaches column F, so the other rows are filled up to six cells with empty
    // texts.
    QCOMPARE(texts(rows[0]), (QStringList{"Name", "", "", "Price", "", ""}));
    QCOMPARE(texts(rows[1]), (QStringList{"Tea & \"Co\"", "2024-01-01T12:00:00.000Z", "12:00:00", "2", "false", "2"}));
    // A row that the file does not hold comes back as a full-width row of empty texts, so row
    // positions in the list match those in the sheet.
    QCOMPARE(texts(rows[2]), (QStringList{"", "", "", "", "", ""}));
    QCOMPARE(texts(rows[4])[0], QString("-0.1"));
  }

  void dates_data() {
    QTest::addColumn<QByteArray>("format");  // a custom code, or a built-in id as "#n"
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("expected");
    QTest::newRow("built-in date") << QByteArray("#14") << QByteArray("45292") << false << "2024-01-01T00:00:00.000Z";
    QTest::newRow("built-in date-time") << QByteArray("#22") << QByteArray("45292.25") << false
                                        << "2024-01-01T06:00:00.000Z";
    // A time format drops the whole day and keeps the fraction: 1.5 gives 12:00:00.
    QTest::newRow("built-in time") << QByteArray("#20") << QByteArray("1.5") << false << "12:00:00";
    QTest::newRow("built-in number") << QByteArray("#2") << QByteArray("45292") << false << "45292";
    // Days 59, 60 and 61 cover the false leap day of 1900. Day 59 is 28 February, day 60 stands
    // for the missing 29 February and falls back to the 28th, and day 61 is 1 March.
    QTest::newRow("before leap day") << QByteArray("#14") << QByteArray("59") << false << "1900-02-28T00:00:00.000Z";
    QTest::newRow("missing leap day") << QByteArray("#14") << QByteArray("60") << false << "1900-02-28T00:00:00.000Z";
    QTest::newRow("after leap day") << QByteArray("#14") << QByteArray("61") << false << "1900-03-01T00:00:00.000Z";
    QTest::newRow("first day") << QByteArray("#14") << QByteArray("1") << false << "1900-01-01T00:00:00.000Z";
    // In the 1904 system day 0 is a real date. The two systems lie 1462 days apart, so the next
    // row's 43830 is the same day as 45292 elsewhere: 43830 + 1462 = 45292.
    QTest::newRow("1904 base") << QByteArray("#14") << QByteArray("0") << true << "1904-01-01T00:00:00.000Z";
    QTest::newRow("1904 later") << QByteArray("#14") << QByteArray("43830") << true << "2024-01-01T00:00:00.000Z";
    QTest::newRow("custom date") << QByteArray("yyyy/mm/dd") << QByteArray("45292") << false
                                 << "2024-01-01T00:00:00.000Z";
    // The value is one second as a part of a day, 1 / 86400. The result has no milliseconds,
    // although the format asks for them.
    QTest::newRow("custom milliseconds") << QByteArray("hh:mm:ss.000") << QByteArray("0.0000115740740740741") << false
                                         << "00:00:01";
    // The letter m means month here and minutes in the "h:mm" rows. With no hour or second in the
    // code, "mmm" must make the cell a date.
    QTest::newRow("month only") << QByteArray("mmm") << QByteArray("45292") << false << "2024-01-01T00:00:00.000Z";
    // The output is a 24-hour time whatever the format shows, so 0.75 is 18:00:00 and not 6:00 PM.
    QTest::newRow("am/pm time") << QByteArray("h:mm AM/PM") << QByteArray("0.75") << false << "18:00:00";
    QTest::newRow("elapsed hours") << QByteArray("[h]:mm") << QByteArray("0.25") << false << "06:00:00";
    // The format is pasted into an XML attribute, so its quotes are written as references. The d,
    // y and s inside them are literal text and must not turn the 3 into a date.
    QTest::newRow("letters in quotes") << QByteArray("&quot;days&quot; 0") << QByteArray("3") << false << "3";
    // The d in [Red] belongs to a colour and must be passed over, while [h] in the row above is a
    // real time code. Skipping every bracket would break one of the two rows.
    QTest::newRow("letters in brackets") << QByteArray("[Red]0.00") << QByteArray("3.25") << false << "3.25";
    // In the file the code reads 0\d; the backslash makes the d a literal letter.
    QTest::newRow("escaped letter") << QByteArray("0\\d") << QByteArray("3") << false << "3";
    // A negative day has no date in this numbering, so the cell keeps its number instead of
    // failing the workbook.
    QTest::newRow("date out of range") << QByteArray("#14") << QByteArray("-5") << false << "-5";
    // The "d:" prefix is this table's own mark for a cell of type d, which holds an ISO date as
    // text. dates() strips it before writing the cell.
    QTest::newRow("iso date cell") << QByteArray("#14") << QByteArray("d:2024-02-03T04:05:06Z") << false
                                   << "2024-02-03T04:05:06.000Z";
    // The fraction written in the file is kept: "2.0" stays "2.0", while "45292" in the built-in
    // number row has none and gains none.
    QTest::newRow("whole decimal") << QByteArray("#0") << QByteArray("2.0") << false << "2.0";
    QTest::newRow("exponent") << QByteArray("#0") << QByteArray("1E-3") << false << "0.001";
  }
  void dates() {
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, value);
    QFETCH(bool, date1904);
    QFETCH(QString, expected);
    ztest::XlsxBookXml book;
    book.date1904 = date1904;
    // A "#n" format needs only the id, because the reader must know built-in formats without a
    // definition in the file.
    if (format.startsWith('#')) {
      book.cellXfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"" + format.mid(1) + "\"/>";
    } else {
      // A custom format must be declared under an id of its own. 170 lies above the ids below 164,
      // which are reserved for built-in formats.
      book.numFmts = "<numFmt numFmtId=\"170\" formatCode=\"" + format + "\"/>";
      book.cellXfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"170\"/>";
    }
    const bool iso = value.startsWith("d:");
    // The cell uses s="1", the second entry in both branches above. Neither row nor cell names its
    // position, so the value lands at the first row and column.
    book.sheets = {{QStringLiteral("S"), "<row><c s=\"1\"" + QByteArray(iso ? " t=\"d\"" : "") + "><v>" +
                                             (iso ? value.mid(2) : value) + "</v></c></row>"}};
    // The sheet is copied out, since the workbook is a temporary that is gone at the end of this
    // statement. A reference here would dangle.
    const auto sheet = readOk(ps::readXlsx(ztest::xlsxImage(book))).sheets.at(0);
    QCOMPARE(ExcelTool::cellText(sheet.rows.at(0).at(0)), expected);
  }

  void rowsAndColumns_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QList<QStringList>>("expected");
    // D1 has no value but still counts towards the width, so the row is four cells wide; B1 is
    // missing altogether and is filled in.
    QTest::newRow("empty B and D")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"><v>3</v></c><c r=\"D1\"/></row>")
        << QList<QStringList>{{"1", "", "3", ""}};
    // Row 2 is absent and comes back blank. The width is that of the widest row, two cells, so A3
    // and B1 are filled as well.
    QTest::newRow("row gap")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"3\"><c r=\"B3\"><v>2</v></c></row>")
        << QList<QStringList>{{"1", ""}, {"", ""}, {"", "2"}};
    // A cell without a reference takes the column after its neighbour, so the 2 follows B1 into C.
    // A row without a number follows the row before and starts again at column A.
    QTest::newRow("cells without r")
        << QByteArray("<row><c r=\"B1\"><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>")
        << QList<QStringList>{{"", "1", "2"}, {"3", "", ""}};
    // Escapes are decoded in one pass. _x000D_ becomes a carriage return and _x005F_ an
    // underscore, which leaves "_x0041_" as plain text; a second pass would wrongly turn it into
    // "A". The last cell has a formula without a stored result and reads as empty.
    QTest::newRow("error and escapes") << QByteArray("<row><c t=\"e\"><v>#DIV/0!</v></c>") +
                                              inlineCell("B1", "a_x000D_b_x005F_x0041_") +
                                              "<c t=\"str\"><f>X</f></c></row>"
                                       << QList<QStringList>{{"#DIV/0!", "a\rb_x0041_", ""}};
  }
  void rowsAndColumns() {
    QFETCH(QByteArray, rows);
    QFETCH(QList<QStringList>, expected);
    ztest::XlsxBookXml book;
    book.sheets = {{QStringLiteral("S"), rows}};
    const auto sheet = readOk(ps::readXlsx(ztest::xlsxImage(book))).sheets.at(0);
    QList<QStringList> got;
    for (const auto& r : sheet.rows) got << texts(r);
    QCOMPARE(got, expected);
  }

  // Rows past the limit are never inflated.
  void stopsAfterTheLastKeptRow() {
    ztest::XlsxBookXml book;
    book.sharedItems = sevenStrings();
    book.sheets = {{QStringLiteral("Big"), manyRows(5000)}};
    // The parts are kept before zipping so that the sheet's plain size can be measured against
    // what the reader inflates.
    const ztest::ZipParts parts = ztest::xlsxParts(book);
    // The workbook has one sheet, so the loop leaves that sheet's size here.
    qint64 sheetBytes = 0;
    for (const auto& p : parts)
      if (p.first.startsWith("xl/worksheets/")) sheetBytes = p.second.size();
    const ps::XlsxWorkbook read = readOk(ps::readXlsx(ztest::libzipImage(parts)));
    QCOMPARE(read.sheets[0].rows.size(), 2001);
    QCOMPARE(texts(read.sheets[0].rows.last()), (QStringList{"2001", "s6"}));
    qInfo() << "sheet part" << sheetBytes << "bytes, inflated" << read.bytesInflated << "bytes in all";
    // The kept 2001 of 5000 rows are about two fifths of the sheet. The bound of three quarters
    // leaves room for the other parts and for reading ahead, but not for inflating the whole
    // sheet.
    QVERIFY(read.bytesInflated < sheetBytes * 3 / 4);
  }

  // The forms XML allows in a sheet part, read the same way as the plain
  // form: references, CDATA, comments, instructions, prefixes, quotes of
  // either kind, '>' inside a value, line ends, and another encoding.
  void sheetXmlForms_data() {
    QTest::addColumn<QByteArray>("sheet");  // the whole sheet part
    QTest::addColumn<QStringList>("row");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Covers the five named references and character references in hex and decimal: &#x41; is A,
    // &#66; is B and &#233; is é.
    QTest::newRow("references")
        << head + "<worksheet xmlns=\"" + ns +
               "\"><sheetData><row r=\"1\">"
               "<c r=\"A1\" t=\"str\"><v>a &amp; b &lt;&#x41;&#66;&gt; &quot;&apos;</v></c>"
               "<c r=\"B1\" t=\"inlineStr\"><is><t>caf&#233; \xE2\x82\xAC</t></is></c></row></sheetData></worksheet>"
        << QStringList{"a & b <AB> \"'", "café €"};
    // The row inside the comment must not be seen, or the sheet would no longer have exactly one
    // row. Within CDATA the < and & are plain text and are not decoded.
    QTest::newRow("cdata, comments, instructions")
        << head + "<!-- first --><worksheet xmlns=\"" + ns +
               "\"><?pi x?><sheetData><!-- <row r=\"9\"> -->"
               "<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[<x> & y]]></v></c><c r=\"B1\"><!--n--><v>4</v></c></row>"
               "</sheetData></worksheet><!-- last -->"
        << QStringList{"<x> & y", "4"};
    // The elements must be known by their namespace or local name, not by the bare tag text. The
    // '>' inside x:note must not end the tag, and spaces around '=' and before '>' are allowed.
    QTest::newRow("prefixes and quotes")
        << head + "<x:worksheet xmlns:x=\"" + ns +
               "\"><x:sheetData><x:row r='1' x:spans=\"1:2\">"
               "<x:c r='A1' t='str' x:note=\"a>b\"><x:v>one</x:v></x:c><x:c r = \"B1\" ><x:v >2.5</x:v ></x:c>"
               "<x:c r=\"C1\"/></x:row></x:sheetData></x:worksheet>"
        << QStringList{"one", "2.5", ""};
    // XML turns both a carriage return with line feed and a lone carriage return into one line
    // feed before the text is used, so "a\r\nb\rc" reads as "a\nb\nc".
    QTest::newRow("line ends") << head + "<worksheet xmlns=\"" + ns +
                                      "\">\r\n<sheetData>\r\n<row r=\"1\">"
                                      "<c r=\"A1\" t=\"str\"><v>a\r\nb\rc</v></c></row>\r\n</sheetData></worksheet>\r\n"
                               << QStringList{"a\nb\nc"};
    const QString utf16 = QStringLiteral(
                              "<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet xmlns=\"%1\"><sheetData>"
                              "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>Grüße</v></c></row></sheetData></worksheet>")
                              .arg(QString::fromLatin1(ns));
    // FF FE marks little-endian UTF-16. The units appended next are in the host's byte order, so
    // mark and text agree on a little-endian host. Each unit is two bytes, hence size() * 2.
    QByteArray utf16Bytes("\xFF\xFE", 2);
    utf16Bytes.append(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    QTest::newRow("UTF-16") << utf16Bytes << QStringList{"Grüße"};
  }
  void sheetXmlForms() {
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, row);
    ztest::XlsxBookXml b;
    b.sheets = {{QStringLiteral("S"), ""}};
    // The extra part takes the place of the generated sheet of the same name. That way the reader
    // gets the case's own declaration, prefixes and encoding.
    b.extra = {{QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
    const ps::XlsxWorkbook book = readOk(ps::readXlsx(ztest::xlsxImage(b)));
    QCOMPARE(book.sheets.size(), 1);
    QCOMPARE(book.sheets[0].rows.size(), 1);
    QCOMPARE(texts(book.sheets[0].rows[0]), row);
  }

  void hostileWorkbooks_data() {
    QTest::addColumn<QByteArray>("image");
    // 0 means the default limits; only the inflation case sets its own cap.
    QTest::addColumn<qint64>("partCap");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<ps::SpreadsheetFailure>("kind");
    using K = ps::SpreadsheetFailure;
    // Builds a one-sheet workbook from raw row markup, which may be malformed on purpose. With
    // shared left empty, a cell of type s has no table to look in, which "no shared strings"
    // relies on.
    auto book = [](const QByteArray& rows, const QByteArray& shared = {}) {
      ztest::XlsxBookXml b;
      b.sheets = {{QStringLiteral("S"), rows}};
      b.sharedItems = shared;
      return b;
    };
    // The bytes begin with the mark of a ZIP entry, so checking the first four bytes is not enough
    // to accept a file.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 but nothing else") << qint64(0) << "not a ZIP file"
                               << K::notZip;
    QTest::newRow("no workbook") << ztest::libzipImage({{"[Content_Types].xml", "<Types/>"}}) << qint64(0)
                                 << "part missing: xl/workbook.xml" << K::partMissing;
    QTest::newRow("broken xml") << ztest::xlsxImage(book("<row><c><v>1</v></row>")) << qint64(0)
                                << "XML error in xl/worksheets/sheet1.xml line 1" << K::xmlError;
    // Expanded, &b; would be ten times ten letters, and more levels would multiply further. The
    // reader must stop at the DTD itself, before any entity matters.
    QTest::newRow("dtd") << ztest::xlsxImage([&] {
      auto b = book("<row><c t=\"s\"><v>0</v></c></row>", "<si><t>x</t></si>");
      b.extra = {{"xl/sharedStrings.xml",
                  "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">"
                  "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><sst><si><t>&b;</t></si></sst>"}};
      return b;
    }()) << qint64(0) << "xl/sharedStrings.xml: a DTD is not allowed"
                         << K::dtdRefused;
    // XFE is 24 * 676 + 6 * 26 + 5 = 16385, one past XFD at 16384.
    QTest::newRow("column past XFD") << ztest::xlsxImage(book("<row><c r=\"XFE1\"><v>1</v></c></row>")) << qint64(0)
                                     << "column 16385 lies beyond the last column XFD" << K::columnPastLast;
    // The file holds one cell and an empty row, but a filled sheet would be 16384 columns by 2001
    // rows, over 32 million cells. The cap has to be tested before the blanks are made.
    QTest::newRow("huge dimension") << ztest::xlsxImage(
                                           book("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row><row r=\"2001\"/>"))
                                    << qint64(0) << "more than 250000 cells" << K::tooManyCells;
    // The number does not fit into 64 bits, so an overflow must be noticed and not wrap round to
    // some valid row.
    QTest::newRow("huge row number") << ztest::xlsxImage(book("<row r=\"99999999999999999999\"/>")) << qint64(0)
                                     << "bad row number" << K::badRowNumber;
    QTest::newRow("tags crossed") << ztest::xlsxImage(book("<row><c><v>1</c></v></row>")) << qint64(0)
                                  << "opening and ending tag mismatch" << K::xmlError;
    // XML itself declares only amp, lt, gt, quot and apos; with DTDs refused, no part can add
    // another name.
    QTest::newRow("undeclared entity") << ztest::xlsxImage(book("<row><c t=\"str\"><v>&bogus;</v></c></row>"))
                                       << qint64(0) << "entity 'bogus' not declared" << K::xmlError;
    // The whole part is replaced, since the fixture's own frame would otherwise supply closing
    // tags after the cut.
    QTest::newRow("cut short") << ztest::libzipImage(ztest::xlsxParts([&] {
      auto b = book("");
      b.extra = {{"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v>"}};
      return b;
    }())) << qint64(0) << "premature end of document"
                               << K::xmlError;
    // Nesting a million deep: refused, not a stack overflow.
    QTest::newRow("deep nesting") << ztest::xlsxImage(book(QByteArray("<a>").repeated(1000000))) << qint64(0)
                                  << "nested too deeply" << K::xmlError;
    // 5000 letters are past the cap of 4096 bytes. Elements and attributes each get a row, because
    // both kinds of name must be held to the cap.
    QTest::newRow("element name past its cap")
        << ztest::xlsxImage(book("<row><c><v>1</v><" + QByteArray(5000, 'n') + "/></c></row>")) << qint64(0)
        << "name longer than 4096 bytes" << K::xmlError;
    QTest::newRow("attribute name past its cap")
        << ztest::xlsxImage(book("<row><c " + QByteArray(5000, 'n') + "=\"1\"><v>1</v></c></row>")) << qint64(0)
        << "name longer than 4096 bytes" << K::xmlError;
    // Attributes a0 to a99 are all different, then a7 comes again. The repeat has to be found in a
    // long list as well as in the short one of the next row.
    QTest::newRow("attribute twice after many") << ztest::xlsxImage(book([] {
      QByteArray attrs;
      for (int i = 0; i < 100; ++i) attrs += " a" + QByteArray::number(i) + "=\"\"";
      return "<row><c" + attrs + " a7=\"x\"><v>1</v></c></row>";
    }())) << qint64(0) << "attribute a7 given twice"
                                                << K::xmlError;
    QTest::newRow("attribute twice among few") << ztest::xlsxImage(book("<row><c r=\"A1\" r=\"A1\"><v>1</v></c></row>"))
                                               << qint64(0) << "attribute r given twice" << K::xmlError;
    // The tag for A1 never gets its '>', so the scanner meets '<' while it is still inside the
    // tag.
    QTest::newRow("tag broken off") << ztest::xlsxImage(book("<row><c r=\"A1\" <v>1</v></c></row>")) << qint64(0)
                                    << "in a tag" << K::xmlError;
    // Row numbers must rise through the sheet. The reader passes over the part once and stops at
    // the row limit, so it refuses to go back from row 5 to row 2.
    QTest::newRow("rows backwards") << ztest::xlsxImage(book("<row r=\"5\"/><row r=\"2\"/>")) << qint64(0)
                                    << "row 2 comes after row 5" << K::rowOutOfOrder;
    // The index equals the cap and is already refused. The kind differs from that of the next row,
    // where index 3 is allowed but the table holds only string 0.
    QTest::newRow("string index cap") << ztest::xlsxImage(book("<row><c t=\"s\"><v>2000000</v></c></row>", "<si/>"))
                                      << qint64(0) << "passes the cap of 2000000" << K::sharedIndexPastCap;
    QTest::newRow("string missing") << ztest::xlsxImage(book("<row><c t=\"s\"><v>3</v></c></row>", "<si/>"))
                                    << qint64(0) << "string 3 is missing" << K::sharedStringMissing;
    QTest::newRow("no shared strings") << ztest::xlsxImage(book("<row><c t=\"s\"><v>0</v></c></row>")) << qint64(0)
                                       << "part missing: shared strings" << K::partMissing;
    // A bomb: a sheet that inflates a thousandfold.
    QTest::newRow("inflation cap") << ztest::xlsxImage(book("<row><c><v>1</v></c></row>" + QByteArray(4 << 20, ' ')))
                                   << qint64(1 << 20) << "part xl/worksheets/sheet1.xml is larger than 1048576 bytes"
                                   << K::partTooLarge;
    // More entries than the cap: refused once the directory is read; the
    // archive opened for it is closed again (LeakSanitizer would fail the run).
    ztest::XlsxBookXml crowded = book("<row><c><v>1</v></c></row>");
    // 10001 empty entries pass the cap of 10000 by themselves, whatever number of parts the
    // workbook adds.
    for (int i = 0; i < 10001; ++i) crowded.extra.append({QStringLiteral("pad/%1").arg(i), QByteArray()});
    QTest::newRow("too many entries") << ztest::xlsxImage(crowded) << qint64(0) << "more than 10000 entries"
                                      << K::tooManyEntries;
    // A stored sheet whose bytes changed after its checksum was written.
    QByteArray damaged =
        ztest::libzipImage(ztest::xlsxParts(book("<row><c><v>1</v></c></row>")), {"xl/worksheets/sheet1.xml"});
    // The sheet is stored without compression, so its text can be found in the image. The new text
    // has the same length, which keeps sizes and offsets right and leaves the checksum as the only
    // mismatch.
    damaged.replace("<v>1</v>", "<v>2</v>");
    QTest::newRow("checksum") << damaged << qint64(0) << "damaged part xl/worksheets/sheet1.xml" << K::partDamaged;
  }
  void hostileWorkbooks() {
    QFETCH(QByteArray, image);
    QFETCH(qint64, partCap);
    QFETCH(QString, reason);
    QFETCH(ps::SpreadsheetFailure, kind);
    ps::XlsxLimits limits;
    if (partCap) limits.maxPartBytes = partCap;
    const auto refused = refusal(ps::readXlsx(image, limits));
    // The column holds only the telling part of the message, so this looks for it inside the full
    // text; the kind is compared exactly.
    QVERIFY2(refused.second.contains(reason), qPrintable(refused.second));
    QCOMPARE(refused.first, std::optional(kind));
    // The same from a file, as workbooks are opened.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("hostile.xlsx")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(image) == image.size());
    // Closing flushes the bytes to disk, so the reader below sees the complete file.
    file.close();
    // Reading from a file must give the same kind and the same full text as reading from memory.
    QCOMPARE(refusal(ps::readXlsxFile(file.fileName(), limits)), refused);
  }

  // Each case at a base count and at ten times it: the scanner's work (the
  // bytes its loops and searches pass, the names it compares) may grow at
  // most twelvefold, so nothing a part holds makes reading it quadratic.
  // A sheet of 16 KB once froze the window for minutes this way.
  void scanStaysLinear_data() {
    // The shape is the case number in sheetOf's switch, with 5 handled by its default branch. A
    // new row needs a new case there and the right expected text in workOf.
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("count");
    QTest::newRow("references in one cell") << 0 << 4000;
    QTest::newRow("references before a line end") << 1 << 4000;
    QTest::newRow("attributes on one cell") << 2 << 4000;
    QTest::newRow("one long attribute value") << 3 << 4000;
    QTest::newRow("one long element name") << 4 << 4000;
    QTest::newRow("one long text") << 5 << 4000;
  }
  void scanStaysLinear() {
    QFETCH(int, shape);
    QFETCH(int, count);
    // Builds the cells of a single row for a count n. The size must grow in step with n, or the
    // comparison of the two runs would mean nothing.
    const auto sheetOf = [shape](int n) {
      switch (shape) {
        case 0: return inlineCell("A1", QByteArray("&amp;").repeated(n));
        // The line end comes after all the references, so a search for it started anew at each
        // reference would cross the rest of the text again and again.
        case 1: return inlineCell("A1", QByteArray("&amp;").repeated(n) + "\r\n");
        case 2: {
          QByteArray attrs;
          // Names of one width, so the part grows tenfold with the count.
          for (int i = 0; i < n; ++i) attrs += " a" + QByteArray::number(i).rightJustified(6, '0') + "=\"\"";
          return "<c r=\"A1\"" + attrs + " t=\"inlineStr\"><is><t>x</t></is></c>";
        }
        // One long run needs more bytes than many small items to show its cost: 4000 * 64 is
        // 256000 bytes, and ten times that in the second run.
        case 3: return "<c r=\"A1\" x=\"" + QByteArray(n * 64, 'v') + "\" t=\"inlineStr\"><is><t>x</t></is></c>";
        // This name is far past the cap of 4096 bytes, so a refusal is the right outcome. The work
        // done before refusing is still measured.
        case 4: return "<c r=\"A1\"><v>1</v><" + QByteArray(n * 64, 'n') + "/></c>";
        default: return inlineCell("A1", QByteArray(n * 64, 't'));
      }
    };
    // Returns the work and a fault text instead of checking in place, because the QVERIFY macros
    // leave the function with a plain return, which a lambda that yields a value cannot do.
    const auto workOf = [&](int n) {
      ztest::XlsxBookXml book;
      book.sheets = {{QStringLiteral("S"), "<row r=\"1\">" + sheetOf(n) + "</row>"}};
      const QByteArray image = ztest::xlsxImage(book);
      // The counter runs on from earlier reads, so only the difference across the single readXlsx
      // call counts. The image is built before it for the same reason.
      const qint64 before = ps::xmlScanWork();
      const auto read = ps::readXlsx(image);
      const qint64 work = ps::xmlScanWork() - before;
      // What was read is right too (the long name is refused at its cap).
      QString fault;
      if (shape == 4) {
        if (read || !failureText(read.failure()).contains(QStringLiteral("name longer than")))
          fault = QStringLiteral("the long name was not refused at its cap");
      } else if (!read) {
        fault = failureText(read.failure());
      } else {
        // Shapes 0 and 1 give n ampersands, and shape 1 ends in one line feed, since the reader
        // folds "\r\n". Shape 5 gives back its letters, and the attribute shapes hold just "x".
        const QString expected = shape <= 1   ? QString(n, QLatin1Char('&')) + (shape == 1 ? "\n" : "")
                                 : shape == 5 ? QString(n * 64, QLatin1Char('t'))
                                              : QStringLiteral("x");
        if (texts(read->sheets.at(0).rows.at(0)) != QStringList{expected})
          fault = QStringLiteral("the cell read wrong");
      }
      return std::pair{work, fault};
    };
    const auto [once, onceFault] = workOf(count);
    QVERIFY2(onceFault.isEmpty(), qPrintable(onceFault));
    const auto [tenfold, tenfoldFault] = workOf(count * 10);
    QVERIFY2(tenfoldFault.isEmpty(), qPrintable(tenfoldFault));
    // If the counter stood still, both figures would be zero and the comparison below would pass
    // without testing anything.
    QVERIFY2(once > 0, "no work counted");
    // Linear work grows about tenfold, and twelve leaves a margin for fixed costs and rounding.
    // Quadratic work would grow about a hundredfold. Counting work, not time, keeps the result
    // independent of the machine's speed.
    QVERIFY2(tenfold <= 12 * once,
             qPrintable(QStringLiteral("work %1 at %2, %3 at ten times").arg(once).arg(count).arg(tenfold)));
  }

  // 7z, an independent reader, agrees that the fixtures are sound archives.
  void fixtureChecksWith7z() {
    QTemporaryDir dir;
    QFile file(dir.filePath("prices.xlsx"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ztest::xlsxImage(pricesBook()));
    file.close();
    QProcess p;
    // The command t tests the archive, checksums included, without unpacking it. The program 7z
    // must be found on the path.
    p.start(QStringLiteral("7z"), {QStringLiteral("t"), file.fileName()});
    // This is false after 30 seconds and also when the program could not be started, so a missing
    // 7z fails the test here.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(p.readAllStandardOutput().contains("Everything is Ok"));
  }

  // Through the opening tool: sheets without rows are left out, every
  // cell carries its row, column and letters, and rows stop at 2001.
  void opensIntoBindingModel_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<qsizetype>("rowCount");
    // Only the leading rows are listed; rowCount covers the length of the rest.
    QTest::addColumn<QList<QStringList>>("firstRows");
    QTest::newRow("prices workbook") << "prices.xlsx" << ztest::xlsxImage(pricesBook())
                                     << QStringList{"Prices", "Dates"} << qsizetype(3)
                                     << QList<QStringList>{{"Item", "", "Qty", "When"},
                                                           {"Green", "", "3", "2024-01-01T00:00:00.000Z"},
                                                           {"true", "", "1.5", "18:00:00"}};
    ztest::XlsxBookXml big;
    big.sharedItems = sevenStrings();
    big.sheets = {{QStringLiteral("Big"), manyRows(5000)}};
    QTest::newRow("5000 rows") << "big.xlsx" << ztest::xlsxImage(big) << QStringList{"Big"} << qsizetype(2001)
                               << QList<QStringList>{{"1", "s1"}, {"2", "s2"}};
    // A bare 007 is read as a number and becomes 7, while the quoted "007" stays text. The empty
    // line is a row with one empty field, 2.50 loses its last zero, and short rows are not filled
    // up as they are in a workbook.
    const QList<QStringList> sample{{"Code", "Name", "Note"}, {"7", "say \"hi\"", "a,b"}, {"007", "x"}, {""}, {"2.5"}};
    QTest::newRow("csv") << "t.csv" << QByteArray("Code,Name,Note\n007,\"say \"\"hi\"\"\",\"a,b\"\n\"007\",x\n\n2.50\n")
                         << QStringList{"Sheet1"} << qsizetype(5) << sample;
    QTest::newRow("csv crlf") << "t.csv"
                              << QByteArray(
                                     "Code,Name,Note\r\n007,\"say \"\"hi\"\"\",\"a,b\"\r\n\"007\",x\r\n\r\n2.50\r\n")
                              << QStringList{"Sheet1"} << qsizetype(5) << sample;
    QTest::newRow("csv 5000 lines") << "long.csv" << QByteArray("a,b\n").repeated(5000) << QStringList{"Sheet1"}
                                    << qsizetype(2001) << QList<QStringList>{{"a", "b"}};
  }
  void opensIntoBindingModel() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, sheets);
    QFETCH(qsizetype, rowCount);
    QFETCH(QList<QStringList>, firstRows);
    QTemporaryDir dir;
    QFile file(dir.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const ExcelRibbonModel model = ExcelTool::openExcel(file.fileName());
    QVERIFY(!model.err);
    QCOMPARE(model.fileName, fileName);
    // The digest is taken over the raw bytes of the file, not over the cells, and written as
    // lower-case hex.
    QCOMPARE(model.md5, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    QStringList names;
    for (const auto& s : model.sheetModelList) names << s.name;
    QCOMPARE(names, sheets);
    // The first sheet that has rows is the one selected on opening.
    QCOMPARE(model.sheetName, sheets.first());
    const auto& rows = model.sheetModelList.first().cells;
    QCOMPARE(rows.size(), rowCount);
    // Indexes count from zero, so a capped sheet of 2001 rows ends at index 2000.
    QCOMPARE(rows.last().index, qint64(rowCount - 1));
    // The loop over the cells runs to the row's real length, so a surplus or missing cell shows up
    // in the comparison of values.
    for (qsizetype r = 0; r < firstRows.size(); ++r) {
      QStringList values;
      for (qsizetype c = 0; c < rows[r].rowDataList.size(); ++c) {
        const ExcelCellModel& cell = rows[r].rowDataList[c];
        QCOMPARE(cell.rowIndex, qint64(r));
        QCOMPARE(cell.columnIndex, qint64(c));
        QCOMPARE(cell.columnIndexLetter, std::optional<QString>(ExcelTool::columnIndexToLetter(c)));
        QVERIFY(!cell.type && !cell.formula && !cell.sheetName);
        // A cell without a value must not pass for a blank one: blanks are expected as "", and the
        // mark makes an absent value fail the comparison.
        values << cell.value.value_or("<absent>");
      }
      QCOMPARE(values, firstRows[r]);
    }
  }

  void csv_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QStringList>>("expected");
    const QList<QStringList> sample{{"Code", "Name", "Note"}, {"7", "say \"hi\"", "a,b"}, {"007", "x"}, {""}, {"2.5"}};
    QTest::newRow("sample") << QByteArray("Code,Name,Note\n007,\"say \"\"hi\"\"\",\"a,b\"\n\"007\",x\n\n2.50\n")
                            << sample;
    QTest::newRow("crlf") << QByteArray("Code,Name,Note\r\n007,\"say \"\"hi\"\"\",\"a,b\"\r\n\"007\",x\r\n\r\n2.50\r\n")
                          << sample;
    // The byte order mark must not become part of "Code", and the last line counts without a line
    // end. The literal is split because the C after \xBF would otherwise be read as a further hex
    // digit.
    QTest::newRow("bom, no final lf") << QByteArray(
                                             "\xEF\xBB\xBF"
                                             "Code,Name,Note\n007,\"say \"\"hi\"\"\",\"a,b\"\n\"007\",x\n\n2.50")
                                      << sample;
    // A line feed inside quotes belongs to the field and does not end the row.
    QTest::newRow("line feed in quotes") << QByteArray("\"a\nb\",c\r\n") << QList<QStringList>{{"a\nb", "c"}};
    // A plus sign is dropped, and a point or an exponent makes a decimal that shows its fraction:
    // 1e3 gives 1000.0. The space in "1 " keeps it a text. Twenty nines do not fit a 64-bit
    // integer and become a rounded decimal.
    QTest::newRow("numbers") << QByteArray("-3,+4,1e3,.5,1.,abc1,1 ,99999999999999999999\n")
                             << QList<QStringList>{
                                    {"-3", "4", "1000.0", "0.5", "1.0", "abc1", "1 ", "100000000000000000000.0"}};
    // Two commas separate three fields, so there is always one more field than commas.
    QTest::newRow("empty fields") << QByteArray(",,\n") << QList<QStringList>{{"", "", ""}};
    // An empty file has no rows at all, unlike an empty line, which is a row with one empty field.
    QTest::newRow("empty file") << QByteArray() << QList<QStringList>{};
    QTest::newRow("unicode") << QByteArray("名前,\xF0\x9F\x98\x80\n") << QList<QStringList>{{"名前", "😀"}};
  }
  void csv() {
    QFETCH(QByteArray, text);
    QFETCH(QList<QStringList>, expected);
    const ps::SheetResult<ps::Sheet> read = ps::readCsv(text);
    // The message may be built even when the check passes, so failure() is asked only of a read
    // that failed.
    QVERIFY2(read, qPrintable(read ? QString() : failureText(read.failure())));
    const ps::Sheet& sheet = *read;
    QCOMPARE(sheet.name, QString("Sheet1"));
    QList<QStringList> got;
    for (const auto& r : sheet.rows) got << texts(r);
    QCOMPARE(got, expected);
  }

  void csvRefusals_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("maxBytes");  // 0: the default caps
    QTest::addColumn<qint64>("maxCells");
    QTest::addColumn<ps::SpreadsheetFailure>("kind");
    QTest::addColumn<QString>("reason");
    using K = ps::SpreadsheetFailure;
    // C3 opens a two-byte character, but 28 cannot be its second byte.
    QTest::newRow("bad UTF-8") << QByteArray("a,\xC3\x28\n") << qint64(0) << qint64(0) << K::notUtf8
                               << "the text is not valid UTF-8";
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The literal is split so that the letter a is not taken as a hex digit of \xFE. The byte FF
    // never occurs in UTF-8.
    QTest::newRow("UTF-16") << QByteArray(
                                   "\xFF\xFE"
                                   "a\0b",
                                   5)
                            << qint64(0) << qint64(0) << K::notUtf8 << "the text is not valid UTF-8";
    QTest::newRow("fields past the cap") << QByteArray(20, ',') << qint64(0) << qint64(10) << K::tooManyFields
                                         << "more fields than the cap of 10";
    // The third field ends with the text and not at a comma, so the cap must also be tested when
    // the last field is closed. The row above, with 21 fields, meets the cap at a comma.
    QTest::newRow("last field past the cap")
        << QByteArray("a,b,c") << qint64(0) << qint64(2) << K::tooManyFields << "more fields than the cap of 2";
    // The text has five bytes, one over the cap; csvCapsThatKeep shows that exactly four are
    // accepted.
    QTest::newRow("bytes past the cap") << QByteArray("a,bc\n") << qint64(4) << qint64(0) << K::textTooLarge
                                        << "the text is larger than the cap of 4 bytes";
  }
  void csvRefusals() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, maxBytes);
    QFETCH(qint64, maxCells);
    QFETCH(ps::SpreadsheetFailure, kind);
    QFETCH(QString, reason);
    ps::CsvLimits limits;
    // 0 leaves the default in place, so each row tightens only the cap it is about.
    if (maxBytes) limits.maxBytes = maxBytes;
    if (maxCells) limits.maxCells = maxCells;
    const ps::SheetResult<ps::Sheet> read = ps::readCsv(text, limits);
    QVERIFY(!read);
    QCOMPARE(read.kind(), kind);
    // The whole message is compared here, so a change of wording in the reader must be repeated in
    // the table.
    QCOMPARE(failureText(read.failure()), reason);
  }

  // Caps that end the reading without refusing the text.
  void csvCapsThatKeep() {
    // The row limit cuts the text off after 2001 rows and keeps them, where the caps on fields and
    // bytes refuse it.
    QCOMPARE(ps::readCsv(QByteArray("x\n").repeated(3000))->rows.size(), 2001);
    ps::CsvLimits small;
    small.maxBytes = 4;
    // "a,b\n" is exactly four bytes, so a text as long as the cap is still read.
    QCOMPARE(ps::readCsv("a,b\n", small)->rows.size(), 1);
  }

  // Seeded mutations of a real workbook and a real text: whatever the bytes,
  // the readers either read them or refuse them with a reason.
  void mutationFuzz() {
    const QByteArray xlsx = ztest::xlsxImage(pricesBook());
    ztest::XlsxBookXml stored = pricesBook();
    // With these parts stored, an edit can land on XML text as it stands in the archive; in the
    // compressed image it hits packed data instead.
    const QByteArray storedImage =
        ztest::libzipImage(ztest::xlsxParts(stored),
                           {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml"});
    const QByteArray csv("Code,Name,Note\n007,\"say \"\"hi\"\"\",\"a,b\"\n\"007\",x\n\n2.50\n");
    // A fixed seed gives the same mutants on each run, so a failure can be repeated.
    quint32 seed = 20261215;
    auto rnd = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int read = 0, refused = 0;
    for (int round = 0; round < 1500; ++round) {
      // The rounds take turns: the compressed workbook, the stored one, then the text. The choice
      // of reader below relies on the same remainder.
      const QByteArray& base = round % 3 == 0 ? xlsx : round % 3 == 1 ? storedImage : csv;
      QByteArray m = base;
      const int edits = 1 + int(rnd() % 8);
      for (int e = 0; e < edits; ++e) {
        // The remainder needs a size above zero, which the refill at the end of each edit ensures.
        const qsizetype at = qsizetype(rnd() % quint32(m.size()));
        switch (rnd() % 4) {
          case 0: m[at] = char(rnd()); break;
          case 1: m.remove(at, 1 + qsizetype(rnd() % 16)); break;
          case 2: m.insert(at, QByteArray(1 + int(rnd() % 8), char(rnd()))); break;
          default: m[at] = char(m[at] ^ (1 << (rnd() % 8))); break;
        }
        // Removing bytes may empty the array, and the next edit would then divide by zero.
        if (m.isEmpty()) m = "x";
      }
      // A generic lambda, because the two readers return results of different types. Empty text
      // stands for a successful read.
      const auto reason = [](const auto& result) { return result ? QString() : failureText(result.failure()); };
      const QString why = round % 3 == 2 ? reason(ps::readCsv(m)) : reason(ps::readXlsx(m));
      if (why.isEmpty())
        ++read;
      else
        ++refused;
    }
    qInfo() << "mutants read" << read << "refused" << refused;
    // A crash would end the run before this line. The check shows that the edits did real damage
    // and the refusing paths were reached.
    QVERIFY(refused > 0);
  }

  // Mutations inside the parts, zipped afresh so that the archive is sound
  // and the XML, cell and shared-string paths see the damage. Each mutant
  // goes through the opening tool: a file that does not read gives `err`
  // and a reason, one that reads keeps the row cap and rectangular sheets.
  void partMutationFuzz() {
    const ztest::ZipParts baseParts = ztest::xlsxParts(pricesBook());
    const QByteArray csv("Code,Name,Note\n007,\"say \"\"hi\"\"\",\"a,b\"\n\"007\",x\n\n2.50\n");
    // Random bytes seldom form valid markup, so these pieces steer the edits towards edge cases:
    // half a surrogate pair, row 0, the row at the limit, the last column, style 99 where three
    // exist, and UTF-8 that is malformed or cut short.
    const QList<QByteArray> tokens{"<",
                                   ">",
                                   "/>",
                                   "\"",
                                   "&",
                                   "&#0;",
                                   "&amp;",
                                   "_x0000_",
                                   "_xD800_",
                                   "<c>",
                                   "<row>",
                                   "<row r=\"0\">",
                                   "<row r=\"2001\">",
                                   "<row r=\"9999999999\">",
                                   "r=\"XFD1\"",
                                   "r=\"A0\"",
                                   "t=\"s\"",
                                   "t=\"b\"",
                                   "t=\"d\"",
                                   "t=\"e\"",
                                   "t=\"inlineStr\"",
                                   "s=\"99\"",
                                   "s=\"-1\"",
                                   "<v>1E308</v>",
                                   "<v>-1</v>",
                                   "<v>nan</v>",
                                   "<v>99999999</v>",
                                   "<!DOCTYPE x>",
                                   "<?xml version=\"1.0\"?>",
                                   "\xC3\x28",
                                   "\xF0\x9F",
                                   "\r",
                                   "\n",
                                   ",",
                                   "\"\"",
                                   "\xEF\xBB\xBF",
                                   "numFmtId=\"14\"",
                                   "formatCode=\"[h]\"",
                                   "\0"};
    quint32 seed = 777001;
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Takes its input by value, so the base part stays intact for later rounds. The result may be
    // empty, which is a case worth testing here.
    auto mutate = [&](QByteArray m) {
      const int edits = 1 + int(rnd() % 4);
      for (int e = 0; e < edits; ++e) {
        // An empty array gets position 0, since a remainder by zero is undefined. Inserting there
        // still works; the cases that change a byte test for emptiness themselves.
        const qsizetype at = m.isEmpty() ? 0 : qsizetype(rnd() % quint32(m.size()));
        switch (rnd() % 5) {
          case 0: m.insert(at, tokens[qsizetype(rnd() % quint32(tokens.size()))]); break;
          case 1: m.remove(at, 1 + qsizetype(rnd() % 24)); break;
          // Copies up to 80 bytes of the part to another place, which yields repeated or crossed
          // tags. The + 1 lets the copy start at the very end and keeps the divisor above zero.
          case 2: m.insert(at, m.mid(qsizetype(rnd() % quint32(m.size() + 1)), 1 + qsizetype(rnd() % 80))); break;
          case 3:
            if (!m.isEmpty()) m[at] = char(rnd());
            break;
          default:
            if (!m.isEmpty()) m[at] = char(m[at] ^ (1 << (rnd() % 8)));
            break;
        }
      }
      return m;
    };
    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    int rounds = 0, read = 0, refused = 0;
    // Stops at 2400 rounds or after 25 seconds, whichever comes first, so a slow build does not
    // hold up the run. The check for 200 rounds at the end makes sure enough was done.
    for (; rounds < 2400 && clock.elapsed() < 25000; ++rounds) {
      const bool isCsv = rounds % 4 == 3;
      QByteArray bytes;
      if (isCsv) {
        bytes = mutate(csv);
      } else {
        ztest::ZipParts parts = baseParts;
        const qsizetype pick = qsizetype(rnd() % quint32(parts.size()));
        parts[pick].second = mutate(parts[pick].second);
        // The damaged part is stored in odd rounds and compressed in even ones, so both ways of
        // unpacking are used.
        bytes = ztest::libzipImage(parts, rounds % 2 ? QStringList{parts[pick].first} : QStringList{});
        QVERIFY(!bytes.isEmpty());
      }
      // The file name is used again in each round, so what is left of a longer mutant must be cut
      // off on opening.
      QFile file(dir.filePath(isCsv ? "m.csv" : "m.xlsx"));
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(bytes);
      file.close();
      const ExcelOpenResult result = openExcelFile(file.fileName());
      if (!result.error.isEmpty()) {
        // A refusal must not leave half a model behind: err is set and there are no sheets.
        QVERIFY2(result.model.err && result.model.sheetModelList.isEmpty(), qPrintable(result.error));
        ++refused;
        continue;
      }
      QVERIFY(!result.model.err);
      ++read;
      for (const ExcelSheetModel& sheet : result.model.sheetModelList) {
        // The opening tool leaves out sheets without rows, so one that is present has at least one
        // row, and no more than the cap.
        QVERIFY(!sheet.cells.isEmpty() && sheet.cells.size() <= ExcelTool::kMaxRows);
        for (const auto& row : sheet.cells) {
          // Only workbook rows are filled up to a common width; rows from a comma-separated text
          // keep their own length.
          if (!isCsv) QCOMPARE(row.rowDataList.size(), sheet.cells.first().rowDataList.size());
          for (const auto& cell : row.rowDataList) QVERIFY(cell.value.has_value());
        }
      }
    }
    qInfo() << "part mutants" << rounds << "read" << read << "refused" << refused << "in" << clock.elapsed() << "ms";
    QVERIFY(rounds >= 200);
    // Both outcomes must occur. If no mutant could be read, the checks on opened models above
    // would never have run.
    QVERIFY(read > 0 && refused > 0);
  }
};

ZANTRO_TEST(SpreadsheetReaderTest)
#include "test_spreadsheet_readers.moc"
