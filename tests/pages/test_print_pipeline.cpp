#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/pages/print/code_warnings.h"
#include "app/pages/print/failure_text.h"
#include "app/pages/print/print_page.h"
#include "app/pages/print/print_pipeline.h"
#include "print_fixture.h"
#include "support/code_grid.h"
#include "support/golden_image.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/test_registry.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using print_fixture::code128;
using print_fixture::codeRows;
using print_fixture::cornerPicture;
using print_fixture::decodeCode128;
using print_fixture::labelOf;
using print_fixture::sheetElement;

// A label-sized background with a black square in its top-left corner.
QImage cornerBackground(QSize size) { return cornerPicture(size, size / 5); }

EditRibbonBaseModel boundCode128(qint64 tag) { return code128(QRectF(4, 4, 42, 20), true, 0, tag); }

print::RunSettings plainSettings(const TemplateModel& t, int copies, double dpi) {
  print::RunSettings s;
  s.templateModel = t;
  s.content = std::make_shared<print::PageContent>(QList<EditRibbonBaseModel>{}, nullptr, true);
  for (int i = 1; i <= copies; ++i) s.plan.range << i;
  s.plan.copies = copies;
  s.dpi = dpi;
  return s;
}

print::RunSettings boundSettings(int rows, int copies) {
  print::RunSettings s;
  s.templateModel = labelOf(50, 30, 90);
  s.content = std::make_shared<print::PageContent>(QList<EditRibbonBaseModel>{sheetElement(0), boundCode128(1)},
                                                   codeRows(rows), true);
  for (int i = 1; i <= rows; ++i) s.plan.range << i;
  s.plan.copies = copies;
  s.plan.perPage = s.content->hasSerialOrExcel();
  s.plan.collated = s.content->hasExcel() && s.content->hasRows();
  return s;
}

print::RunOutcome runToEnd(print::PrintRun& run) {
  QSignalSpy done(&run, &print::PrintRun::finished);
  run.start();
  if (!done.wait(60000)) return {};
  return done.at(0).at(0).value<print::RunOutcome>();
}

// What the decoded pages of a queue's jobs read, in job order.
QStringList readCodes(const ztest::PrivateCupsd& cupsd, const QString& queue, const QString& dir) {
  QStringList out;
  for (const ztest::CapturedJob& job : cupsd.jobs(queue)) {
    const QString file = ztest::writeBytes(dir, queue + QString::number(job.id) + ".pdf", job.document);
    out << decodeCode128(ztest::pdfPage(file, 1, 300));
  }
  return out;
}

// A code element of a 60 x 40 label in its error state: bars across the
// middle, square kinds 20 mm, PDF417 45 x 12 mm; bound to column "code"
// when `bound`.
EditRibbonBaseModel errorElement(RibbonType kind, qint64 type, const QString& content, bool bound = false,
                                 qint64 tag = 1) {
  const QRectF mm = kind == RibbonType::barcode ? QRectF(10, 14, 40, 12)
                    : type == 2                 ? QRectF(7.5, 14, 45, 12)
                                                : QRectF(20, 10, 20, 20);
  EditRibbonBaseModel w = ztest::codeElement(kind, type, content, mm, bound ? QStringLiteral("code") : QString());
  w.tag = tag;
  w.position = tag;
  return w;
}

}  // namespace

