/*
 * Swaps a rectangle's sides about its centre for quarter turns and converts millimetres to dots:
 * 50 mm gives ceil(399.6) = 400.
 */
#include "app/core/ui_help.h"

#include <cmath>

QRectF getRotate0Rect(const QRectF& rect, double angle) {
  if (angle == 90 || angle == 270) return getRotate90Rect(rect);
  return rect;
}

QRectF getRotate90Rect(const QRectF& rect) {
  const QPointF c = rect.center();
  return {c.x() - rect.height() / 2, c.y() - rect.width() / 2, rect.height(), rect.width()};
}

int getCanvasMargin(double mm) { return static_cast<int>(std::ceil(mm / 25.4 * 203)); }
