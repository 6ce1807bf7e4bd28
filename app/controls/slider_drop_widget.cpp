/*
 * Turns a pointer position on a horizontal track into a stepped number, and paints the track, its
 * filled part and the thumb. Mouse events go through valueAtX, which scales x to a fraction of
 * trackRect, and on to sliderValueAt, which does the snapping; handleCentre goes the other way for
 * painting. A left press starts the drag, and moves and the release count only while it lasts. The
 * dragging callback runs on the press and at each change of value, the completion callback on the
 * release, both with handler index 0 and the value given twice.
 */
#include "app/controls/slider_drop_widget.h"

#include "app/controls/qty_number.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

double sliderValueAt(double fraction, double min, double max, double step) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  const double raw = min + fraction * (max - min);
  if (step <= 0) return raw;
  const double k = std::round((raw - min) / step);
  const int places = std::max(countDecimalPlaces(QtyNumber(step)), countDecimalPlaces(QtyNumber(min)));
  double v = addWithPrecision(min, k * step, places);
  // Rounding can land past max when the range is not a whole number of steps: with min 0, max 10
  // and step 4, fraction 1 gives k = round(2.5) = 3 and v = 12, so the value goes back one step to
  // 8.
  if (v > max) v = addWithPrecision(min, (k - 1) * step, places);
  return std::clamp(v, min, max);
}

namespace {
double sliderHandleSide() { return uiRatio(22); }
}  // namespace

SliderDropWidget::SliderDropWidget(SliderDragCallback onDragCompleted, SliderDragCallback onDragging, double value,
                                   double max, double min, SliderDropOptions options, QWidget* parent)
    : QWidget(parent),
      onDragCompleted_(std::move(onDragCompleted)),
      onDragging_(std::move(onDragging)),
      value_(value),
      max_(max),
      min_(min),
      o_(std::move(options)) {
  active_ = o_.activeColor.value_or(kThemeColor);
  inactive_ = o_.inactiveColor.value_or(kWhiteColor);
  thumb_ =
      platform::readPictureFilePixmap(kIsVellumo ? QStringLiteral(":/assets/icons/tool_slider_thumb@2x.png")
                                                 : QStringLiteral(":/assets/zantro/icons/tool_slider_thumb@2x.png"));
  setFixedSize(int(std::lround(o_.width.value_or(uiRatio(300)))), int(std::lround(uiRatio(50))));
  setCursor(Qt::PointingHandCursor);
}

// A value set from code is clamped but not snapped to the step, and neither callback runs.
void SliderDropWidget::setValue(double v) {
  value_ = std::clamp(v, min_, max_);
  update();
}

// The track is inset by half a handle side at both ends, which leaves room for the thumb at min
// and max.
QRectF SliderDropWidget::trackRect() const {
  const double side = sliderHandleSide();
  const double h = uiRatio(6);
  return {side / 2, (height() - h) / 2, width() - side, h};
}

QPointF SliderDropWidget::handleCentre() const {
  const QRectF t = trackRect();
  // An empty range would divide by zero; the handle then rests at the left end.
  const double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
  return {t.left() + f * t.width(), t.center().y()};
}

double SliderDropWidget::valueAtX(double x) const {
  const QRectF t = trackRect();
  return sliderValueAt(t.width() > 0 ? (x - t.left()) / t.width() : 0, min_, max_, o_.step);
}

void SliderDropWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF t = trackRect();
  const double radius = std::min(uiRatio(12), t.height() / 2);
  const QPointF c = handleCentre();
  const QColor act = isEnabled() ? active_ : QColor(Qt::lightGray);
  p.setPen(Qt::NoPen);
  p.setBrush(inactive_);
  p.drawRoundedRect(t, radius, radius);
  p.setBrush(act);
  p.drawRoundedRect(QRectF(t.left(), t.top(), c.x() - t.left(), t.height()), radius, radius);
  const double thumbW = uiRatio(15);
  const QRectF thumb(c.x() - thumbW / 2, c.y() - thumbW / 2, thumbW, thumbW);
  if (isEnabled()) {
    p.drawPixmap(thumb, thumb_, thumb_.rect());
  } else {
    p.setBrush(Qt::gray);
    p.drawEllipse(thumb);
  }
}

void SliderDropWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragging_ = true;
  value_ = valueAtX(e->position().x());
  update();
  if (onDragging_) onDragging_(0, value_, value_);
}

void SliderDropWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const double v = valueAtX(e->position().x());
  // Pointer moves within one step give the same value and neither repaint nor report.
  if (v == value_) return;
  value_ = v;
  update();
  if (onDragging_) onDragging_(0, value_, value_);
}

void SliderDropWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  if (onDragCompleted_) onDragCompleted_(0, value_, value_);
}

SliderDropWidget* sliderDropWidget(SliderDragCallback onDragCompleted, SliderDragCallback onDragging,
                                   QList<double> values, double max, double min, SliderDropOptions options,
                                   QWidget* parent) {
  // Only the first of the values is used; an empty list starts the slider at min.
  return new SliderDropWidget(std::move(onDragCompleted), std::move(onDragging), values.value(0, min), max, min,
                              std::move(options), parent);
}
