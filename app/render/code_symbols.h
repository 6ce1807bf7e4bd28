#pragma once
// Painting of encoded symbols. Module edges fall on the device's pixels
// whatever the zoom, pixel ratio or quarter turn of the painter, and bars
// are filled without antialiasing: a code drawn at any ratio has no grey
// pixel inside its bars and modules.
#include "platform/barcode/code_encoder.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace render {

// The bars fill `box` (painter coordinates) from its left to its right edge.
void paintLinearSymbol(QPainter& painter, const platform::codes::LinearSymbol& symbol, const QRectF& box,
                       const QColor& color = Qt::black);
// The modules fill `box`; rows take their share of its height by their
// relative heights.
void paintMatrixSymbol(QPainter& painter, const platform::codes::MatrixSymbol& symbol, const QRectF& box,
                       const QColor& color = Qt::black);

// The red mark of content that cannot be drawn, `side` units wide, centred
// on `centre`.
void paintCodeErrorIcon(QPainter& painter, const QPointF& centre, double side = 35);

}  // namespace render