class PrintPlanTest : public QObject {
  Q_OBJECT
 private slots:
  void jobOrder_data() {
    QTest::addColumn<QList<qint64>>("range");
    QTest::addColumn<qint64>("copies");
    QTest::addColumn<bool>("perPage");
    QTest::addColumn<bool>("collated");
    QTest::addColumn<QList<qint64>>("jobs");
    QTest::newRow("plain, copies 3: one label thrice")
        << QList<qint64>{1, 2, 3} << qint64(3) << false << false << QList<qint64>{1, 1, 1};
    QTest::newRow("plain, one page of the copies")
        << QList<qint64>{2} << qint64(3) << false << false << QList<qint64>{2};
    QTest::newRow("serial, copies 3") << QList<qint64>{1, 2, 3} << qint64(3) << true << false << QList<qint64>{1, 2, 3};
    QTest::newRow("rows 1-4, copies 2, collated")
        << QList<qint64>{1, 2, 3, 4} << qint64(2) << true << true << QList<qint64>{1, 2, 3, 4, 1, 2, 3, 4};
    QTest::newRow("rows 2-3, copies 3") << QList<qint64>{2, 3} << qint64(3) << true << true
                                        << QList<qint64>{2, 3, 2, 3, 2, 3};
    QTest::newRow("empty range") << QList<qint64>{} << qint64(2) << true << true << QList<qint64>{};
  }
  void jobOrder() {
    QFETCH(QList<qint64>, range);
    QFETCH(qint64, copies);
    QFETCH(bool, perPage);
    QFETCH(bool, collated);
    QFETCH(QList<qint64>, jobs);
    print::RunPlan plan{range, copies, perPage, collated};
    QCOMPARE(plan.jobPages(), jobs);
  }

  // The page's row: at position i under a header row, at i - 1 without one;
  // serial numbers step with the page.
  void pageContent_data() {
    QTest::addColumn<bool>("header");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<QString>("content");
    QTest::newRow("header, page 1") << true << qint64(1) << "1";
    QTest::newRow("header, page 4") << true << qint64(4) << "4";
    QTest::newRow("no header, page 1 is row 0") << false << qint64(1) << "code";
    QTest::newRow("beyond the sheet: empty") << true << qint64(9) << "";
  }
  void pageContent() {
    QFETCH(bool, header);
    QFETCH(qint64, page);
    QFETCH(QString, content);
    SerialRibbonModel serial = makeSerialModel();
    const EditRibbonBaseModel serialWrapper = ribbonTransformTool().getRibbonBaseModel(serial);
    print::PageContent pages({boundCode128(0), serialWrapper}, codeRows(4), header);
    const QList<EditRibbonBaseModel> out = pages.elementsFor(page);
    QCOMPARE(barcodeRibbonModelFromJson(out.at(0).data).content, content);
    const auto serialJson = nlohmann::ordered_json::parse(out.at(1).data.toStdString());
    QCOMPARE(serialJson.value("index", qint64(-1)), page);
    QVERIFY(pages.hasSerialOrExcel());
    QVERIFY(!pages.hasExcel());
  }

  // Element data nested deeper than any reader takes (a hostile template)
  // is passed on as it is, not made into a page that cannot be written.
  void tooDeepDataPassesUnchanged() {
    const QString deep = QString(2000, '[') + QString(2000, ']');
    EditRibbonBaseModel serial = ribbonTransformTool().getRibbonBaseModel(makeSerialModel());
    serial.data = QStringLiteral("{\"index\":0,\"pad\":") + deep + "}";
    EditRibbonBaseModel bound = boundCode128(0);
    bound.data = QStringLiteral("{\"excelColumnName\":\"code\",\"content\":\"x\",\"pad\":") + deep + "}";
    print::PageContent pages({bound, serial}, codeRows(4), true);
    const QList<EditRibbonBaseModel> out = pages.elementsFor(2);
    QCOMPARE(out.at(0).data, bound.data);
    QCOMPARE(out.at(1).data, serial.data);
  }
};

