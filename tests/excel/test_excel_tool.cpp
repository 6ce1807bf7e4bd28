// Opening spreadsheet files into binding models: column letters, the file
// kind by signature, the background threshold, digests in names, and
// finding the file a binding refers to.
#include "app/core/file_tool.h"
#include "app/pages/edit/excel/excel_cloud.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "excel_test_util.h"
#include "platform/spreadsheet/sheet_cell.h"
#include "support/run_task.h"
#include "support/test_registry.h"
#include "support/xlsx_fixture.h"

#include <sys/resource.h>
#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace exceltest;

namespace {
// The most this process has held in memory so far.
qint64 peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return qint64(usage.ru_maxrss) * 1024;
}
// Opens `path` while a zero timer counts the loop's turns: a read on the UI
// thread leaves none.
ExcelRibbonModel openWhileTicking(const QString& path, int& ticks) {
  return ztest::runTask(ExcelTool::inOpenExcel(path), [&](QEventLoop& loop) {
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(0);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
  });
}
}  // namespace

class ExcelToolTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;

 private slots:
  void initTestCase() {
    qputenv("HOME", QFile::encodeName(home_.path()));
    QVERIFY(fileTool().configDirectory());
    QVERIFY(QDir().mkpath(fileTool().excelDirPath()));
    QVERIFY(QDir().mkpath(fileTool().excelNetDirPath()));
  }
  void cleanup() { setExcelCloud(nullptr); }

  void letters_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("letters");
    for (auto [i, l] : QList<std::pair<qint64, const char*>>{{0, "A"},
                                                             {25, "Z"},
                                                             {26, "AA"},
                                                             {27, "AB"},
                                                             {51, "AZ"},
                                                             {52, "BA"},
                                                             {701, "ZZ"},
                                                             {702, "AAA"},
                                                             {16383, "XFD"}})
      QTest::newRow(l) << i << QString(l);
  }
  void letters() {
    QFETCH(qint64, index);
    QFETCH(QString, letters);
    QCOMPARE(ExcelTool::columnIndexToLetter(index), letters);
    QCOMPARE(ExcelTool::columnLetterToIndex(letters), index);
  }
  void letterErrors() {
    try {
      ExcelTool::columnIndexToLetter(-1);
      QFAIL("no error");
    } catch (const std::invalid_argument& e) {
      QCOMPARE(QString(e.what()), QString("Index cannot be negative"));
    }
    try {
      ExcelTool::columnLetterToIndex(QString());
      QFAIL("no error");
    } catch (const std::invalid_argument& e) {
      QCOMPARE(QString(e.what()), QString("Letter cannot be empty"));
    }
  }

  // The kind comes from the first bytes, never from the extension.
  void fileKinds() {
    QTemporaryDir dir;
    const QString asCsv = writeFile(dir.filePath("book.csv"), ztest::xlsxImage(twoSheets()));
    const ExcelRibbonModel book = ztest::runTask(ExcelTool::inOpenExcel(asCsv));
    QVERIFY(!book.err);
    QCOMPARE(book.sheetModelList.size(), 1);  // the empty sheet is left out
    QCOMPARE(book.sheetName, QString("Data"));
    QCOMPARE(book.sheetModelList[0].cells[1].rowDataList[0].value, std::optional<QString>("7"));
    QCOMPARE(book.sheetModelList[0].cells[1].rowDataList[0].columnIndexLetter, std::optional<QString>("A"));

    RecordingCloud cloud;
    setExcelCloud(&cloud);
    const QString xls = writeFile(dir.filePath("old.xlsx"), QByteArray("\xD0\xCF\x11\xE0"
                                                                       " rest of a compound file"));
    ExcelRibbonModel parsed = ztest::runTask(ExcelTool::inOpenExcel(xls));
    QCOMPARE(cloud.parsed, QStringList{xls});
    QVERIFY(parsed.err);  // the parser gave no sheet: nothing to wait for
    QCOMPARE(parsed.fileName, QString("old.xlsx"));
    ExcelSheetModel sheet;
    sheet.name = QStringLiteral("P");
    cloud.sheets = {sheet};
    parsed = ztest::runTask(ExcelTool::inOpenExcel(xls));
    QVERIFY(!parsed.err);
    QCOMPARE(parsed.sheetName, QString("P"));
    QCOMPARE(parsed.md5, QString());

    const QString tiny = writeFile(dir.filePath("t.xlsx"), "PK");
    QVERIFY(!ExcelTool::isXLSXFileType(tiny));
    const ExcelRibbonModel text = ztest::runTask(ExcelTool::inOpenExcel(tiny));
    QCOMPARE(text.sheetName, QString("Sheet1"));
    QCOMPARE(text.sheetModelList[0].cells[0].rowDataList[0].value, std::optional<QString>("PK"));
    const ExcelRibbonModel missing = ztest::runTask(ExcelTool::inOpenExcel(dir.filePath("missing.csv")));
    QVERIFY(missing.err);
    QVERIFY(missing.sheetModelList.isEmpty());
  }

  // A file that is there but cannot be opened reads as one that does not
  // read, as a missing one does: the callers take `err`, nothing throws. A
  // write-only kernel attribute stands for it: no one, the superuser
  // included, may open it for reading.
  void unopenableFileDoesNotRead() {
    const QString unreadable = QStringLiteral("/sys/bus/cpu/drivers_probe");
    if (!QFileInfo(unreadable).isFile() || QFile(unreadable).open(QIODevice::ReadOnly))
      QSKIP("no file here that cannot be read");
    QTemporaryDir dir;
    for (const char* name : {"sheet.csv", "sheet.xlsx"}) {
      const QString link = dir.filePath(QString::fromLatin1(name));
      QVERIFY(QFile::link(unreadable, link));
      QVERIFY(!ExcelTool::isXLSXFileType(link));
      ExcelRibbonModel read;
      try {
        read = ztest::runTask(ExcelTool::inOpenExcel(link));
      } catch (const std::exception& e) {
        QFAIL(qPrintable(QStringLiteral("%1 threw: %2").arg(name, e.what())));
      }
      QVERIFY2(read.err, name);
      QVERIFY(read.sheetModelList.isEmpty());
    }
  }

  void backgroundThreshold_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("onWorker");
    QTest::newRow("99,999") << qint64(99999) << false;
    QTest::newRow("100,000") << qint64(100000) << true;
  }
  void backgroundThreshold() {
    QFETCH(qint64, size);
    QFETCH(bool, onWorker);
    QTemporaryDir dir;
    const QByteArray image = ztest::xlsxImageOfSize(twoSheets(), size);
    QCOMPARE(image.size(), size);
    const QString path = writeFile(dir.filePath("sized.xlsx"), image);
    const ExcelRibbonModel model = ztest::runTask(ExcelTool::inOpenExcel(path));
    QVERIFY(!model.err);
    QCOMPARE(ExcelTool::lastOpenedOnWorker(), onWorker);
  }

  // A file under the size threshold whose sheet inflates to megabytes (one
  // cell of 400,000 references, a 16 KB file) is read on a worker too: the
  // loop keeps running while it is read, and the cell comes out whole.
  void smallFileWithLargePartsReadOnAWorker() {
    QTemporaryDir dir;
    ztest::XlsxBookXml book;
    book.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                                             QByteArray("&amp;").repeated(400000) + "</t></is></c></row>"}};
    const QByteArray image = ztest::xlsxImage(book);
    QVERIFY(image.size() < ExcelTool::kBackgroundBytes);
    const QString path = writeFile(dir.filePath("small.xlsx"), image);
    int ticks = 0;
    const ExcelRibbonModel model = openWhileTicking(path, ticks);
    QVERIFY(!model.err);
    QVERIFY(ExcelTool::lastOpenedOnWorker());
    QVERIFY(ticks > 0);
    QCOMPARE(model.sheetModelList[0].cells[0].rowDataList[0].value, std::optional(QString(400000, QLatin1Char('&'))));
  }

  // Dates and times are written by hand; QDateTime is the oracle, over every
  // year a workbook date can fall in.
  void dateAndTimeTexts() {
    platform::spreadsheet::SheetCell cell;
    cell.kind = platform::spreadsheet::SheetCell::Kind::dateTime;
    for (qint64 ms = -2209075200000LL; ms < 253402300800000LL; ms += 86400000LL * 37 + 3723001) {
      cell.msecs = ms;
      QCOMPARE(ExcelTool::cellText(cell),
               QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")));
    }
    cell.kind = platform::spreadsheet::SheetCell::Kind::time;
    for (qint64 ms = 0; ms < 86400000; ms += 9973) {
      cell.msecs = ms;
      QCOMPARE(ExcelTool::cellText(cell),
               QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("HH:mm:ss")));
    }
  }

  // Text of any size is read on a worker: the task is still pending when
  // the loop first runs, and a timer keeps ticking until it ends.
  void textReadOffTheUiThread() {
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath("long.csv"), QByteArray("name,\"a, b\",42\n").repeated(400000));
    int ticks = 0;
    const ExcelRibbonModel model = openWhileTicking(path, ticks);
    QVERIFY(!model.err);
    QCOMPARE(model.sheetModelList[0].cells.size(), 2001);
    QVERIFY(ExcelTool::lastOpenedOnWorker());
    QVERIFY(ticks > 0);
  }

  // A text file over the cap (the one the xlsx reader puts on a part) is
  // refused without being read: the dialog shows its parsing error, the
  // log says why.
  void textOverTheCap() {
    QTemporaryDir dir;
    QFile big(dir.filePath("huge.csv"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write("a,b\n");
    QVERIFY(big.resize(platform::spreadsheet::kMaxPartBytes + 1));  // sparse: costs no disk
    big.close();
    const ExcelOpenResult result = openExcelFile(big.fileName());
    QVERIFY(result.model.err);
    QVERIFY(result.model.sheetModelList.isEmpty());
    QVERIFY2(result.error.contains(QStringLiteral("larger than the cap of 67108864 bytes")), qPrintable(result.error));
    QVERIFY(ztest::runTask(ExcelTool::inOpenExcel(big.fileName())).err);
  }

  // A workbook file far larger than every cap (a part it does not need
  // fills it) opens: the reader takes the directory and the few parts it
  // needs from the file and never holds the file whole, so the process's
  // peak memory grows by far less than the file's size.
  void workbookFileIsNotReadWhole() {
    constexpr qint64 kHole = qint64(1536) << 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.xlsx"));
    ztest::XlsxBookXml book;
    book.sheets = {{QStringLiteral("Prices"),
                    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c>"
                    "<c r=\"B1\"><v>42</v></c></row>"}};
    QVERIFY(ztest::writeXlsxWithHole(path, book, kHole));
    QVERIFY(QFileInfo(path).size() > kHole);
    const qint64 peakBefore = peakResidentBytes();
    const ExcelRibbonModel model = ztest::runTask(ExcelTool::inOpenExcel(path));
    const qint64 grown = peakResidentBytes() - peakBefore;
    QVERIFY(ExcelTool::lastOpenedOnWorker());
    QVERIFY(!model.err);
    QCOMPARE(model.sheetName, QString("Prices"));
    QCOMPARE(model.sheetModelList.first().cells.size(), 1);
    QCOMPARE(model.sheetModelList.first().cells.first().rowDataList.at(1).value, std::optional<QString>("42"));
    QVERIFY(!model.md5.isEmpty());
    QVERIFY2(grown < (qint64(256) << 20), qPrintable(QString::number(grown)));
  }

  void digestAndFailures() {
    QTemporaryDir dir;
    const QByteArray csv("a,b\n1,2\n");
    const QString md5 = md5Of(csv);
    const QString downloaded = writeFile(dir.filePath(md5 + "-prices.csv"), csv);
    ExcelRibbonModel m = ExcelTool::openExcel(downloaded);
    QCOMPARE(m.fileName, QString("prices.csv"));
    QCOMPARE(m.md5, md5);
    QVERIFY(m.firstRowSelected);
    QCOMPARE(m.filePath, std::optional<QString>(downloaded));
    QCOMPARE(ExcelTool::openExcel(writeFile(dir.filePath("price-list.csv"), csv)).fileName, QString("price-list.csv"));

    m = ExcelTool::openExcel(writeFile(dir.filePath("bad.csv"), "a,\xFF\n"));
    QVERIFY(m.err);
    QVERIFY(m.sheetModelList.isEmpty());
    QCOMPARE(m.md5, QString());
    ztest::XlsxBookXml empty;
    empty.sheets = {{QStringLiteral("A"), ""}, {QStringLiteral("B"), ""}};
    m = ExcelTool::openExcel(writeFile(dir.filePath("empty.xlsx"), ztest::xlsxImage(empty)));
    QVERIFY(m.err);
    QCOMPARE(m.sheetName, QString());
    m = ExcelTool::openExcel(writeFile(dir.filePath("bomb.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x')));
    QVERIFY(m.err);
  }

  // Whole names, a leading digest and "-" ignored; the digest wins.
  void fileLookUp() {
    const QString local = fileTool().excelDirPath(), net = fileTool().excelNetDirPath();
    const QByteArray a("x\n"), b("y\n");
    writeFile(local + "/data.csv", a);
    writeFile(net + "/" + md5Of(b) + "-a.csv", b);
    QCOMPARE(ztest::runTask(ExcelTool::getExcelFilePath("a.csv", "")).value(), net + "/" + md5Of(b) + "-a.csv");
    QCOMPARE(ztest::runTask(ExcelTool::getExcelFilePath("zzz.csv", md5Of(a))).value(), local + "/data.csv");
    QCOMPARE(ztest::runTask(ExcelTool::getExcelFilePath("ata.csv", "")).value(), QString());
    QCOMPARE(ztest::runTask(ExcelTool::getExcelFilePath("", "")).value(), QString());

    TemplateModel t = makeTemplateModel();
    t.ribbonData = "[]";
    QCOMPARE(ztest::runTask(ExcelTool::checkHasExcel("", t)).value(), QString("0"));
    t.ribbonData = excelElementData("gone.csv");
    QCOMPARE(ztest::runTask(ExcelTool::checkHasExcel("", t)).value(), QString("1"));
    t.ribbonData = excelElementData("data.csv");
    QCOMPARE(ztest::runTask(ExcelTool::checkHasExcel("", t)).value(), local + "/data.csv");
  }

  // A lookup that cannot finish says why instead of giving a path: a folder
  // that cannot be listed (a file in its place), elements that do not read,
  // a download of the cloud's copy that fails.
  void lookUpFailures_data() {
    QTest::addColumn<QString>("blocked");     // "local", "net" or "" (both folders list)
    QTest::addColumn<QString>("ribbonData");  // "" one spreadsheet element bound to "cloud.csv"
    QTest::addColumn<int>("kind");
    QTest::newRow("own folder") << "local" << "" << int(ExcelLookupFailure::folderNotListed);
    QTest::newRow("downloads folder") << "net" << "" << int(ExcelLookupFailure::folderNotListed);
    QTest::newRow("no element list") << "" << "{" << int(ExcelLookupFailure::elementNotRead);
    QTest::newRow("spreadsheet element") << "" << "[{\"data\":\"{\",\"position\":0,\"type\":13}]"
                                         << int(ExcelLookupFailure::elementNotRead);
    QTest::newRow("download") << "" << "" << int(ExcelLookupFailure::notDownloaded);
  }
  void lookUpFailures() {
    QFETCH(QString, blocked);
    QFETCH(QString, ribbonData);
    QFETCH(int, kind);
    const QString folder = blocked == "local" ? fileTool().excelDirPath() : fileTool().excelNetDirPath();
    const QString aside = folder + ".aside";
    if (!blocked.isEmpty()) {
      QVERIFY(QDir().rename(folder, aside));
      writeFile(folder, "not a folder");
    }
    const auto restore = qScopeGuard([&] {
      if (blocked.isEmpty()) return;
      QFile::remove(folder);
      QDir().rename(aside, folder);
    });
    ScriptedCloud cloud;  // every download fails
    CloudExcelItem row;
    row.originalName = QStringLiteral("cloud.csv");
    cloud.list = {row};
    setExcelCloud(&cloud);
    TemplateModel t = makeTemplateModel();
    t.ribbonData = ribbonData.isEmpty() ? excelElementData("cloud.csv") : ribbonData;
    const ExcelLookupResult found = ztest::runTask(ExcelTool::checkHasExcel("token", t));
    QVERIFY(!found);
    QCOMPARE(int(found.kind()), kind);
    QCOMPARE(cloud.downloads, kind == int(ExcelLookupFailure::notDownloaded) ? 1 : 0);
    if (blocked.isEmpty()) return;
    // The folder is named, for the log; the path lookup fails the same way.
    QVERIFY2(failureText(found.failure()).contains(folder), qPrintable(failureText(found.failure())));
    const FileToolResult<QString> path = ztest::runTask(ExcelTool::getExcelFilePath("cloud.csv", ""));
    QVERIFY(!path);
    QCOMPARE(path.kind(), FileToolFailure::folderNotListed);
  }
};

ZANTRO_TEST(ExcelToolTest)
#include "test_excel_tool.moc"
