/*
 * Paints barcode and 2-D code elements through LabelRenderer and judges the pixels: by reading
 * them back, by measuring modules and by looking for grey. Most tests build JSON data, wrap it in
 * a one-element LabelScene with labelWith, capture it with printed, and hand the picture to decode
 * or to the ztest helpers. Others ask barcodeLayout, qrLayout or the encoder directly and compare
 * numbers. The second class covers content that is refused and codes that outgrow their element.
 * The code cache and the encoder's call counter outlive a single test, so repaintsEncodeNothing
 * clears the cache before it counts.
 */
#include "app/model/codes/code_cache.h"
#include "app/model/model_make_tool.h"
#include "app/render/code_painters.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "platform/barcode/code_encoder.h"
#include "platform/pdf/image_pdf.h"
#include "support/code_grid.h"
#include "support/test_registry.h"

#include <ZXing/ReadBarcode.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace render;
using ztest::CodeRead;
using ztest::inkBounds;
using ztest::linearModules;
using ztest::matrixModules;
using ztest::readCode;

namespace {

// Printer dots per millimetre at 203 dpi, about 7.99, so 50 mm is 399.6 dots. Sizes made with it
// are rarely whole, which makes the painters round to the dot grid.
constexpr double kDotsPerMm = 203.0 / 25.4;
// The two code kinds, as the rows' kind column holds them.
const int kBarcode = int(RibbonType::barcode);
const int kQr = int(RibbonType::qrcode);

// What one read of a picture gave. The strings are compared with the rows' columns, so format has
// to be spelled as ZXing prints it, for example "QRCode" or "EAN-13".
struct Decoded {
  bool valid = false;
  QString text;
  QString format;
  QString ecLevel;
};

QString formatName(ZXing::BarcodeFormat f) { return QString::fromStdString(ZXing::ToString(f)); }

// Reads a picture with ZXing the way a scanner would see the label on white paper. A failed read
// is reported through valid, not by an exception or an early return, so callers check valid before
// the text.
Decoded decode(const QImage& picture) {
  // Clear pixels are paper: white under the label.
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is converted, so the drawing is finished
    // when its pixels are read.
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
  }
  // ZXing is given a bare pointer into this image, so it has to live until the read returns. Lum
  // means one byte per pixel, and the line length is passed because QImage pads its lines to four
  // bytes.
  const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  // Lets the reader also find codes turned a quarter, which the rotation rows depend on.
  hints.setTryRotate(true);
  const ZXing::Result r = ZXing::ReadBarcode(
      {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
  Decoded d;
  d.valid = r.isValid();
  d.text = QString::fromStdString(r.text());
  d.format = formatName(r.format());
  d.ecLevel = QString::fromStdString(r.ecLevel());
  return d;
}

// A label a good deal larger than the element, so every code has its quiet
// zone; the element at the label's centre.
LabelScene labelWith(RibbonType type, const QString& data, const QSizeF& elementDots, double rotation,
                     double labelMm = 80) {
  // The default label is 80 mm, 639.4 dots a side. Every scene holds one element whose data and
  // model agree, so callers that change the data afterwards have to rebuild the model.
  LabelScene s;
  s.labelRect = QRectF(0, 0, labelMm * kDotsPerMm, labelMm * kDotsPerMm);
  SceneElement e;
  e.type = type;
  e.tag = 1;
  e.facts.type = type;
  // The geometry holds the box as it lies on the label, while elementDots is the size of the
  // upright code. A 400 x 120 code turned 90 or 270 degrees therefore gets a 120 x 400 box;
  // without the swap the code would be fitted into the wrong side.
  const QSizeF turned = (rotation == 90 || rotation == 270) ? elementDots.transposed() : elementDots;
  e.geometry.width = turned.width();
  e.geometry.height = turned.height();
  // Centring uses the turned size, so the element's centre is the label's centre at each quarter
  // turn.
  e.geometry.x = (s.labelRect.width() - turned.width()) / 2;
  e.geometry.y = (s.labelRect.height() - turned.height()) / 2;
  e.geometry.rotation = rotation;
  e.geometry.tag = 1;
  e.wrapper.type = value(type);
  e.wrapper.tag = 1;
  e.wrapper.data = data;
  // The model is made from the wrapper, so its type and data have to be filled in first.
  e.model = paintedModelOf(e.wrapper);
  s.elements << e;
  return s;
}

// Style 2 puts the text line below the bars, 1 above them, and 0 leaves it out. Tests that look
// for grey pixels pass 0, since smoothed letters would count as grey.
QString barcodeData(qint64 type, const QString& content, qint64 style = 2) {
  BarcodeRibbonModel m = makeBarcodeModel();
  m.encodingType = type;
  m.content = content;
  m.style = style;
  return barcodeRibbonModelToJson(m);
}

// Goes through the same JSON an element carries, so the tests cover parsing as well as painting.
QString qrData(qint64 type, const QString& content) {
  QrRibbonModel m = makeQrModel();
  m.encodingType = type;
  m.content = content;
  return qrRibbonModelToJson(m);
}

// The ratio is picture pixels per label dot: at 1 a pixel is one 203 dpi dot, at 300 / 203 it is
// one dot of a 300 dpi printer.
QImage printed(const LabelScene& s, double ratio = 1) {
  return LabelRenderer::capture(s, RenderMode::print, {std::nullopt, std::nullopt, ratio});
}

// Pixels of a region that are neither paper nor ink.
int greyPixels(const QImage& img, const QRect& area) {
  // Both ends of the area are included, as QRect's bottom and right name the last row and column.
  // Callers keep the area inside the picture.
  int grey = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      // Ink is opaque pure black and paper is fully clear. Whatever lies between counts as grey,
      // an opaque white or coloured pixel too, so the painters may not fill a background here.
      const bool ink = qAlpha(c) == 255 && qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0;
      if (!ink && qAlpha(c) != 0) ++grey;
    }
  return grey;
}

}  // namespace