// Runs to a private print server, read back with poppler and zxing.
class PrintRunTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zcopies203"));
    QVERIFY(cupsd_.addQueue("zcopies300"));
    QVERIFY(cupsd_.addQueue("zrows"));
    QVERIFY(cupsd_.addQueue("zclosed", {.accepting = false}));
    QVERIFY(cupsd_.addQueue("zcancel"));
    for (int r : {0, 90, 180, 270}) QVERIFY(cupsd_.addQueue("zturn" + QString::number(r)));
    QVERIFY(cupsd_.addQueue("zgrid203"));
    QVERIFY(cupsd_.addQueue("zgrid300"));
  }

  // One table of codes printed at 203 and 300 dpi, read from the job's own
  // pixels (the page's stored picture, not a rasterised page): one opaque
  // picture of the page's whole dots, no soft mask, and each code on the
  // printer's dot grid, reading as its content.
  void codesOnTheDotGrid_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("dpi");
    const QList<print_fixture::GridCode> codes = print_fixture::gridCodes();
    for (int i = 0; i < codes.size(); ++i)
      for (double dpi : {203.0, 300.0})
        QTest::newRow(qPrintable(QStringLiteral("%1 at %2 dpi").arg(codes[i].name).arg(dpi))) << i << dpi;
  }
  void codesOnTheDotGrid() {
    QFETCH(int, code);
    QFETCH(double, dpi);
    const print_fixture::GridCode c = print_fixture::gridCodes().at(code);
    const QString queue = dpi == 203 ? QStringLiteral("zgrid203") : QStringLiteral("zgrid300");
    const int before = int(cupsd_.jobs(queue).size());
    print::RunSettings s = plainSettings(print_fixture::gridLabel(c), 1, dpi);
    s.content =
        std::make_shared<print::PageContent>(QList<EditRibbonBaseModel>{print_fixture::gridElement(c)}, nullptr, true);
    print::PrintRun run(s, std::make_shared<print::CupsJobSink>(queue));
    const print::RunOutcome out = runToEnd(run);
    QVERIFY2(out.ok, qPrintable(print_fixture::why(out.failure)));
    QVERIFY(cupsd_.waitForJobs(queue, before + 1));
    const QString file =
        ztest::writeBytes(dir_.path(), queue + QString::number(code) + ".pdf", cupsd_.jobs(queue).last().document);
    const QList<ztest::PdfImageFacts> stored = ztest::pdfImages(file, true);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].type, QStringLiteral("image"));
    const QSize dots = platform::pageDots(QSizeF(60, 40), dpi / 25.4);
    QCOMPARE(stored[0].size, dots);
    const QImage page = ztest::pdfPageImage(file, 1);
    QCOMPARE(page.size(), dots);
    QCOMPARE(print_fixture::gridCodeFault(page, c), QString());
  }

  // Every symbology in its error state printed through the print server
  // at 203 and 300 dpi: the check before the run names the element, and
  // the job's own pixels hold bars that neither zxing-cpp nor zbarimg reads.
  void placeholdersPrintAsNothing_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("dpi");
    const QList<ztest::ErrorCode> codes = ztest::errorCodes();
    for (int i = 0; i < codes.size(); ++i)
      for (double dpi : {203.0, 300.0})
        QTest::newRow(qPrintable(QStringLiteral("%1 at %2 dpi").arg(codes[i].name).arg(dpi))) << i << dpi;
  }
  void placeholdersPrintAsNothing() {
    QFETCH(int, code);
    QFETCH(double, dpi);
    const ztest::ErrorCode c = ztest::errorCodes().at(code);
    const QString queue = dpi == 203 ? QStringLiteral("zgrid203") : QStringLiteral("zgrid300");
    const int before = int(cupsd_.jobs(queue).size());
    print::RunSettings s = plainSettings(labelOf(60, 40, 90), 1, dpi);
    s.content = std::make_shared<print::PageContent>(
        QList<EditRibbonBaseModel>{errorElement(c.kind, c.type, c.content)}, nullptr, true);
    const QList<print::ElementInError> wrong =
        print::elementsInError(s.templateModel, *s.content, s.plan.range, false, {}, dpi);
    QCOMPARE(wrong.size(), 1);
    QCOMPARE(wrong[0].trouble, render::CodeTrouble::refused);
    QCOMPARE(wrong[0].content, c.content);
    QCOMPARE(wrong[0].page, qint64(0));
    QVERIFY(!wrong[0].cut);
    print::PrintRun run(s, std::make_shared<print::CupsJobSink>(queue));
    const print::RunOutcome out = runToEnd(run);
    QVERIFY2(out.ok, qPrintable(print_fixture::why(out.failure)));
    QVERIFY(cupsd_.waitForJobs(queue, before + 1));
    const QString file = ztest::writeBytes(dir_.path(), queue + QStringLiteral("-error%1.pdf").arg(code),
                                           cupsd_.jobs(queue).last().document);
    const QImage page = ztest::pdfPageImage(file, 1);
    QCOMPARE(page.size(), platform::pageDots(QSizeF(60, 40), dpi / 25.4));
    QCOMPARE(ztest::readersFind(page, dir_.path()), QStringList());
  }

  // Bound rows: the check names each page whose row the code cannot take,
  // a wrong check digit among them, and only those.
  void boundRowsInErrorNamed() {
    const QList<QStringList> rows{{"code"}, {"5901234123457"}, {"5901234123458"}, {"12a"}, {"4006381333931"}};
    print::RunSettings s = plainSettings(labelOf(60, 40, 90), 1, 203);
    s.content = std::make_shared<print::PageContent>(
        QList<EditRibbonBaseModel>{sheetElement(0), errorElement(RibbonType::barcode, 6, QString(), true, 1)},
        std::make_shared<print::RowTable>(QStringList{"code"}, rows), true);
    s.plan.range = {1, 2, 3, 4};
    s.plan.perPage = true;
    const QList<print::ElementInError> wrong =
        print::elementsInError(s.templateModel, *s.content, s.plan.range, true, {}, 203);
    QList<qint64> pages;
    QStringList contents;
    for (const print::ElementInError& e : wrong) pages << e.page, contents << e.content;
    QCOMPARE(pages, (QList<qint64>{2, 3}));
    QCOMPARE(contents, (QStringList{"5901234123458", "12a"}));
  }

  // A too-narrow code at the label's edge: named as too small and cut,
  // with the size its code takes; a wide enough one is not named.
  void tooSmallAtTheEdgeNamed_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("cut");
    QTest::newRow("2 mm at the edge") << 0.5 << 2.0 << 203.0 << true << true;
    QTest::newRow("2 mm inside") << 28.0 << 2.0 << 203.0 << true << false;
    QTest::newRow("2 mm at the edge at 300") << 0.5 << 2.0 << 300.0 << true << true;
    QTest::newRow("40 mm") << 10.0 << 40.0 << 203.0 << false << false;
  }
  void tooSmallAtTheEdgeNamed() {
    QFETCH(double, x);
    QFETCH(double, width);
    QFETCH(double, dpi);
    QFETCH(bool, named);
    QFETCH(bool, cut);
    BarcodeRibbonModel m = makeBarcodeModel();
    m.x = x, m.y = 10, m.width = width, m.height = 10;
    m.content = "1234567890123";
    EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
    w.tag = 1;
    print::RunSettings s = plainSettings(labelOf(60, 40, 90), 1, dpi);
    s.content = std::make_shared<print::PageContent>(QList<EditRibbonBaseModel>{w}, nullptr, true);
    const QList<print::ElementInError> wrong =
        print::elementsInError(s.templateModel, *s.content, s.plan.range, false, {}, dpi);
    QCOMPARE(wrong.size(), named ? 1 : 0);
    if (!named) return;
    QCOMPARE(wrong[0].trouble, render::CodeTrouble::tooSmall);
    QCOMPARE(wrong[0].cut, cut);
    // 13 digits in code set C with a shift: more modules than 2 mm has dots.
    QVERIFY2(wrong[0].codeMm.width() > 10 && wrong[0].codeMm.width() < 20,
             qPrintable(QString::number(wrong[0].codeMm.width())));
    QVERIFY(std::abs(wrong[0].boxMm.width() - width) < 0.2);
  }

  // 40 x 30 mm, paper out to the left, copies 3: three one-copy jobs
  // "Document" on a 30 x 40 mm page, the picture at the printer's dots.
  void plainCopies_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("heights");  // the height by the aspect, either rounding
    QTest::newRow("no model: 203 dpi") << "zcopies203" << 203.0 << 240 << QList<int>{320};
    QTest::newRow("300 dpi model") << "zcopies300" << 300.0 << 355 << QList<int>{473};
  }
  void plainCopies() {
    QFETCH(QString, queue);
    QFETCH(double, dpi);
    QFETCH(int, width);
    QFETCH(QList<int>, heights);
    print::PrintRun run(plainSettings(labelOf(40, 30, 0), 3, dpi),
                        std::make_shared<print::CupsJobSink>(queue, "Jar\n"));
    QSignalSpy progress(&run, &print::PrintRun::progress);
    const print::RunOutcome out = runToEnd(run);
    QVERIFY2(out.ok, qPrintable(print_fixture::why(out.failure)));
    QCOMPARE(out.handedOver, 3);
    QCOMPARE(progress.size(), 3);
    QCOMPARE(progress.last().at(0).toLongLong(), 3);
    QVERIFY(cupsd_.waitForJobs(queue, 3));
    const auto jobs = cupsd_.jobs(queue);
    QCOMPARE(jobs.size(), 3);
    for (const auto& job : jobs) {
      QCOMPARE(job.title, QStringLiteral("Jar"));  // the template's name, its line break dropped
      QCOMPARE(job.copies, 1);
      const QString file = ztest::writeBytes(dir_.path(), queue + QString::number(job.id) + ".pdf", job.document);
      const ztest::PdfFacts facts = ztest::pdfFacts(file);
      QCOMPARE(facts.pages, 1);
      QCOMPARE(QString::number(facts.pageSizes.value(0).width(), 'f', 2), QStringLiteral("85.04"));
      QCOMPARE(QString::number(facts.pageSizes.value(0).height(), 'f', 2), QStringLiteral("113.39"));
      const QSize px = ztest::pdfImages(file).value(0).size;
      QCOMPARE(px.width(), width);
      QVERIFY2(heights.contains(px.height()), qPrintable(QString::number(px.height())));
    }
  }

  // The label's top-left corner on the page for each output direction.
  void feedDirections_data() {
    QTest::addColumn<qint64>("rotation");
    QTest::addColumn<QSizeF>("pagePt");
    QTest::addColumn<QPointF>("black");  // fraction of the page that must be black
    QTest::addColumn<QPointF>("white");  // the opposite corner
    QTest::newRow("90: top-left") << qint64(90) << QSizeF(113.39, 85.04) << QPointF(0.05, 0.05) << QPointF(0.95, 0.95);
    QTest::newRow("0: top-right") << qint64(0) << QSizeF(85.04, 113.39) << QPointF(0.95, 0.05) << QPointF(0.05, 0.95);
    QTest::newRow("180: bottom-left") << qint64(180) << QSizeF(85.04, 113.39) << QPointF(0.05, 0.95)
                                      << QPointF(0.95, 0.05);
    QTest::newRow("270: bottom-right") << qint64(270) << QSizeF(113.39, 85.04) << QPointF(0.95, 0.95)
                                       << QPointF(0.05, 0.05);
  }
  void feedDirections() {
    QFETCH(qint64, rotation);
    QFETCH(QSizeF, pagePt);
    QFETCH(QPointF, black);
    QFETCH(QPointF, white);
    const QString queue = "zturn" + QString::number(rotation);
    print::RunSettings s = plainSettings(labelOf(40, 30, rotation), 1, 203);
    s.templateModel.bgColorImgStr = "corner.png";
    s.backgroundPicture = cornerBackground({320, 240});
    print::PrintRun run(s, std::make_shared<print::CupsJobSink>(queue));
    const print::RunOutcome out = runToEnd(run);
    QVERIFY2(out.ok, qPrintable(print_fixture::why(out.failure)));
    QVERIFY(cupsd_.waitForJobs(queue, 1));
    const auto job = cupsd_.jobs(queue).value(0);
    const QString file = ztest::writeBytes(dir_.path(), queue + ".pdf", job.document);
    const ztest::PdfFacts facts = ztest::pdfFacts(file);
    QCOMPARE(QString::number(facts.pageSizes.value(0).width(), 'f', 2), QString::number(pagePt.width(), 'f', 2));
    QCOMPARE(QString::number(facts.pageSizes.value(0).height(), 'f', 2), QString::number(pagePt.height(), 'f', 2));
    const QImage page = ztest::pdfPage(file, 1, 203);
    QVERIFY(!page.isNull());
    auto at = [&page](QPointF f) {
      return QColor(page.pixel(int(f.x() * (page.width() - 1)), int(f.y() * (page.height() - 1)))).lightness();
    };
    QVERIFY2(at(black) < 40, qPrintable(QString::number(at(black))));
    QVERIFY2(at(white) > 215, qPrintable(QString::number(at(white))));
  }

  // Four rows under a header, copies 2, a Code 128 bound to the column:
  // eight jobs, collated.
  void boundRowsCollated() {
    print::PrintRun run(boundSettings(4, 2), std::make_shared<print::CupsJobSink>("zrows"));
    const print::RunOutcome out = runToEnd(run);
    QVERIFY2(out.ok, qPrintable(print_fixture::why(out.failure)));
    QCOMPARE(out.total, 8);
    QVERIFY(cupsd_.waitForJobs("zrows", 8));
    QCOMPARE(readCodes(cupsd_, "zrows", dir_.path()), (QStringList{"1", "2", "3", "4", "1", "2", "3", "4"}));
  }

  // Refused jobs and pages that cannot be made stop the run, never a
  // success; the run names the cause by its kind, and the panel shows the
  // catalog text of that kind with the queue or the code after it.
  void failuresStopTheRun_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<qint64>("rotation");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("values");
    QTest::newRow("queue rejects jobs") << "zclosed" << qint64(90) << int(print::FailureKind::queueNotAccepting)
                                        << "printFailedRetry" << "zclosed";
    QTest::newRow("no such queue") << "znone" << qint64(90) << int(print::FailureKind::queueMissing)
                                   << "plsSelectDevice" << "znone";
    QTest::newRow("unknown output direction")
        << "zcopies203" << qint64(45) << int(print::FailureKind::unknownDirection) << "editor_templateCableRotation"
        << "45";
  }
  void failuresStopTheRun() {
    QFETCH(QString, queue);
    QFETCH(qint64, rotation);
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QString, values);
    const int before = int(cupsd_.jobs(queue).size());
    print::RunSettings s = plainSettings(labelOf(40, 30, rotation), 3, 203);
    s.printer = queue;
    print::PrintRun run(s, std::make_shared<print::CupsJobSink>(queue));
    const print::RunOutcome out = runToEnd(run);
    QVERIFY(!out.ok);
    QVERIFY(!out.canceled);
    QVERIFY(out.failure);
    QCOMPARE(int(out.failure->kind), kind);
    QCOMPARE(print::failureText(*out.failure), (print::FailureText{key, values}));
    QCOMPARE(out.handedOver, 0);
    QCOMPARE(int(cupsd_.jobs(queue).size()), before);
  }

  // Cancel while the first job is handed over: that job finishes, no other
  // follows.
  void cancelStopsAfterTheCurrentJob() {
    struct CancellingSink : print::JobSink {
      print::CupsJobSink cups{"zcancel"};
      print::PrintRun* run = nullptr;
      platform::PrintJobResult submit(const QByteArray& pdf, const QSizeF& mm) override {
        run->cancel();
        return cups.submit(pdf, mm);
      }
    };
    auto sink = std::make_shared<CancellingSink>();
    print::PrintRun run(boundSettings(6, 1), sink);
    sink->run = &run;
    const print::RunOutcome out = runToEnd(run);
    QVERIFY(out.canceled);
    QVERIFY(!out.ok);
    QCOMPARE(out.handedOver, 1);
    QCOMPARE(out.total, 6);
    QVERIFY(cupsd_.waitForJobs("zcancel", 1));
    QCOMPARE(cupsd_.jobs("zcancel").size(), 1);
  }
};

