/*
 * Judges pictures of barcodes by their pixels. readCode and readersFind flatten a picture onto
 * white, turn it grey and hand it to decoders, while greyPixels, inkBounds and the two module
 * checks sort the raw pixels with gridInk and gridPaper. A box from inkBounds can serve as the
 * bounds of linearModules or matrixModules, which compare the ink with a symbol's modules.
 * errorCodes and codeElement supply contents and elements to draw.
 */
#include "support/code_grid.h"

#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "support/external_tool.h"

#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QPainter>
#include <QUuid>

namespace ztest {

namespace {

// Only fully opaque pure black is ink. A half-transparent or nearly black pixel is neither ink nor
// paper, and greyPixels counts it.
bool gridInk(QRgb c) { return qAlpha(c) == 255 && qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0; }
bool gridPaper(QRgb c) { return qAlpha(c) == 0 || (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255); }

}  // namespace

CodeRead readCode(const QImage& picture) {
  // Greyscale has no alpha, so clear pixels are laid on white first; otherwise they could come out
  // dark, like bars.
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, picture);
  const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  // QImage pads each row to a multiple of four bytes, so the stride is passed too: 101 pixels take
  // 104 bytes. The view only points into grey, which must outlive the call.
  const ZXing::Result r = ZXing::ReadBarcode(
      {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
  return {r.isValid(), QString::fromStdString(r.text()), QString::fromStdString(ZXing::ToString(r.format())),
          QString::fromStdString(r.ecLevel())};
}

// The QR text of 2954 characters is one byte past the limit in its name, and 5901234123458 fails
// because its first twelve digits give check digit 7.
QList<ErrorCode> errorCodes() {
  const RibbonType bar = RibbonType::barcode, two = RibbonType::qrcode;
  return {
      {"Code 128 e acute", bar, value(BarcodeEncodingType::code128), QStringLiteral("\u00e9")},
      {"Code 128 empty", bar, value(BarcodeEncodingType::code128), QString()},
      {"Code 39 lower case", bar, value(BarcodeEncodingType::code39), QStringLiteral("abc")},
      {"Code 93 e acute", bar, value(BarcodeEncodingType::code93), QStringLiteral("\u00e9")},
      {"Codabar letters", bar, value(BarcodeEncodingType::codeBar), QStringLiteral("xyz")},
      {"EAN-8 12a", bar, value(BarcodeEncodingType::ean8), QStringLiteral("12a")},
      {"EAN-13 12a", bar, value(BarcodeEncodingType::ean13), QStringLiteral("12a")},
      {"EAN-13 wrong check digit", bar, value(BarcodeEncodingType::ean13), QStringLiteral("5901234123458")},
      {"UPC-A 12a", bar, value(BarcodeEncodingType::upca), QStringLiteral("12a")},
      {"UPC-E 12a", bar, value(BarcodeEncodingType::upce), QStringLiteral("12a")},
      {"ITF 14 digits", bar, value(BarcodeEncodingType::itf25), QStringLiteral("12345678901234")},
      {"QR empty", two, value(QrcodeEncodingType::qrcode), QString()},
      {"QR past 2953 bytes", two, value(QrcodeEncodingType::qrcode), QString(2954, u'x')},
      {"PDF417 empty", two, value(QrcodeEncodingType::pdf417), QString()},
      {"PDF417 past 1101 bytes", two, value(QrcodeEncodingType::pdf417), QString(1200, u'7')},
      {"Data Matrix empty", two, value(QrcodeEncodingType::matriz), QString()},
      {"Data Matrix too long", two, value(QrcodeEncodingType::matriz), QString(4000, u'x')},
      {"Aztec empty", two, value(QrcodeEncodingType::aztec), QString()},
      {"Aztec too long", two, value(QrcodeEncodingType::aztec), QString(4000, u'x')},
  };
}

EditRibbonBaseModel codeElement(RibbonType kind, qint64 type, const QString& content, const QRectF& mm,
                                const QString& column) {
  // Generic and by value, so one body fills either model type before it becomes the common base
  // model.
  const auto place = [&](auto m) {
    m.x = mm.x(), m.y = mm.y(), m.width = mm.width(), m.height = mm.height();
    m.encodingType = type;
    m.content = content;
    m.excelColumnName = column;
    return ribbonTransformTool().getRibbonBaseModel(m);
  };
  if (kind != RibbonType::barcode) return place(makeQrModel());
  BarcodeRibbonModel m = makeBarcodeModel();
  m.style = 0;
  return place(m);
}

QStringList readersFind(const QImage& picture, const QString& scratch) {
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, picture);
  const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
  QStringList found;
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setTryDownscale(true);
  const ZXing::Results results = ZXing::ReadBarcodes(
      {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
  for (const ZXing::Result& r : results)
    if (r.isValid())
      found << QStringLiteral("zxing %1: %2")
                   .arg(QString::fromStdString(ZXing::ToString(r.format())), QString::fromStdString(r.text()));
  // A fresh name per call keeps runs that share a scratch folder from overwriting each other's
  // picture.
  const QString file = QDir(scratch).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".png");
  if (!grey.save(file)) {
    found << QStringLiteral("zbarimg: no picture written to %1").arg(file);
    return found;
  }
  // zbarimg exits 4 when it found nothing, 0 with one "TYPE:text" line per symbol.
  const ToolResult zbar = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
  QFile::remove(file);
  // A timeout gives exit code -1 and a failed start leaves started false, so both add an entry
  // here. An empty list therefore means that both readers ran and found nothing.
  if (!zbar.started || (zbar.exitCode != 0 && zbar.exitCode != 4))
    found << QStringLiteral("zbarimg did not run (exit %1): %2").arg(zbar.exitCode).arg(QString::fromUtf8(zbar.err));
  else
    for (const QString& line : QString::fromUtf8(zbar.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      found << QStringLiteral("zbarimg ") + line;
  return found;
}

int greyPixels(const QImage& picture, const QRect& area) {
  int grey = 0;
  // Clipping keeps pixel() inside the picture; without overlap the loops do not run and the count
  // is 0.
  const QRect a = area.intersected(picture.rect());
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x) {
      const QRgb c = picture.pixel(x, y);
      if (!gridInk(c) && !gridPaper(c)) ++grey;
    }
  return grey;
}

QRect inkBounds(const QImage& picture, const QRect& area) {
  // Uniting a null rectangle with another gives the other, so the first ink pixel sets the box.
  // Without ink it stays null, which the module checks refuse as empty.
  QRect box;
  const QRect a = area.intersected(picture.rect());
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      if (gridInk(picture.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

QSize linearModules(const QImage& picture, const QRect& bounds, const platform::codes::LinearSymbol& symbol,
                    QString* why) {
  if (bounds.isEmpty() || symbol.modules <= 0 || bounds.width() % symbol.modules != 0) {
    if (why) *why = QStringLiteral("ink %1 px wide for %2 modules").arg(bounds.width()).arg(symbol.modules);
    return {};
  }
  // 95 modules over 190 pixels give m = 2; a width of 191 has already been refused.
  const int m = bounds.width() / symbol.modules;
  // Every column of the bounds is all ink or all paper, as the runs say.
  int at = 0;
  for (std::size_t i = 0; i < symbol.runs.size(); ++i) {
    // Runs alternate, starting with a bar: 2, 1, 1 at m = 3 want ink at x 0 to 5, none at 6 to 8
    // and ink at 9 to 11. Grey in a space passes as not ink, so greyPixels has to count it.
    const bool dark = i % 2 == 0;
    for (int x = at * m; x < (at + symbol.runs[i]) * m; ++x)
      for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        if (gridInk(picture.pixel(bounds.left() + x, y)) != dark) {
          if (why) *why = QStringLiteral("pixel (%1, %2) off its module").arg(bounds.left() + x).arg(y);
          return {};
        }
    at += symbol.runs[i];
  }
  return {m, bounds.height()};
}

QSize matrixModules(const QImage& picture, const QRect& bounds, const platform::codes::MatrixSymbol& symbol,
                    QString* why) {
  // Rows and columns are divisors here, so the symbol must have at least one of each.
  if (bounds.isEmpty() || bounds.width() % symbol.columns != 0 || bounds.height() % symbol.rows != 0) {
    if (why)
      *why = QStringLiteral("ink %1 x %2 px for %3 x %4 modules")
                 .arg(bounds.width())
                 .arg(bounds.height())
                 .arg(symbol.columns)
                 .arg(symbol.rows);
    return {};
  }
  // The two sizes are worked out separately, so modules need not be square. With 21 columns over
  // 42 pixels mw is 2 and x = 5 falls in column 2.
  const int mw = bounds.width() / symbol.columns, mh = bounds.height() / symbol.rows;
  for (int y = 0; y < bounds.height(); ++y)
    for (int x = 0; x < bounds.width(); ++x)
      if (gridInk(picture.pixel(bounds.left() + x, bounds.top() + y)) != symbol.dark(y / mh, x / mw)) {
        if (why) *why = QStringLiteral("pixel (%1, %2) off its module").arg(bounds.left() + x).arg(bounds.top() + y);
        return {};
      }
  return {mw, mh};
}

}  // namespace ztest