// Codes that can be drawn, then the error state, the layout rules and the cache. Qt Test runs each
// slot once per row of the slot with the same name and _data, and QFETCH finds a column by its
// name and type, so the two have to change together.
class CodePaintersTest : public QObject {
  Q_OBJECT
 private slots:
  // Every symbology drawn by the renderer at 203 dpi, 50 mm wide, reads
  // back as the text it shows, unturned and turned a quarter.
  void linearReadsBack_data() {
    // The content column is what the user typed, expected is what the bars have to say. They
    // differ where the symbology adds a check digit or pads the number.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("format");
    QTest::newRow("Code 128") << value(BarcodeEncodingType::code128) << "1234567890" << "1234567890" << "Code128";
    QTest::newRow("Code 128 letters") << value(BarcodeEncodingType::code128) << "Label-42 ok" << "Label-42 ok"
                                      << "Code128";
    QTest::newRow("Code 39") << value(BarcodeEncodingType::code39) << "CODE-39 $" << "CODE-39 $" << "Code39";
    QTest::newRow("Code 93") << value(BarcodeEncodingType::code93) << "Code93x" << "Code93x" << "Code93";
    QTest::newRow("Codabar") << value(BarcodeEncodingType::codeBar) << "12345-$" << "12345-$" << "Codabar";
    // EAN-8 weights its digits 3, 1, 3 and so on: 3+2+9+4+15+6+21 is 60, so the added check digit
    // is 0.
    QTest::newRow("EAN-8") << value(BarcodeEncodingType::ean8) << "1234567" << "12345670" << "EAN-8";
    // EAN-13 starts with weight 1: the twelve digits sum to 92, and 8 brings that to the next ten.
    QTest::newRow("EAN-13") << value(BarcodeEncodingType::ean13) << "123456789012" << "1234567890128" << "EAN-13";
    // UPC-A starts with weight 3: the eleven digits sum to 98, so the check digit is 2.
    QTest::newRow("UPC-A") << value(BarcodeEncodingType::upca) << "12345678901" << "123456789012" << "UPC-A";
    // The result is number system 0, the six digits 001236 and a check digit taken from the
    // expanded UPC-A number. 00012300006 has the weighted sum 28, which gives 2.
    QTest::newRow("UPC-E short") << value(BarcodeEncodingType::upce) << "123" << "00012362" << "UPC-E";
    // Six typed digits are kept whole. 0 123456 expands to 01234500006, whose weighted sum is 45,
    // so the check digit is 5.
    QTest::newRow("UPC-E six") << value(BarcodeEncodingType::upce) << "123456" << "01234565" << "UPC-E";
    QTest::newRow("ITF-16") << value(BarcodeEncodingType::itf25) << "1234567890123456" << "1234567890123456" << "ITF";
  }
  void linearReadsBack() {
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QFETCH(QString, format);
    BarcodeRibbonModel m = makeBarcodeModel();
    m.encodingType = type;
    m.content = content;
    // About 399.6 x 119.9 dots; the text line takes its share of the height because the default
    // style shows it.
    const QSizeF size(50 * kDotsPerMm, 15 * kDotsPerMm);
    // Checked before anything is painted, so a wrong check digit shows up here and not as a failed
    // read.
    QCOMPARE(barcodeLayout(m, size).text, expected);
    for (double rotation : {0.0, 90.0}) {
      const Decoded d = decode(printed(labelWith(RibbonType::barcode, barcodeData(type, content), size, rotation)));
      QVERIFY2(d.valid, qPrintable(QStringLiteral("no read at %1").arg(rotation)));
      QCOMPARE(d.format, format);
      QCOMPARE(d.text, expected);
    }
  }

