/*
 * Builds a path with four separate corner radii and fills it with one colour for the box, whose
 * own radius is scaled from design units at each paint.
 */
#include "app/controls/rounded_box.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QPainter>

QPainterPath roundedRectPath(const QRectF& rect, const CornerRadii& radiiPx) {
  // No radius may pass half the shorter side, or neighbouring arcs would overlap: in a 100 by 20
  // box a radius of 16 becomes 10. Negative radii become 0, a square corner.
  const qreal limit = qMin(rect.width(), rect.height()) / 2;
  const qreal tl = qBound<qreal>(0, radiiPx.topLeft, limit);
  const qreal tr = qBound<qreal>(0, radiiPx.topRight, limit);
  const qreal br = qBound<qreal>(0, radiiPx.bottomRight, limit);
  const qreal bl = qBound<qreal>(0, radiiPx.bottomLeft, limit);
  QPainterPath path;
  path.moveTo(rect.left() + tl, rect.top());
  path.lineTo(rect.right() - tr, rect.top());
  // Qt measures arc angles counterclockwise from three o'clock, so the sweep of -90 runs
  // clockwise, here from the top of the corner to its right side. Each arc starts where the line
  // before it ends.
  path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
  path.lineTo(rect.right(), rect.bottom() - br);
  path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(rect.left() + bl, rect.bottom());
  path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(rect.left(), rect.top() + tl);
  path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

RoundedBox::RoundedBox(const QColor& color, double radius, QWidget* parent)
    : QWidget(parent), color_(color), radius_(radius) {}

void RoundedBox::paintEvent(QPaintEvent*) {
  if (color_.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal r = uiRatio(radius_);
  painter.fillPath(roundedRectPath(rect(), CornerRadii::all(r)), color_);
}
