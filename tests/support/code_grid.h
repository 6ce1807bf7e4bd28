#pragma once
// Reading codes back from the pixels that carry them: zxing-cpp's read,
// the grey pixels of an area, and whether the ink is a symbol's modules at
// one whole number of pixels each.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbon_enum.h"
#include "platform/barcode/code_encoder.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace ztest {

struct CodeRead {
  bool valid = false;
  QString text;
  QString format;  // zxing's name: "Code128", "EAN-13", "QRCode", ...
  QString ecLevel;
};
// Clear pixels count as white paper.
CodeRead readCode(const QImage& picture);

// Every symbology the program offers, each with a content it cannot take
// (the element's error state); 2-D kinds also with no content.
struct ErrorCode {
  const char* name;
  RibbonType kind;  // barcode or qrcode
  qint64 type;      // the element's encoding code
  QString content;
};
QList<ErrorCode> errorCodes();

// A code element over `mm` (millimetres on the label) showing `content`,
// barcodes without their text line; bound to `column` when given.
EditRibbonBaseModel codeElement(RibbonType kind, qint64 type, const QString& content, const QRectF& mm,
                                const QString& column = {});

// Every code that zxing-cpp (all formats, trying harder, turned, scaled
// down) or zbarimg finds in the picture, as "reader format: text"; clear
// pixels are paper. A reader that cannot be run is listed too, so a
// missing tool never passes for a read of nothing. `scratch` is a folder
// for the picture zbarimg reads.
QStringList readersFind(const QImage& picture, const QString& scratch);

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