  void matrixReadsBack_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSizeF>("size");
    const QSizeF square(25 * kDotsPerMm, 25 * kDotsPerMm);
    // PDF417 is wide and low, so its element is 399.6 x 84.1 dots where the other kinds get a
    // square.
    const QSizeF wide(50 * kDotsPerMm, 50 * kDotsPerMm * 8 / 38);
    // Chinese and accented letters together fit no single-byte Latin set, so the read-back also
    // proves that encoder and reader agree on the character encoding.
    const QString mixed = QStringLiteral("中文 été");
    QTest::newRow("QR") << value(QrcodeEncodingType::qrcode) << "1234567890" << "QRCode" << square;
    QTest::newRow("QR mixed") << value(QrcodeEncodingType::qrcode) << mixed << "QRCode" << square;
    QTest::newRow("PDF417") << value(QrcodeEncodingType::pdf417) << "1234567890" << "PDF417" << wide;
    QTest::newRow("PDF417 mixed") << value(QrcodeEncodingType::pdf417) << mixed << "PDF417" << wide;
    QTest::newRow("Data Matrix") << value(QrcodeEncodingType::matriz) << "1234567890" << "DataMatrix" << square;
    QTest::newRow("Data Matrix mixed") << value(QrcodeEncodingType::matriz) << mixed << "DataMatrix" << square;
    QTest::newRow("Aztec") << value(QrcodeEncodingType::aztec) << "1234567890" << "Aztec" << square;
    QTest::newRow("Aztec mixed") << value(QrcodeEncodingType::aztec) << mixed << "Aztec" << square;
  }
  void matrixReadsBack() {
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(QString, format);
    QFETCH(QSizeF, size);
    for (double rotation : {0.0, 90.0}) {
      const Decoded d = decode(printed(labelWith(RibbonType::qrcode, qrData(type, content), size, rotation)));
      QVERIFY2(d.valid, qPrintable(QStringLiteral("no read at %1").arg(rotation)));
      QCOMPARE(d.format, format);
      QCOMPARE(d.text, content);
      // The error correction level is checked for the two kinds below alone; for Data Matrix and
      // Aztec the row proves the text and the format.
      if (type == value(QrcodeEncodingType::qrcode)) QCOMPARE(d.ecLevel, QStringLiteral("L"));
      if (type == value(QrcodeEncodingType::pdf417)) QCOMPARE(d.ecLevel, QStringLiteral("2"));
    }
  }

  // QR is byte mode at level L in the smallest version: a new element's
  // ten digits take version 1, eighteen digits version 2.
  void qrVersion_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("modules");
    // A QR symbol is 17 + 4 x version modules wide, so version 1 has 21 and version 2 has 25.
    // Version 1 at level L holds 17 bytes, and ten digits fit.
    QTest::newRow("new element") << makeQrModel().content << 21;
    // Eighteen is one byte more than version 1 can hold. Numeric mode would still fit these digits
    // into version 1, so 25 modules also prove that byte mode is used.
    QTest::newRow("eighteen digits") << "123456789012345678" << 25;
  }
  void qrVersion() {
    QFETCH(QString, content);
    QFETCH(int, modules);
    QrRibbonModel m = makeQrModel();
    m.content = content;
    const QrLayout l = qrLayout(m, {200, 200});
    // Both the encoder's result and the symbol inside it may be absent, so this check has to come
    // before the symbol is read below.
    QVERIFY(l.symbol && l.symbol->ok());
    QCOMPARE(l.symbol->symbol->columns, modules);
    QCOMPARE(l.symbol->symbol->rows, modules);
  }

  // The painted rectangles cover every dark module once and no light one,
  // and runs repeated down the rows are joined (fewer rectangles than runs).
  void moduleBlocksCoverTheDarkModules_data() {
    // The kind travels as an int and is cast back in the test, so the row needs no registered
    // metatype for the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    using K = platform::codes::MatrixKind;
    QTest::newRow("QR") << int(K::qr) << QByteArray("https://example.invalid/item/000123");
    QTest::newRow("PDF417") << int(K::pdf417) << QByteArray("1234567890");
    QTest::newRow("Data Matrix") << int(K::dataMatrix) << QByteArray("Data Matrix 42");
    QTest::newRow("Aztec") << int(K::aztec) << QByteArray("中文 été");
  }
  void moduleBlocksCoverTheDarkModules() {
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    const auto encoded = platform::codes::encodeMatrix(platform::codes::MatrixKind(kind), bytes);
    QVERIFY(encoded.ok());
    const platform::codes::MatrixSymbol& m = *encoded.symbol;
    // The symbol carries its blocks ready for painting; they have to be the ones its cells give
    // when worked out afresh.
    QCOMPARE(m.blocks, platform::codes::moduleBlocks(m));
    // One counter per cell, row after row, so cell (r, c) is at r x columns + c. Counting instead
    // of marking is what shows two blocks that overlap.
    std::vector<int> covered(m.cells.size(), 0);
    for (const auto& b : m.blocks)
      for (int r = b.row; r < b.row + b.rows; ++r)
        for (int c = b.column; c < b.column + b.columns; ++c) ++covered[std::size_t(r) * m.columns + c];
    int runs = 0;
    for (int r = 0; r < m.rows; ++r)
      for (int c = 0; c < m.columns; ++c) {
        // A dark module counted 0 times is a hole, counted twice it is an overlap, and a light
        // module with a count is ink where there should be none.
        QCOMPARE(covered[std::size_t(r) * m.columns + c], m.dark(r, c) ? 1 : 0);
        // A run begins at a dark module whose left neighbour is light or missing. A row of dark,
        // dark, light, dark has two.
        if (m.dark(r, c) && (c == 0 || !m.dark(r, c - 1))) ++runs;
      }
    // One rectangle per run would make the two numbers equal, so being strictly smaller proves
    // that equal runs in neighbouring rows were joined.
    QVERIFY2(int(m.blocks.size()) < runs, qPrintable(QString("%1 blocks, %2 runs").arg(m.blocks.size()).arg(runs)));
  }

  // No grey pixel inside bars or modules, at ratio 1 and 2 and a quarter
  // turn; the element sits at a fractional position on purpose.
  void crispModules_data() {
    // The sizes are given in label dots and carry fractions in most rows, so a painter that scaled
    // the symbol straight to the box would leave half-covered pixels.
    QTest::addColumn<int>("kind");  // kBarcode or kQr
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("content");
    const QString digits = QStringLiteral("123456789012");
    const QString ten = QStringLiteral("1234567890");
    QTest::newRow("Code 128 160x80") << kBarcode << value(BarcodeEncodingType::code128) << QSizeF(160, 80) << digits;
    QTest::newRow("Code 39 301x60") << kBarcode << value(BarcodeEncodingType::code39) << QSizeF(301.3, 60.2)
                                    << "CODE-39";
    QTest::newRow("Code 93 330x60") << kBarcode << value(BarcodeEncodingType::code93) << QSizeF(330.4, 60.4)
                                    << "Code93";
    QTest::newRow("Codabar 190x60") << kBarcode << value(BarcodeEncodingType::codeBar) << QSizeF(190.6, 60.6)
                                    << "123-456";
    QTest::newRow("EAN-8 150x70") << kBarcode << value(BarcodeEncodingType::ean8) << QSizeF(150.8, 70.8) << "1234567";
    QTest::newRow("EAN-13 213x90") << kBarcode << value(BarcodeEncodingType::ean13) << QSizeF(213.3, 90.7) << digits;
    QTest::newRow("UPC-A 200x80") << kBarcode << value(BarcodeEncodingType::upca) << QSizeF(200.1, 80.1)
                                  << "12345678901";
    QTest::newRow("UPC-E 120x70") << kBarcode << value(BarcodeEncodingType::upce) << QSizeF(120.9, 70.9) << "123456";
    QTest::newRow("ITF-16 260x70") << kBarcode << value(BarcodeEncodingType::itf25) << QSizeF(260.5, 70.5)
                                   << "1234567890123456";
    QTest::newRow("QR 81x81") << kQr << value(QrcodeEncodingType::qrcode) << QSizeF(81.5, 81.5) << ten;
    QTest::newRow("PDF417 190x40") << kQr << value(QrcodeEncodingType::pdf417) << QSizeF(190.2, 40.1) << ten;
    QTest::newRow("Data Matrix 77x77") << kQr << value(QrcodeEncodingType::matriz) << QSizeF(77.7, 77.7) << ten;
    QTest::newRow("Aztec 83x83") << kQr << value(QrcodeEncodingType::aztec) << QSizeF(83.3, 83.3) << ten;
  }
  void crispModules() {
    QFETCH(int, kind);
    QFETCH(qint64, type);
    QFETCH(QSizeF, size);
    QFETCH(QString, content);
    for (double ratio : {1.0, 2.0})
      for (double rotation : {0.0, 90.0}) {
        // Style 0 leaves out the text line, whose smoothed letters would be counted as grey inside
        // the area.
        const QString data = kind == kBarcode ? barcodeData(type, content, 0) : qrData(type, content);
        LabelScene s = labelWith(RibbonType(kind), data, size, rotation);
        // Moves the box off whole dots after labelWith has centred it; an element that starts on a
        // pixel edge could look crisp without any snapping.
        s.elements[0].geometry.x += 0.37;
        s.elements[0].geometry.y += 0.61;
        const QImage img = printed(s, ratio);
        const QRectF box = s.elements[0].geometry.getRect();
        // Keeps to the inside of the element. For the 160-dot wide Code 128, unturned at ratio 1,
        // the box runs from 240.055 to 400.055, so columns 242 to 398 are examined. The box is
        // read after the shift above, or the area would lie beside the code.
        const QRect area(QPoint(int(std::ceil(box.left() * ratio)) + 1, int(std::ceil(box.top() * ratio)) + 1),
                         QPoint(int(box.right() * ratio) - 2, int(box.bottom() * ratio) - 2));
        QCOMPARE(greyPixels(img, area), 0);
        // An empty area has no grey pixel either, so the read proves that the code was drawn.
        QVERIFY(decode(img).valid);
      }
  }

  // Every code on the device's dot grid at the resolutions it is drawn at
  // (board dots, 300 dpi, the 720 dpi export, a board zoom) and each
  // quarter turn: no grey pixel, every module the same whole number of
  // pixels, the largest that fits the element (at least one), the symbol
  // centred in the element, and the pixels read back as the content. The
  // element sits at a fractional position on purpose; the last rows are too
  // narrow for one-pixel modules and overflow both sides alike.
  void modulesOnTheDotGrid_data() {
    QTest::addColumn<int>("kind");  // kBarcode or kQr
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("expected");
    // About 319.7 x 95.9 dots for the bars and 159.8 dots a side for the square codes.
    const QSizeF linear(40 * kDotsPerMm, 12 * kDotsPerMm), square(20 * kDotsPerMm, 20 * kDotsPerMm);
    QTest::newRow("Code 128") << kBarcode << value(BarcodeEncodingType::code128) << "LBL-0042-X" << linear
                              << "LBL-0042-X";
    QTest::newRow("EAN-13") << kBarcode << value(BarcodeEncodingType::ean13) << "590123412345" << linear
                            << "5901234123457";
    QTest::newRow("UPC-A") << kBarcode << value(BarcodeEncodingType::upca) << "03600029145" << linear << "036000291452";
    QTest::newRow("QR") << kQr << value(QrcodeEncodingType::qrcode) << "https://example.invalid/42" << square
                        << "https://example.invalid/42";
    QTest::newRow("Data Matrix") << kQr << value(QrcodeEncodingType::matriz) << "DM 1234567890" << square
                                 << "DM 1234567890";
    QTest::newRow("PDF417") << kQr << value(QrcodeEncodingType::pdf417) << "PDF417 0042"
                            << QSizeF(45 * kDotsPerMm, 12 * kDotsPerMm) << "PDF417 0042";
    // 60 dots are fewer than the modules of this content, so the width per module falls below one
    // pixel and the lower limit of one takes over.
    QTest::newRow("Code 128 too narrow") << kBarcode << value(BarcodeEncodingType::code128) << "LBL-0042-X"
                                         << QSizeF(60.3, 80) << "LBL-0042-X";
    // The 26 bytes need version 2, 25 modules. At ratio 1 the 15.5-dot element offers 0.62 pixel
    // per module, so modules of one pixel make a symbol 25 pixels wide.
    QTest::newRow("QR too small") << kQr << value(QrcodeEncodingType::qrcode) << "https://example.invalid/42"
                                  << QSizeF(15.5, 15.5) << "https://example.invalid/42";
  }
  void modulesOnTheDotGrid() {
    QFETCH(int, kind);
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(QSizeF, size);
    QFETCH(QString, expected);
    // Exactly one of the two is filled, and which one decides how the picture is measured further
    // down.
    std::optional<platform::codes::LinearSymbol> bars;
    std::optional<platform::codes::MatrixSymbol> modules;
    QString data;
    if (kind == kBarcode) {
      BarcodeRibbonModel m = makeBarcodeModel();
      m.encodingType = type;
      m.content = content;
      // The model is built here instead of through barcodeData, because the layout and the painted
      // JSON have to come from the same model, without a text line.
      m.style = 0;
      bars = *barcodeLayout(m, size).symbol->symbol;
      data = barcodeRibbonModelToJson(m);
    } else {
      data = qrData(type, content);
      // The model is read back from the JSON the element will carry, so the symbol measured
      // against is that of the painted data.
      modules = *qrLayout(qrRibbonModelFromJson(data), size).symbol->symbol;
    }
    // The ratios are 1, about 1.478, about 3.547 and 2.25. Three of them are no whole number, so a
    // module size in dots cannot simply be multiplied.
    for (double ratio : {1.0, 300 / 203.0, 720 / 203.0, 2.25})
      for (double rotation : {0.0, 90.0, 180.0, 270.0}) {
        const QString where = QStringLiteral(" at ratio %1, turn %2").arg(ratio).arg(rotation);
        LabelScene s = labelWith(RibbonType(kind), data, size, rotation);
        s.elements[0].geometry.x += 0.37;
        s.elements[0].geometry.y += 0.61;
        // Turned back upright: quarter turns move pixels without resampling.
        const QImage img = printed(s, ratio).transformed(QTransform().rotate(-rotation));
        // Needed before measuring: the module sizes below say nothing about whether the right
        // content was drawn.
        const CodeRead read = readCode(img);
        QVERIFY2(read.valid, qPrintable("no read" + where));
        QCOMPARE(read.text, expected);
        // The whole picture is searched here, not just the inside of the element, so smoothed
        // outer edges of the code are found as well.
        QCOMPARE(ztest::greyPixels(img, img.rect()), 0);
        const QRect ink = inkBounds(img, img.rect());
        QString why;
        const QSizeF dev = size * ratio;
        if (bars) {
          // The helper compares the ink with the symbol and returns the size of one module in
          // pixels. An empty size means that they do not match, and why then holds the reason.
          const QSize px = linearModules(img, ink, *bars, &why);
          QVERIFY2(!px.isEmpty(), qPrintable(why + where));
          // The small addition keeps a quotient such as 2.9999999 from being rounded down to 2
          // when the modules fill the element exactly.
          QCOMPARE(px.width(), std::max(1, int(std::floor(dev.width() / bars->modules + 1e-6))));
          // Without a text line the bars take the full height of the element, give or take the
          // pixel lost to the grid.
          QVERIFY(std::abs(px.height() - dev.height()) <= 1);
        } else {
          const QSize px = matrixModules(img, ink, *modules, &why);
          QVERIFY2(!px.isEmpty(), qPrintable(why + where));
          // For one matrix kind the width alone sets the module size, and its rows may have
          // another height. For the others a module is square and the tighter side decides.
          const bool square = type != 2;
          const double fit = square ? std::min(dev.width() / modules->columns, dev.height() / modules->rows)
                                    : dev.width() / modules->columns;
          // For the small QR at ratio 720 / 203, 54.98 pixels over 25 modules are 2.2, so each
          // module has to be 2 pixels wide.
          QCOMPARE(px.width(), std::max(1, int(std::floor(fit + 1e-6))));
          if (square) QCOMPARE(px.height(), px.width());
        }
        // Centred on the element's centre to a pixel, whichever way it was turned.
        const QSize drawn = platform::pageDots(s.labelRect.size(), ratio);
        const QTransform back = QTransform().rotate(-rotation);
        // Turning about the origin moves the page to negative coordinates, and QImage::transformed
        // shifts it back to start at zero. Subtracting the turned page's top left corner does the
        // same to the element's centre. After a 90 degree turn a point (x, y) on a page W wide
        // ends up at (y, W - x).
        const QPointF centre = back.map(s.elements[0].geometry.getRect().center() * ratio) -
                               back.mapRect(QRectF(QPointF(), QSizeF(drawn))).topLeft();
        // Worked out from the edge and half the width, as QRect::center() rounds to whole pixels
        // and would use up part of the tolerance.
        const QPointF inkCentre(ink.left() + ink.width() / 2.0, ink.top() + ink.height() / 2.0);
        QVERIFY2(std::abs(inkCentre.x() - centre.x()) <= 1 && std::abs(inkCentre.y() - centre.y()) <= 1,
                 qPrintable(QStringLiteral("ink centre %1,%2, element centre %3,%4")
                                .arg(inkCentre.x())
                                .arg(inkCentre.y())
                                .arg(centre.x())
                                .arg(centre.y()) +
                            where));
      }
  }

  // A picture at another scale than the printer's (the board at its zoom)
  // shows each code as the printer's dots lay it: as large and where the
  // printed one is, within one printer dot, at any zoom and quarter turn.
  void codesOnThePrintersDots_data() {
    // The dpi column is the printer's resolution. The sizes stay in 203 dpi label dots in both
    // passes, so the same element is laid on two different grids.
    QTest::addColumn<int>("kind");  // kBarcode or kQr
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("dpi");
    // Sizes no module count fills whole at either resolution.
    const QSizeF linear(29.6 * kDotsPerMm, 7.3 * kDotsPerMm), square(8.7 * kDotsPerMm, 8.7 * kDotsPerMm);
    for (const double dpi : {203.0, 300.0}) {
      const QString at = QStringLiteral(" %1 dpi").arg(dpi);
      QTest::newRow(qPrintable("Code 128" + at))
          << kBarcode << value(BarcodeEncodingType::code128) << "1234567890123" << linear << dpi;
      QTest::newRow(qPrintable("EAN-13" + at))
          << kBarcode << value(BarcodeEncodingType::ean13) << "590123412345" << linear << dpi;
      QTest::newRow(qPrintable("QR" + at)) << kQr << value(QrcodeEncodingType::qrcode) << "ZANTRO-59" << square << dpi;
      QTest::newRow(qPrintable("Data Matrix" + at))
          << kQr << value(QrcodeEncodingType::matriz) << "1234567890" << square << dpi;
      QTest::newRow(qPrintable("PDF417" + at)) << kQr << value(QrcodeEncodingType::pdf417) << "PDF417-59"
                                               << QSizeF(23.3 * kDotsPerMm, 8.3 * kDotsPerMm) << dpi;
    }
  }
  void codesOnThePrintersDots() {
    QFETCH(int, kind);
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(QSizeF, size);
    QFETCH(double, dpi);
    const QString data = kind == kBarcode ? barcodeData(type, content, 0) : qrData(type, content);
    // Printer dots per label dot: 1 at 203 dpi and about 1.478 at 300 dpi.
    const double k = dpi / 203.0;
    for (double rotation : {0.0, 90.0})
      for (double zoom : {1.5, 2.25, 3.1}) {
        const QString where = QStringLiteral(" at zoom %1, turn %2").arg(zoom).arg(rotation);
        LabelScene s = labelWith(RibbonType(kind), data, size, rotation);
        s.elements[0].geometry.x += 0.37;
        s.elements[0].geometry.y += 0.61;
        // Only around the element: the rest of the label is paper.
        const QRectF around = s.elements[0].geometry.getRect().adjusted(-20, -20, 20, 20);
        // Brings the same region of the label into the pixels of either picture. toAlignedRect
        // rounds outwards, so no ink at the rim is cut off.
        const auto scaled = [&around](double by) {
          return QRectF(around.topLeft() * by, around.size() * by).toAlignedRect();
        };
        // Taken before printerDots is set, so this is the plain print at the printer's own scale
        // that the board is measured against.
        const QImage page = printed(s, k);
        const QRect onPaper = inkBounds(page, scaled(k));
        // From here on the scene names the grid to follow: its dots per label dot and where it
        // starts, the label's top left corner. Without this the codes would be fitted to the
        // picture's own pixels, and the sizes would drift from the print at most zooms.
        s.printerDots = {k, s.labelRect.topLeft()};
        const QImage board = printed(s, zoom);
        const QRect ink = inkBounds(board, scaled(zoom));
        // Two empty rectangles would agree with each other, so both pictures have to show ink
        // first.
        QVERIFY2(!onPaper.isEmpty() && !ink.isEmpty(), qPrintable(where));
        // Board pixels over the zoom are label dots, those times k printer dots.
        const QRectF shown(QPointF(ink.topLeft()) / zoom * k, QSizeF(ink.size()) / zoom * k);
        const QString sizes = QStringLiteral("printed %1,%2 %3x%4, shown %5,%6 %7x%8")
                                  .arg(onPaper.x())
                                  .arg(onPaper.y())
                                  .arg(onPaper.width())
                                  .arg(onPaper.height())
                                  .arg(shown.x())
                                  .arg(shown.y())
                                  .arg(shown.width())
                                  .arg(shown.height());
        // The tolerance is one printer dot, not one board pixel, as both sizes have been brought
        // to printer dots. At zoom 2.25 and 300 dpi, 225 board pixels are 100 label dots or 147.8
        // printer dots.
        QVERIFY2(std::abs(shown.width() - onPaper.width()) <= 1 && std::abs(shown.height() - onPaper.height()) <= 1,
                 qPrintable(sizes + where));
        QVERIFY2(std::abs(shown.x() - onPaper.x()) <= 1 && std::abs(shown.y() - onPaper.y()) <= 1,
                 qPrintable(sizes + where));
        // Following the printer's grid may not bring grey back: the edges still have to fall on
        // whole board pixels.
        QCOMPARE(ztest::greyPixels(board, scaled(zoom)), 0);
      }
  }

  // Contents that cannot be drawn: the zeros placeholder under the red mark
  // and the tooltip; a content that fits again clears all of it.
  void errorState_data() {
    // The rows fail for different reasons: a character the symbology lacks, too many characters,
    // or no content at all.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::newRow("EAN-13 12a") << kBarcode << value(BarcodeEncodingType::ean13) << "12a";
    QTest::newRow("Code 128 e acute") << kBarcode << value(BarcodeEncodingType::code128) << QStringLiteral("\u00e9");
    QTest::newRow("Code 128 61 letters") << kBarcode << value(BarcodeEncodingType::code128) << QString(61, u'a');
    QTest::newRow("PDF417 368 CJK") << kQr << value(QrcodeEncodingType::pdf417) << QString(368, QChar(0x4E2D));
    // 2953 bytes is what the largest QR symbol holds at level L in byte mode, so this is one byte
    // too many.
    QTest::newRow("QR past 2953 bytes") << kQr << value(QrcodeEncodingType::qrcode) << QString(2954, u'x');
    QTest::newRow("2-D empty") << kQr << value(QrcodeEncodingType::matriz) << "";
  }
  void errorState() {
    QFETCH(int, kind);
    QFETCH(qint64, type);
    QFETCH(QString, content);
    const KindPainter& painter = *kindEntry(RibbonType(kind)).painter;
    const QSizeF size(50 * kDotsPerMm, 15 * kDotsPerMm);
    const auto scene = [&](const QString& c) {
      return labelWith(RibbonType(kind), kind == kBarcode ? barcodeData(type, c) : qrData(type, c), size, 0);
    };
    // The scene is built with the default style, which asks for a text line; the layout check
    // below shows that an error overrides it.
    const LabelScene bad = scene(content);
    QCOMPARE(painter.toolTip(bad.elements[0]), QStringLiteral("编码错误 请检查"));
    const QImage img = printed(bad);
    const QPoint centre = bad.elements[0].geometry.getRect().center().toPoint();
    // Ratio 1 makes a picture pixel one label dot, so the element's centre can be used as a pixel
    // position. Black bars fail the red test and clear paper does too.
    const QRgb mark = img.pixel(centre + QPoint(-12, 0));
    QVERIFY(qRed(mark) > 200 && qGreen(mark) < 80);
    if (kind == kBarcode) {
      BarcodeRibbonModel m = makeBarcodeModel();
      m.encodingType = type;
      m.content = content;
      const BarcodeLayout l = barcodeLayout(m, size);
      QVERIFY(l.error);
      // Position 0 is the layout without text, although the model asks for style 2.
      QCOMPARE(l.position, 0);
      QVERIFY(!l.symbol);  // placeholder bars, no symbol of any text
    }
    // EAN-13 gets two digits and the other kinds four. Both are shorter than a full EAN-13 number
    // and still have to be accepted.
    const LabelScene good = scene(
        kind == kBarcode && type == value(BarcodeEncodingType::ean13) ? QStringLiteral("12") : QStringLiteral("1234"));
    QCOMPARE(painter.toolTip(good.elements[0]), QString());
    // The same pixel as above, now without the mark. It may be a bar or paper, so the test rules
    // out red and names no colour.
    const QRgb plain = printed(good).pixel(centre + QPoint(-12, 0));
    QVERIFY(!(qRed(plain) > 200 && qGreen(plain) < 80));
  }

  // Texts from spreadsheets and shared templates reach the 2-D encoders
  // too: none crashes them, and what no symbol can hold is the error state.
  void hostileMatrixTexts_data() {
    // A text that fits has to fit in each of the 2-D kinds, because the test runs every row
    // through all of them.
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("fits");  // in every 2-D kind
    // The appended unit is the second half of a surrogate pair without its first half, so the
    // string is not valid UTF-16 and has no proper UTF-8 form.
    QString lone = QStringLiteral("ab");
    lone.append(QChar(0xDC00));
    // The NUL is joined in from a QChar because the digits after it would be read as part of the
    // escape if it stood in the literal.
    QTest::newRow("NUL inside") << (QStringLiteral("12") + QChar(0) + QStringLiteral("34")) << true;
    QTest::newRow("lone surrogate") << lone << true;
    QTest::newRow("100,000 characters") << QString(100000, u'7') << false;
  }
  void hostileMatrixTexts() {
    QFETCH(QString, content);
    QFETCH(bool, fits);
    // Looping over the member list brings a newly listed kind under these texts without a change
    // here.
    for (QrcodeEncodingType type : kQrcodeEncodingTypeMembers) {
      QrRibbonModel m = makeQrModel();
      m.encodingType = value(type);
      m.content = content;
      const QrLayout l = qrLayout(m, {200, 200});
      // Asked of the layout first, then of the painter's tooltip below, so the two have to agree
      // on what counts as an error.
      QCOMPARE(l.error, !fits);
      const LabelScene s = labelWith(RibbonType::qrcode, qrRibbonModelToJson(m), {200, 200}, 0);
      QCOMPARE(kindEntry(RibbonType::qrcode).painter->toolTip(s.elements[0]).isEmpty(), fits);
      (void)printed(s);
    }
  }

  // Text line and bar heights of the twelve drawing steps.
  void barcodeLayoutRules() {
    BarcodeRibbonModel m = makeBarcodeModel();
    const BarcodeLayout below = barcodeLayout(m, {160, 80});
    // 2.4 mm is 19.2 dots at 203 dpi, and the font takes the next whole dot above.
    QCOMPARE(below.font.pixelSize(), 20);  // 2.4 mm
    QCOMPARE(below.position, 2);
    QCOMPARE(below.bars.top(), 0.0);
    // Text and bars share the frame with no gap and no overlap. The text height comes from font
    // metrics and need not be whole, hence the fuzzy comparison.
    QVERIFY(qFuzzyCompare(below.bars.height() + below.textSize.height(), 80.0));
    QCOMPARE(below.textBox.bottom(), 80.0);
    // The text is centred by its measured width, not stretched to the width of the bars.
    QVERIFY(qFuzzyCompare(below.textBox.left(), (160 - below.textSize.width()) / 2));
    m.style = 1;
    const BarcodeLayout above = barcodeLayout(m, {160, 80});
    QCOMPARE(above.textBox.top(), 0.0);
    QCOMPARE(above.bars.bottom(), 80.0);
    m.style = 0;
    const BarcodeLayout none = barcodeLayout(m, {160, 80});
    QCOMPARE(none.bars, QRectF(0, 0, 160, 80));
    // A frame no taller than the text: 20-dot bars.
    m.style = 2;
    // What the text leaves of a 15-dot frame would be nothing or less, so the lower limit of 20
    // dots applies and the bars reach beyond the frame.
    QCOMPARE(barcodeLayout(m, {160, 15}).bars.height(), 20.0);
    // No text line for an error: the bars take the whole frame.
    m.content = QStringLiteral("\u00e9");
    // The style is still 2 here, so it is the error and not the style that removes the text line.
    QCOMPARE(barcodeLayout(m, {160, 80}).bars, QRectF(0, 0, 160, 80));
  }

  // A repaint, a move or a resize encodes nothing; a new content does.
  void repaintsEncodeNothing() {
    // The cache is shared by the whole program. Emptying it makes the first print encode both
    // contents, whatever ran before.
    codes::clearCodeCache();
    LabelScene s =
        labelWith(RibbonType::barcode, barcodeData(value(BarcodeEncodingType::code128), QStringLiteral("repaint-1")),
                  {160, 80}, 0);
    // Borrows the element of a second label, so one scene holds a barcode and a 2-D code.
    s.elements << labelWith(RibbonType::qrcode, qrData(value(QrcodeEncodingType::matriz), QStringLiteral("repaint-2")),
                            {80, 80}, 0)
                      .elements[0];
    // labelWith gives every element tag 1; the second needs its own to stay distinct in the scene.
    s.elements[1].tag = 2;
    (void)printed(s);
    // Read after the first print, so it already includes the encoding of both contents and the
    // later checks count the difference.
    const auto calls = platform::codes::encoderCalls();
    s.elements[0].geometry.x += 13;
    // A new size changes how large the modules are painted, not which are dark, so the stored
    // symbol can be used again.
    s.elements[1].geometry.width += 20;
    s.elements[1].geometry.height += 20;
    (void)printed(s);
    (void)printed(s, 2);
    // Covers two prints: one after the move and the resize, and one at twice the resolution.
    QCOMPARE(platform::codes::encoderCalls(), calls);
    s.elements[1].wrapper.data = qrData(value(QrcodeEncodingType::matriz), QStringLiteral("repaint-3"));
    // The model was made from the old data, so it has to be made again or the element would go on
    // showing the old content.
    s.elements[1].model = paintedModelOf(s.elements[1].wrapper);
    (void)printed(s);
    // Exactly one more: the changed Data Matrix is encoded, and the barcode beside it still comes
    // from the cache.
    QCOMPARE(platform::codes::encoderCalls(), calls + 1);
  }
};

