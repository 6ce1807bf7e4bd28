#pragma once
// Painting of encoded symbols on the device's dot grid. Each module is a
// whole number of device pixels (at least one), the same for the whole
// symbol, whatever the zoom, pixel ratio, printer resolution or quarter
// turn of the painter; bars and modules are filled without antialiasing,
// so a code drawn at any ratio has no grey pixel and scans.
//
// Fitting: the module is the largest whole number of device pixels whose
// symbol fits the box (at least one), and the symbol is centred in the box.
// A box too narrow for one-pixel modules gets one-pixel modules anyway: the
// symbol stays readable and overflows both sides equally (codes are laid
// out without clipping).
#include "platform/barcode/code_encoder.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <optional>

namespace render {

// How a symbol of `columns` x `rows` modules sits on the device: the pixel
// rectangle of the whole symbol and the module size, in device pixels.
// Empty when the painter's transform is not a quarter turn or mirror of a
// scale (the symbol is then drawn in painter units, still unsmoothed).
struct SymbolFit {
  QRect device;          // device pixels the symbol covers
  int moduleWidth = 0;   // device pixels per column
  int moduleHeight = 0;  // device pixels per row (linear codes: the bar height)
};
// `square`: modules as wide as high, the largest that fit both ways.
[[nodiscard]] SymbolFit fitSymbol(const QTransform& toDevice, const QRectF& box, int columns, int rows, bool square);

// The grid the modules are whole cells of: `toDots` maps painter units to
// a printer's dots (the modules are then fitted to those dots and drawn
// where they fall on the device); none: the device's own pixels.
// The bars span `box` (painter coordinates) top to bottom, centred across.
void paintLinearSymbol(QPainter& painter, const platform::codes::LinearSymbol& symbol, const QRectF& box,
                       const QColor& color = Qt::black, const std::optional<QTransform>& toDots = std::nullopt);
// The modules, centred in `box`: square ones (`squareModules`), else each
// row taking its share of the box's height by the rows' relative heights.
void paintMatrixSymbol(QPainter& painter, const platform::codes::MatrixSymbol& symbol, const QRectF& box,
                       const QColor& color = Qt::black, bool squareModules = false,
                       const std::optional<QTransform>& toDots = std::nullopt);
// Where those symbols' ink lies, in painter units (`toDots` as above, or
// the painter's device); empty when nothing is drawn.
[[nodiscard]] QRectF linearSymbolArea(const QTransform& toGrid, const platform::codes::LinearSymbol& symbol,
                                      const QRectF& box);
[[nodiscard]] QRectF matrixSymbolArea(const QTransform& toGrid, const platform::codes::MatrixSymbol& symbol,
                                      const QRectF& box, bool squareModules);

// What stands for a code that cannot be drawn: equal bars and spaces of
// whole device pixels across `box` (painter coordinates), centred. Every
// bar and space is as wide as every other, and no symbology has a
// character whose elements are all of one width (nor a 2-D finder that is
// constant along one axis), so no reader takes the pattern for a symbol.
void paintPlaceholderBars(QPainter& painter, const QRectF& box, const QColor& color = Qt::black);

// The red mark of content that cannot be drawn, `side` units wide, centred
// on `centre`.
void paintCodeErrorIcon(QPainter& painter, const QPointF& centre, double side = 35);

}  // namespace render
