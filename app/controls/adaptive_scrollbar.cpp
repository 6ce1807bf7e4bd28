/*
 * Splits the bar into a widget and a one-axis slider. AdaptiveScrollbar turns widget points into
 * track coordinates, so ScrollSlider knows nothing of direction or mirroring, and sliderRect turns
 * the slider's place back into a rectangle to paint. Picked offsets leave through the callback;
 * new ones come in through setController, which lays the slider out afresh. A press has to be
 * followed by a release, which ends the drag or stops the repeat timer.
 */
#include "app/controls/adaptive_scrollbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

// The array is indexed by the enumerator's value, so the names must keep the enum's order: bottom
// is 1.
QString enumText(ScrollbarPosition p) {
  static const char* names[] = {"right", "bottom", "left", "top"};
  return QStringLiteral("ScrollbarPosition.") + QLatin1String(names[static_cast<int>(p)]);
}
QString enumText(ToClickDirection d) {
  return QStringLiteral("ToClickDirection.") + QLatin1String(d == ToClickDirection::up ? "up" : "down");
}

// The pending timer's lambda holds this, so the timer must not outlive the slider.
ScrollSlider::~ScrollSlider() { stopTimer(); }

bool ScrollSlider::timerRunning() const { return timer_ && AppTimer::instance().isActive(timer_); }

void ScrollSlider::stopTimer() {
  if (timer_) AppTimer::instance().stop(timer_);
  timer_ = 0;
}

// The inner max keeps the upper bound from falling below 0, which std::clamp does not allow: a
// track of 40 with a slider of 50 gives -14, and the slider stays at 0.
double ScrollSlider::clampSlider(double v) const { return std::clamp(v, 0.0, std::max(0.0, sliderMaxScroll())); }

void ScrollSlider::layout(const ScrollControllerModel& model, double trackLength) {
  model_ = model;
  trackLength_ = trackLength;
  // The track length also stands for the visible length. With a track of 400 and a largest offset
  // of 400 the slider is 400 * 400 / 800 - 4 = 196 long and has 200 to travel, so offset 100 puts
  // it at 50.
  sliderLength_ = std::max(50.0, trackLength * trackLength / (model.maxExtent + trackLength) - 4);
  const double pos = model.maxExtent > 0 ? (trackLength - sliderLength_ - 4) * model.offset / model.maxExtent : 0;
  sliderPosition_ = clampSlider(pos);
}

void ScrollSlider::click(double p) {
  if (p == -1) {
    stopTimer();
    return;
  }
  // A press within the slider's own span matches neither branch and does nothing.
  if (sliderPosition_ + sliderLength_ < p)
    scrollToClick(ToClickDirection::down, p);
  else if (p < sliderPosition_)
    scrollToClick(ToClickDirection::up, p);
}

// Takes one step, then arms a timer that calls it again while p is still beyond the slider. With a
// slider of 196 at 0 on a track of 400 and p at 380, its end moves to 271, 346 and, clamped, 396,
// where the repeat stops.
void ScrollSlider::scrollToClick(ToClickDirection d, double p) {
  const double sign = d == ToClickDirection::down ? 1 : -1;
  sliderPosition_ = clampSlider(sliderPosition_ + sign * kStep);
  const double maxScroll = sliderMaxScroll();
  if (maxScroll > 0) {
    // Scales the step from track to content: with 200 to travel and a largest offset of 400, 75
    // becomes 150. The slider's own copy of the model is advanced, so that repeats add up.
    const double next = model_.offset + sign * kStep * model_.maxExtent / maxScroll;
    model_.offset = std::clamp(next, 0.0, model_.maxExtent);
    callback_(model_.offset);
  }
  stopTimer();
  timer_ = AppTimer::instance().singleShot(isFirstStep_ ? kFirstRepeatMs : kRepeatMs, [this, d, p] {
    timer_ = 0;
    isFirstStep_ = false;
    const bool beyond = d == ToClickDirection::down ? sliderPosition_ + sliderLength_ < p : p < sliderPosition_;
    if (beyond)
      scrollToClick(d, p);
    else
      isFirstStep_ = true;
  });
}

void ScrollSlider::dragStart(double pointer) {
  grabOffset_ = pointer - sliderPosition_;
  isDragging_ = true;
}

void ScrollSlider::dragUpdate(double pointer) {
  // Worked out from the pointer and the grab point, not added to the last position, so a layout in
  // the middle of a drag causes no drift.
  sliderPosition_ = clampSlider(pointer - grabOffset_);
  const double maxScroll = sliderMaxScroll();
  if (maxScroll <= 0) return;
  callback_(std::clamp((pointer - grabOffset_) * model_.maxExtent / maxScroll, 0.0, model_.maxExtent));
}

void ScrollSlider::dragEnd() {
  grabOffset_ = 0;
  isDragging_ = false;
}

