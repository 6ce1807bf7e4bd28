/*
 * Checks the way from a drawn label to a print job: the picture is rendered, turned for the
 * direction the paper leaves, wrapped in a one-page PDF at the printer's resolution and submitted
 * once per copy. The geometry slots call the print functions directly, while
 * jobsOnThePrivateServer runs the whole chain and reads the stored documents back. initTestCase
 * has to start the server and add both queues first, since that slot submits to them by name.
 */
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/print/print_page.h"
#include "platform/printing/cups_printing.h"
#include "print_fixture.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/test_registry.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Knows one queue name and answers nullopt for the rest, so a single lookup object serves both the
// 300 dpi case and the fallback to 203 dpi.
class OneModel : public PrinterModelLookup {
 public:
  std::optional<PrinterInfoModel> getPrinterInfoModel(const QString& name) const override {
    if (name != "zlab300") return std::nullopt;
    PrinterInfoModel m;
    m.deviceName = name;
    m.dpi = 300;
    return m;
  }
};

}  // namespace

// Pages turned to the feed direction, sized in points, sent to a private
// print server and read back with poppler.
class PrintPageTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zlab"));
    QVERIFY(cupsd_.addQueue("zlab300"));
  }

  // Where the black top-left corner of the drawn label lands on the page.
  void feedDirections_data() {
    QTest::addColumn<qint64>("rotation");
    QTest::addColumn<QSize>("turned");
    QTest::addColumn<QPoint>("black");  // a pixel that is black after the turn
    QTest::newRow("up 90: as drawn") << qint64(90) << QSize(320, 240) << QPoint(5, 5);
    // A clockwise turn takes (x, y) to (239 - y, x) on a picture 240 high, so (5, 5) lands on
    // (234, 5). The counter-clockwise row uses (y, 319 - x), which gives (5, 314).
    QTest::newRow("left 0: clockwise") << qint64(0) << QSize(240, 320) << QPoint(234, 5);
    QTest::newRow("right 180: counter-clockwise") << qint64(180) << QSize(240, 320) << QPoint(5, 314);
    QTest::newRow("down 270: half turn") << qint64(270) << QSize(320, 240) << QPoint(314, 234);
  }
  void feedDirections() {
    QFETCH(qint64, rotation);
    QFETCH(QSize, turned);
    QFETCH(QPoint, black);
    const auto out = print::turnForFeed(print_fixture::cornerPicture({320, 240}, {40, 40}), rotation);
    QVERIFY(out);
    QCOMPARE(out->size(), turned);
    QCOMPARE(QColor(out->pixel(black)), QColor(Qt::black));
    // An angle that is no quarter turn gives an empty result, not an unturned picture.
    QVERIFY(!print::turnForFeed(print_fixture::cornerPicture({320, 240}, {40, 40}), 45));
  }

  void mirrorIsFlattenedAndFlipped() {
    QImage clear(QSize(100, 50), QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // The painter is a temporary: it ends with this statement, so the image is no longer being
    // painted on when it is read below.
    QPainter(&clear).fillRect(0, 0, 10, 10, Qt::black);
    const QImage m = print::mirrorFlattened(clear);
    QVERIFY(!m.hasAlphaChannel());
    // The 10 pixel square at x 0 to 9 moves to x 90 to 99, and the area that was transparent must
    // come out white.
    QCOMPARE(QColor(m.pixel(95, 5)), QColor(Qt::black));
    QCOMPARE(QColor(m.pixel(5, 5)), QColor(Qt::white));
  }

  // 40 x 30 mm, paper out to the left, copies 3: three one-copy jobs
  // "Document" on a 30 x 40 mm page, the picture at the printer's dots.
  void jobsOnThePrivateServer_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("no printer model: 203 dpi") << "zlab" << QSize(240, 320);
    // 30 mm at 300 dpi is 354.3 dots and 40 mm is 472.4; both sides are rounded up, to 355 x 473.
    QTest::newRow("a 300 dpi model") << "zlab300" << QSize(355, 473);
  }
  void jobsOnThePrivateServer() {
    QFETCH(QString, queue);
    QFETCH(QSize, pixels);
    const TemplateModel t = print_fixture::labelOf(40, 30, 0);
    const QImage drawn = print::renderPage(t, {});
    QCOMPARE(drawn.size(), QSize(320, 240));
    const auto page = print::turnForFeed(drawn, t.rotation);
    QVERIFY(page);
    QCOMPARE(page->size(), QSize(240, 320));
    OneModel models;
    const double dpi = print::resolutionFor(&models, queue);
    const print::PageFormat format = print::getPdfPageFormat(t);
    QCOMPARE(format.mm, QSizeF(30, 40));
    const auto pdf = print::pagePdf(*page, format, dpi);
    QVERIFY(pdf.ok());
    // Copies are separate submissions of the same PDF, which is why each job below must report one
    // copy.
    for (int copy = 0; copy < 3; ++copy) {
      const auto r = platform::CupsPrinting::submitPdf(queue, "Document", pdf.value(), format.mm);
      QVERIFY2(r, qPrintable(r ? QString() : failureText(r.failure().service())));
    }
    QVERIFY(cupsd_.waitForJobs(queue, 3));
    const auto jobs = cupsd_.jobs(queue);
    QCOMPARE(jobs.size(), 3);
    for (const auto& job : jobs) {
      QCOMPARE(job.title, QStringLiteral("Document"));
      QCOMPARE(job.copies, 1);
      QVERIFY(job.options.contains("PageSize=Custom.30x40mm"));
      const QString file = ztest::writeBytes(dir_.path(), queue + QString::number(job.id) + ".pdf", job.document);
      const ztest::PdfFacts facts = ztest::pdfFacts(file);
      QCOMPARE(facts.pages, 1);
      // A PDF page is measured in points, 72 to the inch: 30 / 25.4 * 72 = 85.04 and 40 / 25.4 *
      // 72 = 113.39. Comparing text with two decimals avoids an exact match of doubles.
      QCOMPARE(QString::number(facts.pageSizes.value(0).width(), 'f', 2), QStringLiteral("85.04"));
      QCOMPARE(QString::number(facts.pageSizes.value(0).height(), 'f', 2), QStringLiteral("113.39"));
      QCOMPARE(ztest::pdfImages(file).value(0).size, pixels);
    }
  }

  void formats_data() {
    QTest::addColumn<qint64>("rotation");
    QTest::addColumn<QSizeF>("mm");
    QTest::newRow("90") << qint64(90) << QSizeF(40, 30);
    QTest::newRow("0") << qint64(0) << QSizeF(30, 40);
    QTest::newRow("180") << qint64(180) << QSizeF(30, 40);
    QTest::newRow("270") << qint64(270) << QSizeF(40, 30);
    // The page format falls back to the drawn size for an unknown angle, while turnForFeed refuses
    // the same angle.
    QTest::newRow("unknown") << qint64(45) << QSizeF(40, 30);
  }
  void formats() {
    QFETCH(qint64, rotation);
    QFETCH(QSizeF, mm);
    QCOMPARE(print::getPdfPageFormat(print_fixture::labelOf(40, 30, rotation)).mm, mm);
    QCOMPARE(print::resolutionFor(nullptr, "x"), 203.0);
  }
};

ZANTRO_TEST(PrintPageTest)
#include "test_print_page.moc"
