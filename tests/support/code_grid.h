#pragma once
// Reading codes back from the pixels that carry them: zxing-cpp's read,
// the grey pixels of an area, and whether the ink is a symbol's modules at
// one whole number of pixels each.
#include "platform/barcode/code_encoder.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace ztest {

struct CodeRead {
  bool valid = false;
  QString text;
  QString format;   // zxing's name: "Code128", "EAN-13", "QRCode", ...
  QString ecLevel;
};
// Clear pixels count as white paper.
CodeRead readCode(const QImage& picture);

// Pixels of `area` that are neither white paper nor black ink (clear
// pixels are paper).
int greyPixels(const QImage& picture, const QRect& area);
// The bounding box of the black pixels of `area`.
QRect inkBounds(const QImage& picture, const QRect& area);

// The ink in `bounds` as the symbol's modules: the whole number of pixels
// per module (width, height), or an empty size and `why`. Linear codes run
// left to right, their bars as tall as the bounds; 2-D codes unturned.
QSize linearModules(const QImage& picture, const QRect& bounds, const platform::codes::LinearSymbol& symbol,
                    QString* why);
QSize matrixModules(const QImage& picture, const QRect& bounds, const platform::codes::MatrixSymbol& symbol,
                    QString* why);

}  // namespace ztest