void ScrollSlider::contentScrolled() {
  if (isDragging_ || model_.maxExtent <= 0) return;
  sliderPosition_ = clampSlider(model_.offset / model_.maxExtent * sliderMaxScroll());
}

AdaptiveScrollbar::AdaptiveScrollbar(QWidget* parent, ScrollbarPosition position, bool mirrorPosition, double width,
                                     std::function<void(double)> scrollCallback, double underSpacingStart)
    : QWidget(parent),
      position_(position),
      mirror_(mirrorPosition),
      thickness_(width),
      underSpacing_(underSpacingStart),
      slider_(std::move(scrollCallback)) {
  setAttribute(Qt::WA_NoSystemBackground);
}

bool AdaptiveScrollbar::vertical() const {
  return position_ == ScrollbarPosition::right || position_ == ScrollbarPosition::left;
}

// Vertical bars start at the top (0 turns) or, mirrored, at the bottom;
// horizontal ones start at the left (3 turns) or, mirrored, at the right.
bool AdaptiveScrollbar::reversed() const { return mirror_; }

double AdaptiveScrollbar::trackLength() const { return (vertical() ? height() : width()) - underSpacing_; }

// The under-spacing lies before the track's start. With a height of 400 and a spacing of 20, y =
// 20 is position 0; mirrored, y = 380 is.
double AdaptiveScrollbar::trackPos(const QPointF& p) const {
  const double along = vertical() ? p.y() : p.x();
  const double len = vertical() ? height() : width();
  return reversed() ? len - underSpacing_ - along + 0 : along - underSpacing_;
}

QRectF AdaptiveScrollbar::sliderRect() const {
  const double len = vertical() ? height() : width();
  // The 2 here and the 2 left at the far end make up the 4 in sliderMaxScroll. Mirrored, the
  // position counts from the far edge, so the slider's length is taken off too to get its top or
  // left.
  const double start = slider_.sliderPosition() + 2;
  const double a = reversed() ? len - underSpacing_ - start - slider_.sliderLength() : underSpacing_ + start;
  if (vertical()) return {2, a, thickness_ - 4, slider_.sliderLength()};
  return {a, 2, slider_.sliderLength(), thickness_ - 4};
}

void AdaptiveScrollbar::setController(const ScrollControllerModel& model) {
  model_ = model;
  setVisible(model.maxExtent != 0);
  relayout();
}

void AdaptiveScrollbar::placeOver(const QRect& c) {
  const int t = qRound(thickness_);
  switch (position_) {
    // QRect::right() is the last column inside, hence the + 1: for 300 columns from 0 and a
    // thickness of 12 the bar starts at 288.
    case ScrollbarPosition::right: setGeometry(c.right() - t + 1, c.top(), t, c.height()); break;
    case ScrollbarPosition::left: setGeometry(c.left(), c.top(), t, c.height()); break;
    case ScrollbarPosition::bottom: setGeometry(c.left(), c.bottom() - t + 1, c.width(), t); break;
    case ScrollbarPosition::top: setGeometry(c.left(), c.top(), c.width(), t); break;
  }
  // Needed even though resizeEvent does the same, as Qt sends no resize event when only the place
  // changes.
  relayout();
}

void AdaptiveScrollbar::relayout() {
  slider_.layout(model_, trackLength());
  update();
}

void AdaptiveScrollbar::resizeEvent(QResizeEvent*) { relayout(); }

void AdaptiveScrollbar::paintEvent(QPaintEvent*) {
  if (model_.maxExtent == 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF track = rect();
  if (underSpacing_ > 0) {
    if (vertical())
      track.adjust(0, reversed() ? 0 : underSpacing_, 0, reversed() ? -underSpacing_ : 0);
    else
      track.adjust(reversed() ? 0 : underSpacing_, 0, reversed() ? -underSpacing_ : 0, 0);
  }
  p.fillRect(track, QColor(6, 4, 4, 69));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(63, 63, 63));
  p.drawRoundedRect(sliderRect(), 12, 12);
}

void AdaptiveScrollbar::mousePressEvent(QMouseEvent* e) {
  const double pos = trackPos(e->position());
  // Remembered until the release, so that moves and the release go to the same gesture, even when
  // the pointer leaves the slider.
  pressOnSlider_ = sliderRect().contains(e->position());
  if (pressOnSlider_)
    slider_.dragStart(pos);
  else
    slider_.click(pos);
  update();
}

void AdaptiveScrollbar::mouseMoveEvent(QMouseEvent* e) {
  if (!pressOnSlider_) return;
  slider_.dragUpdate(trackPos(e->position()));
  update();
}

void AdaptiveScrollbar::mouseReleaseEvent(QMouseEvent*) {
  if (pressOnSlider_)
    slider_.dragEnd();
  else
    slider_.click(-1);
  pressOnSlider_ = false;
  update();
}
