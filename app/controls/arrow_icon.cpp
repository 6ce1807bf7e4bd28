#include "app/controls/arrow_icon.h"

#include <QPainterPath>

void paintArrowIcon(QPainter& p, const QRectF& box, ArrowDirection dir, const QColor& color) {
  // A filled triangle half the box wide, a quarter high, as the toolkit's
  // drop-down arrow.
  const double s = std::min(box.width(), box.height());
  const QPointF c = box.center();
  QPainterPath tri;
  tri.moveTo(-s * 0.25, -s * 0.125);
  tri.lineTo(s * 0.25, -s * 0.125);
  tri.lineTo(0, s * 0.125);
  tri.closeSubpath();
  QTransform t;
  t.translate(c.x(), c.y());
  switch (dir) {
    case ArrowDirection::down: break;
    case ArrowDirection::up: t.rotate(180); break;
    case ArrowDirection::left: t.rotate(90); break;
    case ArrowDirection::right: t.rotate(-90); break;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(t.map(tri), color);
  p.restore();
}

#include <QMouseEvent>

ArrowButton::ArrowButton(ArrowDirection dir, QSize size, double radius, double iconSize, std::function<void()> onTap,
                         QWidget* parent)
    : QWidget(parent), dir_(dir), radius_(radius), iconSize_(iconSize), onTap_(std::move(onTap)) {
  setFixedSize(size);
  setCursor(Qt::PointingHandCursor);
}

void ArrowButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(rect(), radius_, radius_);
  const QRectF icon(QPointF(0, 0), QSizeF(iconSize_, iconSize_));
  paintArrowIcon(p, icon.translated(QRectF(rect()).center() - icon.center()), dir_,
                 isEnabled() ? QColor(0xFF555555) : QColor(Qt::lightGray));
}

void ArrowButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}
