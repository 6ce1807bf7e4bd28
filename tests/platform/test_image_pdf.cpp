#include "platform/pdf/image_pdf.h"
#include "support/pdf_oracle.h"
#include "support/test_registry.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

namespace {
// pdfinfo prints up to four decimals; the figures here are to two.
QString pts(QSizeF s) { return QString::number(s.width(), 'f', 2) + " x " + QString::number(s.height(), 'f', 2); }
bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}
}  // namespace

// One-picture pages, read back with poppler's tools.
class ImagePdfTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  static QImage picture(QSize size, QColor fill, bool blackCorner = false) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    if (blackCorner) {
      QPainter p(&image);
      p.fillRect(0, 0, size.width() / 4, size.width() / 4, Qt::black);
    }
    return image;
  }

 private slots:
  // Page sizes in real points and the picture resampled to the printed
  // size at the resolution, as pdfinfo and pdfimages see them.
  void pageAndPictureSizes_data() {
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<QSizeF>("pagePt");  // when not from millimetres
    QTest::addColumn<QSize>("image");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSizeF>("expectPt");
    QTest::addColumn<QSize>("expectPx");
    QTest::newRow("30x40 mm at 203") << QSizeF(30, 40) << QSizeF() << QSize(240, 320) << 203.0 << QSizeF(85.04, 113.39)
                                     << QSize(240, 320);
    QTest::newRow("30x40 mm at 300") << QSizeF(30, 40) << QSizeF() << QSize(240, 320) << 300.0 << QSizeF(85.04, 113.39)
                                     << QSize(355, 473);
    QTest::newRow("144x72 pt at 300") << QSizeF() << QSizeF(144, 72) << QSize(406, 203) << 300.0 << QSizeF(144, 72)
                                      << QSize(600, 300);
    QTest::newRow("export 62x40 mm at 720, wide picture")
        << QSizeF(62, 40) << QSizeF() << QSize(1000, 640) << 720.0 << QSizeF(175.75, 113.39) << QSize(1758, 1125);
  }
  void pageAndPictureSizes() {
    QFETCH(QSizeF, pageMm);
    QFETCH(QSizeF, pagePt);
    QFETCH(QSize, image);
    QFETCH(double, dpi);
    QFETCH(QSizeF, expectPt);
    QFETCH(QSize, expectPx);
    const platform::PdfPageFormat format = pageMm.isValid()
                                               ? platform::PdfPageFormat::fromMm(pageMm.width(), pageMm.height())
                                               : platform::PdfPageFormat{pagePt.width(), pagePt.height()};
    const auto pdf = platform::imagesToPdf(format, {picture(image, Qt::white, true)}, dpi);
    QVERIFY2(pdf, qPrintable(pdf ? QString() : failureText(pdf.failure())));
    const QString file = ztest::writeBytes(dir_.path(), QString::fromLatin1(QTest::currentDataTag()) + ".pdf", *pdf);
    const ztest::PdfFacts facts = ztest::pdfFacts(file);
    QVERIFY(facts.ok);
    QCOMPARE(facts.pages, 1);
    QCOMPARE(pts(facts.pageSizes.value(0)), pts(expectPt));
    const auto images = ztest::pdfImages(file);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].size, expectPx);
    QCOMPARE(images[0].encoding, QStringLiteral("image"));  // Flate, not JPEG
    QCOMPARE(platform::resampledSize(image, format, dpi), expectPx);
  }

  // Pages keep the list's order, and the picture keeps its orientation: the
  // black corner is top-left on the rasterised page.
  void pagesInOrderAndUpright() {
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    QList<QImage> images;
    for (const QColor& c : colours) images << picture({240, 320}, c, true);
    const auto pdf = platform::imagesToPdf(platform::PdfPageFormat::fromMm(30, 40), images, 203);
    QVERIFY(pdf);
    const QString file = ztest::writeBytes(dir_.path(), "three.pdf", *pdf);
    QCOMPARE(ztest::pdfFacts(file).pages, 3);
    for (int i = 0; i < 3; ++i) {
      const QImage page = ztest::pdfPage(file, i + 1, 72);
      QVERIFY(!page.isNull());
      QVERIFY(near(QColor(page.pixel(page.width() / 2, page.height() / 2)), colours[i]));
      QVERIFY(near(QColor(page.pixel(3, 3)), QColor(Qt::black)));
      QVERIFY(near(QColor(page.pixel(page.width() - 3, page.height() - 3)), colours[i]));
    }
  }

  // A picture narrower than the page sits centred, white around it.
  void centredWithAspectKept() {
    const auto pdf = platform::imagesToPdf(platform::PdfPageFormat{144, 72}, {picture({100, 100}, Qt::black)}, 72);
    QVERIFY(pdf);
    const QString file = ztest::writeBytes(dir_.path(), "centred.pdf", *pdf);
    const QImage page = ztest::pdfPage(file, 1, 72);
    QCOMPARE(page.size(), QSize(144, 72));
    QVERIFY(near(QColor(page.pixel(72, 36)), QColor(Qt::black)));
    QVERIFY(near(QColor(page.pixel(20, 36)), QColor(Qt::white)));
    QVERIFY(near(QColor(page.pixel(124, 36)), QColor(Qt::white)));
    QCOMPARE(ztest::pdfImages(file).value(0).size, QSize(72, 72));
  }

  void failures_data() {
    QTest::addColumn<double>("widthPt");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<platform::PdfFailure>("kind");
    using K = platform::PdfFailure;
    QTest::newRow("empty picture") << 100.0 << QSize() << 203.0 << K::pictureEmpty;
    QTest::newRow("page without area") << 0.0 << QSize(10, 10) << 203.0 << K::pageWithoutArea;
    QTest::newRow("no resolution") << 100.0 << QSize(10, 10) << 0.0 << K::noSizeAtResolution;
    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("infinite width") << inf << QSize(10, 10) << 203.0 << K::pageSizeNotFinite;
    QTest::newRow("width not a number") << std::nan("") << QSize(10, 10) << 203.0 << K::pageSizeNotFinite;
    QTest::newRow("infinite resolution") << 100.0 << QSize(10, 10) << inf << K::noSizeAtResolution;
    QTest::newRow("resolution not a number") << 100.0 << QSize(10, 10) << std::nan("") << K::noSizeAtResolution;
    // A page of 35 by 49 mm at 1e9 dpi would be 2e18 pixels: refused by
    // the bound, not ended by a failed allocation.
    QTest::newRow("resolution past the pixel bound") << 100.0 << QSize(10, 10) << 1e9 << K::pageTooLarge;
    QTest::newRow("just past the pixel bound") << 100.0 << QSize(10, 10) << 11800.0 << K::pageTooLarge;
  }
  void failures() {
    QFETCH(double, widthPt);
    QFETCH(QSize, image);
    QFETCH(double, dpi);
    QFETCH(platform::PdfFailure, kind);
    QImage img;
    if (image.isValid()) img = picture(image, Qt::white);
    const auto pdf = platform::imagesToPdf(platform::PdfPageFormat{widthPt, 100}, {img}, dpi);
    QVERIFY(!pdf);
    QCOMPARE(pdf.kind(), kind);
    QVERIFY(!failureText(pdf.failure()).isEmpty());
    // The file writer refuses the same, and writes no /MediaBox of inf.
    platform::ImagePdfWriter writer;
    const QString file = dir_.filePath(QStringLiteral("failure.pdf"));
    if (writer.openFile(file, platform::PdfPageFormat{widthPt, 100})) QVERIFY(!writer.addPage(img, dpi));
    QCOMPARE(writer.finish().kind(), kind);
  }

  // A page's picture object is shared with the page before only when it is
  // the same picture: equal bytes of another width, depth or colour model
  // are another picture (page 2 once showed page 1's, stretched).
  void pictureObjectsShareOnlyTheSamePicture_data() {
    QTest::addColumn<int>("pair");
    QTest::addColumn<QSize>("secondSize");
    QTest::addColumn<int>("secondBits");
    QTest::addColumn<QString>("secondColour");
    QTest::newRow("widths of equal packed rows") << 0 << QSize(399, 240) << 1 << "gray";
    QTest::newRow("1-bit and 8-bit of the same bytes") << 1 << QSize(50, 240) << 8 << "gray";
    QTest::newRow("grey and colour of the same bytes") << 2 << QSize(50, 240) << 8 << "rgb";
    QTest::newRow("the same picture again") << 3 << QSize(400, 240) << 1 << "gray";
  }
  void pictureObjectsShareOnlyTheSamePicture() {
    QFETCH(int, pair);
    QFETCH(QSize, secondSize);
    QFETCH(int, secondBits);
    QFETCH(QString, secondColour);
    const platform::PdfPageFormat format = platform::PdfPageFormat::fromMm(50, 30);  // 400 x 240 dots at 203 dpi
    platform::ImagePdfWriter writer;
    QVERIFY(writer.open(format));
    if (pair == 0 || pair == 3) {
      // 399 and 400 black pixels both pack into 50 bytes a row; 399 is at
      // the page's dots to a dot, so it is not resampled.
      QVERIFY(writer.addPage(picture({400, 240}, Qt::black), 203));
      QVERIFY(writer.addPage(picture(secondSize, Qt::black), 203));
    } else {
      // 1-bit 400 wide and 8-bit grey 50 wide both have rows of 50 bytes;
      // 8-bit grey 150 wide and RGB 50 wide rows of 150.
      const auto first = pair == 1
                             ? platform::encodePageImage(picture({400, 240}, Qt::black), format, 203)
                             : platform::encodePageImage(picture({150, 240}, QColor(90, 90, 90)),
                                                         platform::PdfPageFormat::fromMm(150 * 25.4 / 203, 30), 203);
      QVERIFY(first);
      QCOMPARE(first->bits, pair == 1 ? 1 : 8);
      platform::PdfPageImage second = *first;
      second.size = secondSize;
      second.bits = secondBits;
      second.components = secondColour == QLatin1String("rgb") ? 3 : 1;
      QVERIFY(writer.addPage(*first));
      QVERIFY(writer.addPage(second));
    }
    const auto pdf = writer.finish();
    QVERIFY(pdf);
    const QString file = ztest::writeBytes(dir_.path(), QString::fromLatin1(QTest::currentDataTag()) + ".pdf", *pdf);
    const auto stored = ztest::pdfImages(file);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[1].page, 2);
    QCOMPARE(stored[1].size, secondSize);
    QCOMPARE(stored[1].bits, secondBits);
    QCOMPARE(stored[1].colour, secondColour);
    // One object for one picture: the repeat adds none.
    QCOMPARE(pdf->count("/Subtype /Image"), pair == 3 ? 1 : 2);
  }

  // One opaque picture per page, no soft mask, with as few bits as its
  // pixels need, holding the pixels as given (clear ones as white paper).
  void onePictureAsGiven_data() {
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<bool>("clear");  // the paper part transparent
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("colour");
    QTest::newRow("black on white") << QColor(Qt::black) << false << 1 << "gray";
    QTest::newRow("black on clear") << QColor(Qt::black) << true << 1 << "gray";
    QTest::newRow("grey") << QColor(128, 128, 128) << false << 8 << "gray";
    QTest::newRow("colour") << QColor(200, 30, 40) << true << 8 << "rgb";
  }
  void onePictureAsGiven() {
    QFETCH(QColor, ink);
    QFETCH(bool, clear);
    QFETCH(int, bits);
    QFETCH(QString, colour);
    QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(clear ? QColor(Qt::transparent) : QColor(Qt::white));
    QPainter(&image).fillRect(13, 7, 101, 55, ink);
    const auto pdf = platform::imagesToPdf(platform::PdfPageFormat::fromMm(50, 30), {image, image}, 203);
    QVERIFY(pdf);
    const QString file = ztest::writeBytes(dir_.path(), QString::fromLatin1(QTest::currentDataTag()) + ".pdf", *pdf);
    const auto stored = ztest::pdfImages(file, true);
    QCOMPARE(stored.size(), 2);  // a picture per page, no mask
    QCOMPARE(stored[0].type, QStringLiteral("image"));
    QCOMPARE(stored[0].bits, bits);
    QCOMPARE(stored[0].colour, colour);
    const QImage back = ztest::pdfPageImage(file, 2);
    QCOMPARE(back.size(), image.size());
    QCOMPARE(QColor(back.pixel(50, 30)), ink);
    QCOMPARE(QColor(back.pixel(200, 200)), QColor(Qt::white));
    QCOMPARE(QColor(back.pixel(12, 7)), QColor(Qt::white));
    QCOMPARE(QColor(back.pixel(13, 7)), ink);
  }

  // Every pixel comes back as drawn over white paper, whatever the page's
  // width in bits (rows of 1-bit pages end inside a byte) and however its
  // edges blend.
  void keepsEveryPixel_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<bool>("smooth");
    QTest::newRow("1-bit, odd width") << QSize(403, 241) << QColor(Qt::black) << false;
    QTest::newRow("grey edges, half clear ink") << QSize(397, 240) << QColor(0, 0, 0, 128) << true;
    QTest::newRow("colour edges") << QSize(401, 239) << QColor(200, 30, 40) << true;
  }
  void keepsEveryPixel() {
    QFETCH(QSize, size);
    QFETCH(QColor, ink);
    QFETCH(bool, smooth);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing, smooth);
      p.fillRect(QRect(0, 0, size.width() / 2, 20), Qt::white);
      p.fillRect(QRect(size.width() - 9, 3, 9, 50), ink);
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawEllipse(QRectF(31.3, 40.7, 150.2, 120.9));
    }
    const platform::PdfPageFormat format =
        platform::PdfPageFormat::fromMm(size.width() * 25.4 / 203, size.height() * 25.4 / 203);
    const auto pdf = platform::imagesToPdf(format, {image}, 203);
    QVERIFY(pdf);
    // The picture's stream is a whole zlib stream, its sum included: zlib
    // refuses it otherwise (viewers mostly do not look at the sum).
    const qsizetype dict = pdf->indexOf("/Subtype /Image");
    QVERIFY(dict > 0);
    const qsizetype lengthAt = pdf->indexOf("/Length ", dict) + 8;
    const qsizetype dataAt = pdf->indexOf(">>\nstream\n", dict) + 10;
    const int length = pdf->mid(lengthAt, pdf->indexOf('>', lengthAt) - lengthAt).trimmed().toInt();
    const int rowBytes = pdf->contains("/BitsPerComponent 1 /Filter") ? (size.width() + 7) / 8
                         : pdf->contains("/DeviceRGB")                ? size.width() * 3
                                                                      : size.width();
    const int expected = (rowBytes + 1) * size.height();
    QByteArray framed(4, '\0');
    for (int i = 0; i < 4; ++i) framed[i] = char(expected >> (24 - 8 * i));
    const QByteArray rows = qUncompress(framed + pdf->mid(dataAt, length));
    QCOMPARE(rows.size(), qsizetype(expected));
    const QString file = ztest::writeBytes(dir_.path(), QString::fromLatin1(QTest::currentDataTag()) + ".pdf", *pdf);
    const QImage back = ztest::pdfPageImage(file, 1).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.size(), size);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];  // premultiplied
        const int white = 255 - qAlpha(p);
        const QRgb paper = qRgb(qRed(p) + white, qGreen(p) + white, qBlue(p) + white);
        if (back.pixel(x, y) != paper)
          QFAIL(qPrintable(
              QStringLiteral("pixel %1,%2: %3 for %4").arg(x).arg(y).arg(back.pixel(x, y), 8, 16).arg(paper, 8, 16)));
      }
  }

  // A file that cannot be opened says why; a writer that failed gives that
  // first failure for every later page and at the end.
  void failuresStay() {
    platform::ImagePdfWriter never;
    QCOMPARE(never.addPage(picture({400, 240}, Qt::white), 203).kind(), platform::PdfFailure::notOpen);
    QCOMPARE(never.finish().kind(), platform::PdfFailure::notOpen);

    platform::ImagePdfWriter writer;
    const auto opened = writer.openFile(dir_.filePath("no/such/folder/x.pdf"), platform::PdfPageFormat::fromMm(50, 30));
    QVERIFY(!opened);
    QCOMPARE(opened.kind(), platform::PdfFailure::notOpened);
    QVERIFY(!failureText(opened.failure()).isEmpty());
    QCOMPARE(writer.addPage(picture({400, 240}, Qt::white), 203).kind(), platform::PdfFailure::notOpened);
    QCOMPARE(writer.finish().kind(), platform::PdfFailure::notOpened);

    QVERIFY(writer.open(platform::PdfPageFormat::fromMm(50, 30)));
    QCOMPARE(writer.addPage(QImage(), 203).kind(), platform::PdfFailure::pictureEmpty);
    QCOMPARE(writer.addPage(picture({400, 240}, Qt::white), 203).kind(), platform::PdfFailure::pictureEmpty);
    QCOMPARE(writer.finish().kind(), platform::PdfFailure::pictureEmpty);

    QVERIFY(writer.open(platform::PdfPageFormat::fromMm(50, 30)));
    QCOMPARE(writer.finish().kind(), platform::PdfFailure::noPages);
  }

  // The file writer streams pages into a file of many pages.
  void streamsIntoAFile() {
    const QString file = dir_.filePath("stream.pdf");
    platform::ImagePdfWriter writer;
    QVERIFY(writer.openFile(file, platform::PdfPageFormat::fromMm(50, 30)));
    for (int i = 0; i < 20; ++i) QVERIFY(writer.addPage(picture({400, 240}, i % 2 ? Qt::white : Qt::black), 203));
    QVERIFY(writer.finish());
    const ztest::PdfFacts facts = ztest::pdfFacts(file);
    QCOMPARE(facts.pages, 20);
    QCOMPARE(pts(facts.pageSizes.value(19)), QStringLiteral("141.73 x 85.04"));
  }
};

ZANTRO_TEST(ImagePdfTest)
#include "test_image_pdf.moc"
