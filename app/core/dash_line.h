#pragma once
// Dashed lines: where the dashes fall and drawing them.
#include <QList>
#include <QPair>
#include <QPen>
#include <QPointF>

class QPainter;

namespace CanvasExt {
// The dashes along a line of the given length: [from, to) pairs.
QList<QPair<double, double>> dashSegments(double length, double dashLength, double gapLength);
void drawDashLine(QPainter& canvas, const QPointF& start, const QPointF& end, const QPen& paint, double dashLength,
                  double gapLength);
}  // namespace CanvasExt