// Pages into documents: the page's pixels stored as drawn, and a run's
// pages in one document, drawn on workers and written in order.
class PrintDocumentTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  // A text, a Code 128 and a QR code, each bound to a column.
  static print::RunSettings peerLabelRun(int rows, int workers, double dpi) {
    QList<EditRibbonBaseModel> elements{sheetElement(0, 0)};
    TextRibbonModel text = makeTextModel();
    text.x = 2, text.y = 2, text.width = 26, text.height = 6;
    text.content = "-";
    text.excelColumnName = "code";
    elements << ribbonTransformTool().getRibbonBaseModel(text);
    elements << code128(QRectF(2, 10, 26, 18), true, 0, 2);
    QrRibbonModel qr = makeQrModel();
    qr.x = 30, qr.y = 8, qr.width = 18, qr.height = 18;
    qr.excelColumnName = "code";
    elements << ribbonTransformTool().getRibbonBaseModel(qr);
    for (int i = 0; i < elements.size(); ++i) elements[i].tag = i;
    print::RunSettings s;
    s.templateModel = labelOf(50, 30, 90);
    s.content = std::make_shared<print::PageContent>(elements, codeRows(rows), true);
    for (int i = 1; i <= rows; ++i) s.plan.range << i;
    s.plan.perPage = true;
    s.plan.collated = true;
    s.workers = workers;
    s.dpi = dpi;
    return s;
  }

 private slots:
  // A page drawn at the printer's dots goes into its document pixel for
  // pixel (no resampling), as one opaque picture; the drawing itself is
  // the stored one.
  void pagePixelsUnchanged_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("dots");
    QTest::newRow("203 dpi") << 203.0 << QSize(400, 240);
    QTest::newRow("300 dpi") << 300.0 << QSize(591, 355);
  }
  void pagePixelsUnchanged() {
    QFETCH(double, dpi);
    QFETCH(QSize, dots);
    const print::RunSettings s = peerLabelRun(3, 1, dpi);
    const print::Made<QImage> made = print::makePageImage(s, 2);
    QVERIFY2(made.ok(), qPrintable(print_fixture::why(made)));
    const QImage drawn = made.value();
    QCOMPARE(drawn.size(), dots);
    const print::Made<QByteArray> pdf = print::makePagePdf(s, 2);
    QVERIFY2(pdf.ok(), qPrintable(print_fixture::why(pdf)));
    const QString file = ztest::writeBytes(dir_.path(), QStringLiteral("page%1.pdf").arg(dpi), pdf.value());
    QCOMPARE(ztest::pdfImages(file, true).size(), 1);
    const QImage stored = ztest::pdfPageImage(file, 1);
    QImage flat(drawn.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, drawn);
    QCOMPARE(stored.size(), flat.size());
    int differing = 0;
    for (int y = 0; y < flat.height(); ++y)
      for (int x = 0; x < flat.width(); ++x) differing += stored.pixel(x, y) != flat.pixel(x, y);
    QCOMPARE(differing, 0);
    ztest::compareGolden(stored, QStringLiteral("print_page_%1dpi").arg(int(dpi)));
    const ztest::CodeRead read = ztest::readCode(stored);
    QVERIFY(read.valid);
    QCOMPARE(read.text, QStringLiteral("2"));
  }
};

// A server with room for five active jobs and a slow queue: the run waits
// for room and still hands every page over, in order.
class PrintBackPressureTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_{ztest::PrivateCupsd::Settings{.maxJobs = 5, .preserveJobHistory = false}};
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zslow", {.backendSleepSeconds = 0.5}));
  }
  void twelvePagesInOrder() {
    print::RunSettings s = boundSettings(12, 1);
    s.busyRetryMs = 50;
    print::PrintRun run(s, std::make_shared<print::CupsJobSink>("zslow"));
    const print::RunOutcome out = runToEnd(run);
    QVERIFY2(out.ok, qPrintable(print_fixture::why(out.failure)));
    QCOMPARE(out.handedOver, 12);
    QVERIFY(cupsd_.waitForJobs("zslow", 12, 30000));
    QStringList expected;
    for (int i = 1; i <= 12; ++i) expected << QString::number(i);
    QCOMPARE(readCodes(cupsd_, "zslow", dir_.path()), expected);
  }
};

ZANTRO_TEST(PrintPlanTest)
ZANTRO_TEST(PrintRunTest)
ZANTRO_TEST(PrintDocumentTest)
ZANTRO_TEST(PrintBackPressureTest)
#include "test_print_pipeline.moc"
