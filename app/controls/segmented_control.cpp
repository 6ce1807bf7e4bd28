/*
 * Draws a track, a thumb and one picture or text per segment, and moves the thumb by a timer. A
 * click or setValue changes value_ at once and calls slideTo, which notes the start, the target
 * and the time; step then works out thumbIndex_ from the time passed and asks for a repaint until
 * the target is reached. Painting and hit testing share segmentRect, so what is drawn and what can
 * be clicked agree. Only clicks call back.
 */
#include "app/controls/segmented_control.h"

#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kSegmentFrameMs = 10;

// The picture's shape in one colour: its alpha, painted over.
QImage segmentTinted(const QImage& mask, const QColor& color) {
  QImage out = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  // SourceIn keeps the new colour in proportion to the alpha already there: a half transparent
  // pixel ends up as the colour at half opacity, and a clear one stays clear.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), color);
  return out;
}

// Tries the path as a Qt resource first, then just as given. An empty path gives a null image,
// which paintEvent takes as the sign to draw the text instead.
QImage segmentLoad(const QString& path) {
  if (path.isEmpty()) return {};
  QImage image = platform::readPictureFile(path.startsWith(QLatin1Char(':')) ? path : QStringLiteral(":/") + path);
  if (image.isNull()) image = platform::readPictureFile(path);
  return image;
}

}  // namespace

SlidingSegmentedControl::SlidingSegmentedControl(QList<SegmentEntry> segments, int value,
                                                 std::function<void(int)> onChanged, SegmentedControlOptions options,
                                                 QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)), value_(value), onChanged_(std::move(onChanged)), o_(options) {
  if (!o_.thumbColor.isValid()) o_.thumbColor = kSegmentColor;
  if (!o_.trackColor.isValid()) o_.trackColor = kColorGreyEBEBEB;
  // One mask per segment, null ones included, since paintEvent uses the same index for both lists.
  for (const SegmentEntry& s : segments_) masks_ << segmentLoad(s.picture);
  // A value that no segment has puts the thumb at 0 as a starting place, but paintEvent does not
  // draw it until the value is found.
  thumbIndex_ = std::max(0, indexOf(value_));
  setFixedHeight(qRound(uiRatio(o_.height)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

// The timer's callback holds this, so it must not outlive the widget.
SlidingSegmentedControl::~SlidingSegmentedControl() { AppTimer::instance().stop(slide_); }

int SlidingSegmentedControl::indexOf(int value) const {
  for (int i = 0; i < segments_.size(); ++i)
    if (segments_[i].value == value) return i;
  return -1;
}

QSize SlidingSegmentedControl::sizeHint() const {
  return QSize(qRound(uiRatio(80.0 * std::max<qsizetype>(1, segments_.size()))), qRound(uiRatio(o_.height)));
}

// At a scale of 1, a width of 200 with padding 4 and three segments gives cells of (200 - 8) / 3 =
// 64, so segment 1 starts at 4 + 64 = 68.
QRectF SlidingSegmentedControl::segmentRect(int index) const {
  const double pad = uiRatio(o_.padding);
  const double inner = std::max(0.0, width() - 2 * pad);
  const double w = segments_.isEmpty() ? inner : inner / segments_.size();
  return QRectF(pad + index * w, pad, w, std::max(0.0, height() - 2 * pad));
}

QRectF SlidingSegmentedControl::thumbRect() const {
  const QRectF first = segmentRect(0);
  return first.translated(thumbIndex_ * first.width(), 0);
}

// Only differences between two readings matter, so all controls can share one wall clock started
// at first use. A virtual clock takes its place when the timer runs on one.
qint64 SlidingSegmentedControl::now() const {
  AppTimer& timer = AppTimer::instance();
  if (timer.isVirtualClock()) return timer.virtualNow();
  static QElapsedTimer wall;
  if (!wall.isValid()) wall.start();
  return wall.elapsed();
}

void SlidingSegmentedControl::setValue(int value) {
  if (value == value_) return;
  value_ = value;
  slideTo(indexOf(value));
}

void SlidingSegmentedControl::slideTo(int index) {
  // An unknown value has no place to slide to; the repaint is enough to drop the thumb.
  if (index < 0) {
    update();
    return;
  }
  // Starts from where the thumb is now, perhaps between two segments, so a new choice in mid-slide
  // turns it without a jump. A timer already running is kept and simply follows the new target.
  from_ = thumbIndex_;
  to_ = index;
  slideStart_ = now();
  if (!slide_) slide_ = AppTimer::instance().periodic(kSegmentFrameMs, [this] { step(); });
  // The first step runs at once, so a slide time of 0 or less reaches its target here without
  // waiting for a tick.
  step();
}

void SlidingSegmentedControl::step() {
  // Progress comes from the clock, not from counting ticks, so late ticks do not lengthen the
  // slide. After 50 of 200 ms t is 0.25, the curve gives 0.0625, and a thumb going from 0 to 2
  // stands at 0.125.
  const double t = o_.slideMs <= 0 ? 1.0 : std::clamp(double(now() - slideStart_) / o_.slideMs, 0.0, 1.0);
  thumbIndex_ = from_ + (to_ - from_) * slideCurve().valueForProgress(t);
  if (t >= 1.0) {
    thumbIndex_ = to_;
    AppTimer::instance().stop(slide_);
    // The 0 ends isSliding and lets the next slideTo start a new timer.
    slide_ = 0;
  }
  update();
}

void SlidingSegmentedControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setPen(Qt::NoPen);
  const double radius = uiRatio(8);
  p.setBrush(o_.trackColor);
  p.drawRoundedRect(QRectF(rect()), radius, radius);
  if (segments_.isEmpty()) return;
  if (indexOf(value_) >= 0) {
    p.setBrush(o_.thumbColor);
    p.drawRoundedRect(thumbRect(), radius - uiRatio(o_.padding) / 2, radius - uiRatio(o_.padding) / 2);
  }
  const double side = uiRatio(o_.pictureSide);
  // Colours follow the chosen value, not the thumb, so they switch at once while the thumb is
  // still on its way.
  const int selected = indexOf(value_);
  QFont font = p.font();
  font.setPixelSize(std::max(1, qRound(uiRatio(o_.fontSize))));
  p.setFont(font);
  for (int i = 0; i < segments_.size(); ++i) {
    const QRectF cell = segmentRect(i);
    if (masks_[i].isNull()) {
      if (segments_[i].text.isEmpty()) continue;
      p.setPen(i == selected ? kWhiteColor : kBlackColor);
      p.drawText(cell, Qt::AlignCenter, controlsMessage(segments_[i].text));
      p.setPen(Qt::NoPen);
      continue;
    }
    const QRectF box(cell.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    p.drawImage(box, segmentTinted(masks_[i], i == selected ? kWhiteColor : kBlackColor));
  }
}

void SlidingSegmentedControl::mouseReleaseEvent(QMouseEvent* e) {
  // Letting go outside the control drops the click.
  if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
  for (int i = 0; i < segments_.size(); ++i) {
    if (!segmentRect(i).contains(e->position())) continue;
    const int chosen = segments_[i].value;
    // The shown segment again is no choice, unless asked for.
    if (chosen == value_) {
      if (o_.repeatChoice && onChanged_) onChanged_(chosen);
      return;
    }
    // The value and the slide are set before the callback, so a callback that reads value() sees
    // the new one, and one that calls setValue with it returns at once.
    value_ = chosen;
    slideTo(i);
    if (onChanged_) onChanged_(chosen);
    return;
  }
}
