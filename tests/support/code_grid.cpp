#include "support/code_grid.h"

#include <ZXing/ReadBarcode.h>

#include <QPainter>

namespace ztest {

namespace {

bool gridInk(QRgb c) { return qAlpha(c) == 255 && qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0; }
bool gridPaper(QRgb c) { return qAlpha(c) == 0 || (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255); }

}  // namespace

CodeRead readCode(const QImage& picture) {
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, picture);
  const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  const ZXing::Result r = ZXing::ReadBarcode(
      {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
  return {r.isValid(), QString::fromStdString(r.text()), QString::fromStdString(ZXing::ToString(r.format())),
          QString::fromStdString(r.ecLevel())};
}

int greyPixels(const QImage& picture, const QRect& area) {
  int grey = 0;
  const QRect a = area.intersected(picture.rect());
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x) {
      const QRgb c = picture.pixel(x, y);
      if (!gridInk(c) && !gridPaper(c)) ++grey;
    }
  return grey;
}

QRect inkBounds(const QImage& picture, const QRect& area) {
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
  const int m = bounds.width() / symbol.modules;
  // Every column of the bounds is all ink or all paper, as the runs say.
  int at = 0;
  for (std::size_t i = 0; i < symbol.runs.size(); ++i) {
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
  if (bounds.isEmpty() || bounds.width() % symbol.columns != 0 || bounds.height() % symbol.rows != 0) {
    if (why)
      *why = QStringLiteral("ink %1 x %2 px for %3 x %4 modules")
                 .arg(bounds.width())
                 .arg(bounds.height())
                 .arg(symbol.columns)
                 .arg(symbol.rows);
    return {};
  }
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
