/*
 * Splits a line into dash intervals measured from its start, then paints them along a rotated x
 * axis. This keeps the dash arithmetic one-dimensional whatever the line's direction.
 */
#include "app/core/dash_line.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

QList<QPair<double, double>> CanvasExt::dashSegments(double length, double dashLength, double gapLength) {
  QList<QPair<double, double>> dashes;
  if (dashLength <= 0) return dashes;
  double f = 0;
  while (f < length) {
    // The last dash is cut at the line's end: length 9, dash 4 and gap 2 give 0 to 4 and 6 to 9.
    const double to = std::min(f + dashLength, length);
    dashes.append({f, to});
    if (to >= length) break;
    f += dashLength + gapLength;
  }
  return dashes;
}

void CanvasExt::drawDashLine(QPainter& canvas, const QPointF& start, const QPointF& end, const QPen& paint,
                             double dashLength, double gapLength) {
  double degrees = 0;
  if (start.x() != end.x())
    degrees = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / std::numbers::pi;
  else
    degrees = end.y() > start.y() ? 90 : -90;
  canvas.save();
  canvas.translate(start);
  canvas.rotate(degrees);
  canvas.setPen(paint);
  const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
  for (const auto& [from, to] : dashSegments(length, dashLength, gapLength))
    canvas.drawLine(QPointF(from, 0), QPointF(to, 0));
  canvas.restore();
}