ZANTRO_TEST(CodePaintersTest)

// Codes in their error state and codes too small for their element.
class CodeErrorStateTest : public QObject {
  Q_OBJECT
  QTemporaryDir scratch_;

 private slots:
  // Every symbology in its error state, as the board, a print at 203 and
  // 300 dpi and an export at 720 dpi draw it: bars where the code would be,
  // and nothing that zxing-cpp or zbarimg reads as a code.
  void placeholderReadsAsNothing_data() {
    // The rows come from a shared list of refused contents, so a new entry there is tested here at
    // every resolution.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("rotation");
    // The quarter turn is combined with ratio 1 alone, which makes five rows for each content:
    // four ratios unturned and one turned.
    for (const ztest::ErrorCode& c : ztest::errorCodes())
      for (double ratio : {1.0, 300 / 203.0, 720 / 203.0, 0.5})
        for (double rotation : {0.0, 90.0})
          if (rotation == 0 || ratio == 1.0)
            QTest::newRow(qPrintable(QStringLiteral("%1 x%2 at %3").arg(c.name).arg(ratio, 0, 'f', 2).arg(rotation)))
                << int(c.kind) << c.type << c.content << ratio << rotation;
  }
  void placeholderReadsAsNothing() {
    QFETCH(int, kind);
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(double, ratio);
    QFETCH(double, rotation);
    // Each kind gets a box of its usual shape, so the placeholder is judged at a size where a real
    // code could be read.
    const QSizeF size = kind == kBarcode
                            ? QSizeF(50 * kDotsPerMm, 15 * kDotsPerMm)
                            : (type == value(QrcodeEncodingType::pdf417) ? QSizeF(40 * kDotsPerMm, 15 * kDotsPerMm)
                                                                         : QSizeF(25 * kDotsPerMm, 25 * kDotsPerMm));
    const LabelScene s = labelWith(
        RibbonType(kind), kind == kBarcode ? barcodeData(type, content) : qrData(type, content), size, rotation, 60);
    // Makes sure that the row shows the error state at all. A content that became drawable would
    // otherwise fail later as a code that was read.
    QCOMPARE(codeTrouble(s.elements[0]), CodeTrouble::refused);
    const QImage img = printed(s, ratio);
    // Bars are there: a good share of the element is ink.
    const QRectF box = s.elements[0].geometry.getRect();
    // Rounded to whole pixels; the loops below stop before the last row and column, where the box
    // may cover a pixel in part.
    const QRect area(QPointF(box.topLeft() * ratio).toPoint(), QPointF(box.bottomRight() * ratio).toPoint());
    int ink = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
      for (int x = area.left(); x < area.right(); ++x) ink += img.pixel(x, y) == qRgb(0, 0, 0);
    // Needed beside the readers' check, as an empty element would also read as nothing. More than
    // a fifth of the area has to be pure black.
    QVERIFY2(ink > area.width() * area.height() / 5, qPrintable(QString::number(ink)));
    // The helper gets the temporary folder to work in and returns what the readers found, so the
    // expected result is an empty list.
    QCOMPARE(ztest::readersFind(img, scratch_.path()), QStringList());
  }

