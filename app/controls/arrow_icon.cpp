/*
 * Draws each arrow from one triangle path, turned to the wanted direction. Both icon widgets only
 * choose size, direction and colour and leave the drawing to paintArrowIcon.
 */
#include "app/controls/arrow_icon.h"

#include "app/controls/qz_button.h"
#include "app/core/screen_manage.h"

#include <QPainterPath>

void paintArrowIcon(QPainter& p, const QRectF& box, ArrowDirection dir, const QColor& color) {
  // A filled triangle half the box wide, a quarter high, as the toolkit's
  // drop-down arrow.
  const double s = std::min(box.width(), box.height());
  // The triangle is built around the origin, so it can be turned about its own middle: a box of 20
  // gives (-5, -2.5), (5, -2.5) and the tip (0, 2.5).
  const QPointF c = box.center();
  QPainterPath tri;
  tri.moveTo(-s * 0.25, -s * 0.125);
  tri.lineTo(s * 0.25, -s * 0.125);
  tri.lineTo(0, s * 0.125);
  tri.closeSubpath();
  QTransform t;
  // QTransform applies the call made last first, so the triangle is rotated at the origin and then
  // moved to the centre. The other order would swing it round the widget's corner.
  t.translate(c.x(), c.y());
  switch (dir) {
    case ArrowDirection::down: break;
    case ArrowDirection::up: t.rotate(180); break;
    // The y axis points down, so a positive angle turns clockwise and brings the tip from the
    // bottom to the left.
    case ArrowDirection::left: t.rotate(90); break;
    case ArrowDirection::right: t.rotate(-90); break;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(t.map(tri), color);
  p.restore();
}

ArrowIcon::ArrowIcon(ArrowDirection dir, double side, QWidget* parent) : QWidget(parent), dir_(dir) {
  setFixedSize(int(std::lround(side)), int(std::lround(side)));
  // Lets presses through to the button or row beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ArrowIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintArrowIcon(p, rect(), dir_, isEnabled() ? QColor(0xFF555555) : QColor(Qt::lightGray));
}

namespace {
class ForwardArrow : public QWidget {
 public:
  explicit ForwardArrow(QWidget* parent) : QWidget(parent) {
    setFixedSize(uiRatio(QSizeF(20, 20)).toSize());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("forwardArrow"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so a change of layout direction needs no other handling here.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    paintArrowIcon(p, QRectF(rect()), rtl ? ArrowDirection::left : ArrowDirection::right, QColor(0xFF999999));
  }
};
}  // namespace

QWidget* forwardArrow(QWidget* parent) { return new ForwardArrow(parent); }

AppButton* arrowAppButton(ArrowDirection dir, double width, double height, double radius, double iconSize,
                          std::function<void()> onTap, QWidget* parent) {
  AppButtonArgs a;
  a.width = width;
  a.height = height;
  a.radius = radius;
  a.bgColor = Qt::white;
  // ArrowIcon takes pixels, so the icon size is converted here, while the button's own sizes are
  // passed on as given.
  a.customChild = new ArrowIcon(dir, uiRatio(iconSize));
  a.onTap = std::move(onTap);
  return appButton(std::move(a), parent);
}
