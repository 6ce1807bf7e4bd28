// Numbers in a bound spreadsheet column, from an xlsx workbook and from a
// comma-separated file, as the binding gives them to the elements and as a
// bound Code 128 prints them: the sheet's number form with plain digits,
// never an exponent.
#include "app/core/file_tool.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_global_scope.h"
#include "app/pages/print/print_panel.h"
#include "app/pages/print/print_pipeline.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "print_fixture.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/run_task.h"
#include "support/test_registry.h"
#include "support/xlsx_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A workbook whose column "code" holds one number cell under its title.
QByteArray numberBook(const QByteArray& cell) {
  ztest::XlsxBookXml book;
  book.sheets = {{QStringLiteral("S"),
                  "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>code</t></is></c></row>"
                  "<row r=\"2\"><c r=\"A2\">" +
                      cell + "</c></row>"}};
  return ztest::xlsxImage(book);
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes) {
  return ztest::writeBytes(dir, name, bytes);
}

// An element at `mm` bound to the column "code" (A) of `file`, or holding
// `content` when no file is given.
template <class Model>
EditRibbonBaseModel numberElement(Model m, const QRectF& mm, const QString& content, const QString& file,
                                  qint64 position) {
  m.x = mm.x();
  m.y = mm.y();
  m.width = mm.width();
  m.height = mm.height();
  m.content = content;
  if (!file.isEmpty()) {
    m.excelFileName = file;
    m.excelColumnName = QStringLiteral("code");
    m.excelColumnCoordinate = QStringLiteral("A");
  }
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = w.tag = position;
  return w;
}

EditRibbonBaseModel numberText(const QString& content, const QString& file = {}) {
  TextRibbonModel m = makeTextModel();
  m.fontSize = 4;
  return numberElement(m, QRectF(3, 4, 84, 8), content, file, 0);
}

// The label as the editing board draws the document's elements (its
// spreadsheet binding merged in and its first row shown, as the editor
// opens it).
QImage onTheBoard(const TemplateModel& t, std::optional<ExcelRibbonModel> binding) {
  EditGlobalScope::resetForTests();
  QImage drawn;
  {
    DocumentScope doc(t, EditGlobalScope::instance(), binding);
    if (binding) EditAllRibbonExcel::reloadRibbonBindContent(*doc.allRibbon());
    render::SceneSource source;
    source.templateModel = t;
    source.wrappers = doc.allRibbon()->getAllRibbonModel();
    render::CaptureOptions options;
    const render::LabelScene scene = render::sceneFromTemplate(source, render::RenderMode::edit);
    options.cropRect = scene.labelRect;
    options.bgColor = Qt::white;
    drawn = render::LabelRenderer::capture(scene, render::RenderMode::edit, options);
  }
  EditGlobalScope::resetForTests();
  return drawn;
}

}  // namespace

class BoundNumbersTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;
  QTemporaryDir dir_;
  QTemporaryDir home_;

 private slots:
  void initTestCase() {
    qputenv("HOME", QFile::encodeName(home_.path()));
    QVERIFY(fileTool().configDirectory());
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("znumbers"));
  }

  void numbersPrintInTheSheetsForm_data() {
    QTest::addColumn<QByteArray>("xlsxCell");  // the cell's XML inside <c>
    QTest::addColumn<QByteArray>("csvField");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1E6") << QByteArray("<v>1E6</v>") << QByteArray("1e6") << "1000000.0";
    QTest::newRow("1E5") << QByteArray("<v>1E5</v>") << QByteArray("1E5") << "100000.0";
    QTest::newRow("1E15") << QByteArray("<v>1E15</v>") << QByteArray("1E15") << "1000000000000000.0";
    QTest::newRow("2.5E10") << QByteArray("<v>2.5E10</v>") << QByteArray("2.5E10") << "25000000000.0";
    QTest::newRow("0.0001") << QByteArray("<v>0.0001</v>") << QByteArray("0.0001") << "0.0001";
    QTest::newRow("1.5E-7") << QByteArray("<v>1.5E-7</v>") << QByteArray("1.5E-7") << "0.00000015";
    QTest::newRow("20.0") << QByteArray("<v>20.0</v>") << QByteArray("20.0") << "20.0";
    QTest::newRow("-3") << QByteArray("<v>-3</v>") << QByteArray("-3") << "-3";
    QTest::newRow("0.1+0.2") << QByteArray("<f>0.1+0.2</f><v>0.30000000000000004</v>")
                             << QByteArray("0.30000000000000004") << "0.30000000000000004";
  }
  void numbersPrintInTheSheetsForm() {
    QFETCH(QByteArray, xlsxCell);
    QFETCH(QByteArray, csvField);
    QFETCH(QString, expected);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace('+', 'p');
    const QStringList files{writeFile(dir_.path(), tag + ".xlsx", numberBook(xlsxCell)),
                            writeFile(dir_.path(), tag + ".csv", "code\n" + csvField + "\n")};
    for (const QString& file : files) {
      const QString kind = QFileInfo(file).suffix();
      ExcelRibbonModel binding = ztest::runTask(ExcelTool::inOpenExcel(file));
      QVERIFY2(!binding.err, qPrintable(kind));
      binding.selectedIndexes = {1};
      // What a bound element shows for the first data row.
      const ExcelCellModel cell = ExcelRibbonModelEX::getExcelRowModel(binding, 0, std::nullopt, 1);
      QCOMPARE(cell.value.value_or(QString()) + " " + kind, expected + " " + kind);

      // The board: its bound Code 128 reads the number, and its bound text
      // draws the pixels of a text holding the number as typed.
      BarcodeRibbonModel bars = makeBarcodeModel();
      bars.encodingType = value(BarcodeEncodingType::code128);
      EditRibbonBaseModel sheet =
          ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(binding), value(RibbonType::excel), 2);
      sheet.position = 2;
      const QImage board =
          onTheBoard(print_fixture::labelOf(
                         90, 40, 0,
                         {numberText(QStringLiteral("x"), binding.fileName),
                          numberElement(bars, QRectF(3, 14, 84, 20), QStringLiteral("7"), binding.fileName, 1), sheet},
                         tag),
                     binding);
      const QImage typed = onTheBoard(print_fixture::labelOf(90, 40, 0, {numberText(expected)}, tag), std::nullopt);
      QCOMPARE(print_fixture::decodeCode128(board) + " board " + kind, expected + " board " + kind);
      const QRect textArea(0, 0, board.width(), int(12 * 203 / 25.4));
      QVERIFY2(board.copy(textArea) == typed.copy(textArea), qPrintable(kind));

      // The job: one label whose Code 128 is bound to the column, printed
      // at 300 dpi, read back from the job's own page.
      print::RunSettings s;
      s.templateModel = print_fixture::labelOf(90, 30, 0);
      s.content = std::make_shared<print::PageContent>(
          QList<EditRibbonBaseModel>{print_fixture::sheetElement(0),
                                     print_fixture::code128(QRectF(3, 4, 84, 20), true, 0, 1)},
          print::rowsOfBinding(binding), true);
      s.plan.range = {1};
      s.plan.copies = 1;
      s.plan.perPage = true;
      s.plan.collated = true;
      s.dpi = 300;
      const int before = cupsd_.jobs("znumbers").size();
      print::PrintRun run(s, std::make_shared<print::CupsJobSink>("znumbers"));
      QSignalSpy done(&run, &print::PrintRun::finished);
      run.start();
      QVERIFY(done.wait(60000));
      const auto out = done.at(0).at(0).value<print::RunOutcome>();
      QVERIFY2(out.ok, qPrintable(print_fixture::why(out.failure)));
      QVERIFY(cupsd_.waitForJobs("znumbers", before + 1));
      const ztest::CapturedJob job = cupsd_.jobs("znumbers").at(before);
      const QString pdf = ztest::writeBytes(dir_.path(), tag + "-" + kind + ".pdf", job.document);
      QCOMPARE(print_fixture::decodeCode128(ztest::pdfPage(pdf, 1, 300)) + " " + kind, expected + " " + kind);
    }
  }
};

ZANTRO_TEST(BoundNumbersTest)
#include "test_bound_numbers.moc"