  // A code larger than its element at one dot per module spills past it:
  // the board marks it as content that cannot be drawn (mark and tooltip),
  // paper shows the code whole, at 1-dot modules or rows.
  void tooSmallCodes_data() {
    // The mm column is the element's size and dpi the printer's grid, so one element can be too
    // small on one printer and fit on another.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QSizeF>("mm");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("tooSmall");
    const QString digits13 = QStringLiteral("1234567890123");
    const QString long417 = QString(1000, u'7');
    // 2 mm are 16 dots at 203 dpi and under 24 at 300, too few for thirteen digits on either
    // printer.
    QTest::newRow("Code 128 2 mm wide") << kBarcode << value(BarcodeEncodingType::code128) << digits13 << QSizeF(2, 10)
                                        << 203.0 << true;
    QTest::newRow("Code 128 2 mm wide at 300")
        << kBarcode << value(BarcodeEncodingType::code128) << digits13 << QSizeF(2, 10) << 300.0 << true;
    // 14 mm are 111.9 dots at 203 dpi and 165.4 at 300. The symbol's module count lies between the
    // two, which is why this row and the next expect opposite answers.
    QTest::newRow("Code 128 14 mm: short at 203")
        << kBarcode << value(BarcodeEncodingType::code128) << digits13 << QSizeF(14, 10) << 203.0 << true;
    QTest::newRow("Code 128 14 mm fits at 300")
        << kBarcode << value(BarcodeEncodingType::code128) << digits13 << QSizeF(14, 10) << 300.0 << false;
    QTest::newRow("Code 128 30 mm") << kBarcode << value(BarcodeEncodingType::code128) << digits13 << QSizeF(30, 10)
                                    << 203.0 << false;
    // 1 mm is 8 dots, fewer than the rows a thousand digits need, although the width of 60 mm is
    // enough.
    QTest::newRow("PDF417 too low for its rows")
        << kQr << value(QrcodeEncodingType::pdf417) << long417 << QSizeF(60, 1) << 203.0 << true;
    QTest::newRow("PDF417 high enough") << kQr << value(QrcodeEncodingType::pdf417) << long417 << QSizeF(60, 30)
                                        << 203.0 << false;
    QTest::newRow("QR 3 mm of 300 letters")
        << kQr << value(QrcodeEncodingType::qrcode) << QString(300, u'x') << QSizeF(3, 3) << 203.0 << true;
    QTest::newRow("QR 20 mm") << kQr << value(QrcodeEncodingType::qrcode) << QString(300, u'x') << QSizeF(20, 20)
                              << 203.0 << false;
    // 300 bytes at level L take version 11, which is 61 modules wide. 7 mm are 55.9 dots at 203
    // dpi and 82.7 at 300, so the code fits the finer grid alone.
    QTest::newRow("QR 7 mm: short at 203")
        << kQr << value(QrcodeEncodingType::qrcode) << QString(300, u'x') << QSizeF(7, 7) << 203.0 << true;
    QTest::newRow("QR 7 mm fits at 300") << kQr << value(QrcodeEncodingType::qrcode) << QString(300, u'x')
                                         << QSizeF(7, 7) << 300.0 << false;
  }
  void tooSmallCodes() {
    QFETCH(int, kind);
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(QSizeF, mm);
    QFETCH(double, dpi);
    QFETCH(bool, tooSmall);
    const LabelScene s = labelWith(
        RibbonType(kind), kind == kBarcode ? barcodeData(type, content, 0) : qrData(type, content), mm * kDotsPerMm, 0);
    const SceneElement& el = s.elements[0];
    // The grid a printer of `dpi` prints the label with, and the board paints on.
    TemplateModel label;
    // Has to match the 80 mm default of labelWith, as the grid is laid over the rectangle of that
    // scene.
    label.width = label.height = 80;
    const PrinterDots grid = printerDotsOver(s.labelRect, label, dpi);
    QCOMPARE(codeTrouble(el, grid), tooSmall ? CodeTrouble::tooSmall : CodeTrouble::none);
    // The area the code covers on this grid: the element's own box while the code fits, and a
    // larger one once it spills. codeCheckOf has to give a result for every row here, since it is
    // used without a test.
    const QRectF extent = codeCheckOf(el, grid)->covers;
    QVERIFY(extent.contains(el.geometry.getRect()));
    QCOMPARE(extent != el.geometry.getRect(), tooSmall);
    const QPoint centre = el.geometry.getRect().center().toPoint();
    // Looks for a red pixel in the 13 x 13 pixels around the element's centre. Black modules and
    // white paper both fail the test on red, green and blue.
    const auto marked = [&](const QImage& img) {
      for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
          const QRgb c = img.pixel(centre + QPoint(dx, dy));
          if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) return true;
        }
      return false;
    };
    // The board marks what the chosen printer's grid makes of the code.
    LabelScene board = s;
    board.printerDots = grid;
    QCOMPARE(marked(LabelRenderer::capture(board, RenderMode::edit)), tooSmall);
    // The rest draws s without a printer grid, where a module is measured in 203 dpi label dots. A
    // row for 300 dpi may expect another answer there, as with the 14 mm barcode.
    if (dpi != 203) return;
    const KindPainter& painter = *kindEntry(RibbonType(kind)).painter;
    QCOMPARE(painter.toolTip(el), tooSmall ? QStringLiteral("编码错误 请检查") : QString());
    QCOMPARE(marked(LabelRenderer::capture(s, RenderMode::edit)), tooSmall);
    const QImage paper = printed(s);
    // The mark belongs to the edit mode; a print of the same scene may not show it, whether the
    // code fits or not.
    QVERIFY(!marked(paper));
    // On paper the whole symbol, at one dot per module or row where it spills.
    const QRect ink = inkBounds(paper, paper.rect());
    if (!tooSmall) return;
    const QString sizes = QStringLiteral("ink %1 x %2, extent %3 x %4")
                              .arg(ink.width())
                              .arg(ink.height())
                              .arg(extent.width())
                              .arg(extent.height());
    const QRectF box = el.geometry.getRect();
    // At least one side has to spill by more than half a dot, so that one of the two checks below
    // really runs.
    QVERIFY2(extent.width() > box.width() + 0.5 || extent.height() > box.height() + 0.5, qPrintable(sizes));
    // A side is compared with the ink only where the code spills, as inside the box the modules
    // need not fill it. Two dots are allowed for rounding at both ends.
    if (extent.width() > box.width() + 0.5) QVERIFY2(std::abs(ink.width() - extent.width()) <= 2, qPrintable(sizes));
    if (extent.height() > box.height() + 0.5)
      QVERIFY2(std::abs(ink.height() - extent.height()) <= 2, qPrintable(sizes));
    // Spilling may not damage the code: it still has to read as the full content. PDF417 is left
    // to the measurements above.
    if (kind == kBarcode || type != value(QrcodeEncodingType::pdf417)) {
      const CodeRead read = readCode(paper);
      QVERIFY2(read.valid && read.text == content, qPrintable(read.text));
    }
  }
};

ZANTRO_TEST(CodeErrorStateTest)
#include "test_code_painters.moc"
