/*
 * Strokes one horizontal line at half the canvas height; when it is dashed, the spans come from
 * dashes() and are drawn as a single path.
 */
#include "app/render/dashed_line_painter.h"

#include <QPainterPath>
#include <QPen>

namespace render {

QList<QPair<double, double>> DashedLinePainter::dashes() const {
  QList<QPair<double, double>> out;
  const double step = dashLength_ + gapLength_;
  if (step <= 0) return out;  // would never advance
  // With length 10, dash 4 and gap 3 the step is 7 and the spans are 0 to 4 and 7 to 11, the last
  // one passing the line's end.
  for (double x = 0; x < lineLength_; x += step) out.append({x, x + dashLength_});
  return out;
}

void DashedLinePainter::paint(QPainter& painter, const QSizeF& size) const {
  painter.save();
  QPen pen(Qt::black);
  pen.setWidthF(strokeWidth_);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.translate(0, size.height() / 2);
  // Dashes of no length or no step cannot be walked: the line is solid.
  if (!isDotted_ || dashLength_ <= 0 || dashLength_ + gapLength_ <= 0) {
    painter.drawLine(QPointF(0, 0), QPointF(lineLength_, 0));
  } else {
    QPainterPath path;
    for (const auto& [from, to] : dashes()) {
      path.moveTo(from, 0);
      path.lineTo(to, 0);
    }
    painter.drawPath(path);
  }
  painter.restore();
}

}  // namespace render
