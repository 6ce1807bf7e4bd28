#pragma once
// Geometry helpers of the editor.
#include <QRectF>

// Width and height exchanged around the centre for 90 and 270 degrees
// exactly; any other angle leaves the rectangle as it is.
QRectF getRotate0Rect(const QRectF& rect, double angle);
QRectF getRotate90Rect(const QRectF& rect);
// Millimetres to printer dots at 203 dpi, rounded up.
int getCanvasMargin(double mm);
