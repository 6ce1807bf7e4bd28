/*
 * Shows a row of tags in a scroll area without bars, between two arrow buttons. The arrows and a
 * tap on a tag both move the strip through scrollBy(), which runs a single shared animation. Taps
 * are caught by an event filter on each tag, which brings the tag into view and then reports its
 * index.
 */
#include "app/controls/type_tag_widget.h"

#include "app/controls/arrow_icon.h"
#include "app/controls/qz_button.h"
#include "app/core/screen_manage.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

TypeTagWidget::TypeTagWidget(int count, std::function<void(int)> onTap, const std::function<QWidget*(int)>& tagBuilder,
                             double width, std::optional<double> height, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  const double h = height.value_or(uiRatio(40));
  setFixedSize(int(width), int(h));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Strip height in design units, as the shared button scales its size.
  const double hUnits = h / uiRatio(1.0);
  // The arrows' callbacks use scroll_ and anim_, which are created further down; that works
  // because they run only on a later click.
  left_ = arrowAppButton(ArrowDirection::left, 20, hUnits, 2, 20, [this] { scrollBy(-int(uiRatio(200)), false); });
  right_ = arrowAppButton(ArrowDirection::right, 20, hUnits, 2, 20, [this] { scrollBy(int(uiRatio(200)), true); });
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFixedSize(int(width - uiRatio(40)), int(h));
  auto* strip = new QWidget;
  auto* tags = new QHBoxLayout(strip);
  const int gap = int(uiRatio(10));
  tags->setContentsMargins(gap, 0, gap, 0);
  tags->setSpacing(0);
  for (int i = 0; i < count; ++i) {
    QWidget* t = tagBuilder ? tagBuilder(i) : nullptr;
    // A missing tag is replaced by an empty widget, so that positions in tags_ stay equal to the
    // builder's indexes.
    if (!t) t = new QWidget;
    t->setCursor(Qt::PointingHandCursor);
    t->installEventFilter(this);
    tags->addWidget(t);
    tags_ << t;
  }
  strip->setFixedHeight(int(h));
  // The strip gets its layout and tags before this call, because the scroll area sizes the widget
  // when it takes it over.
  scroll_->setWidget(strip);
  row->addWidget(left_);
  row->addWidget(scroll_);
  row->addWidget(right_);
  anim_ = new QVariantAnimation(this);
  anim_->setDuration(100);
  connect(anim_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { scroll_->horizontalScrollBar()->setValue(v.toInt()); });
}

// While the animation runs this is where the strip will stop, not where it is now.
int TypeTagWidget::scrollTarget() const {
  return anim_->state() == QAbstractAnimation::Running ? target_ : scroll_->horizontalScrollBar()->value();
}

// The step counts from the present position, even in mid-animation: a second step of 200 made at
// 80 aims at 280, not 400. The target is held within the bar's range, so from 400 with a maximum
// of 500 the strip moves only 100.
void TypeTagWidget::scrollBy(int delta, bool easeIn) {
  QScrollBar* bar = scroll_->horizontalScrollBar();
  const int from = bar->value();
  target_ = std::clamp(from + delta, bar->minimum(), bar->maximum());
  // Stopped before the early return, or an older animation would carry the strip on past the new
  // target.
  anim_->stop();
  if (target_ == from) return;
  anim_->setEasingCurve(easeIn ? QEasingCurve::InQuad : QEasingCurve::Linear);
  anim_->setStartValue(from);
  anim_->setEndValue(target_);
  anim_->start();
}

// Keeps a gap of 10 units beside the tag. In a view of 300 with a gap of 10, a tag from 250 to 330
// gives a shift of 330 - 290 = 40. A tag too wide to fit with both gaps is centred instead. The
// tag must lie inside the viewport for mapTo to work.
void TypeTagWidget::reveal(const QWidget* tag) {
  const QWidget* view = scroll_->viewport();
  const int gap = int(uiRatio(10));
  const int left = tag->mapTo(view, QPoint(0, 0)).x();
  const int right = left + tag->width();
  // How far the chips must move to the left on the screen.
  int shift = 0;
  if (tag->width() + 2 * gap > view->width())
    shift = left + tag->width() / 2 - view->width() / 2;
  else if (left < gap)
    shift = left - gap;
  else if (right > view->width() - gap)
    shift = right - (view->width() - gap);
  if (shift == 0) return;
  // A mirrored strip scrolls the other way: its start is at the right.
  scrollBy(isRightToLeft() ? -shift : shift, false);
}

bool TypeTagWidget::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease && isEnabled()) {
    // The cast pointer serves only as a search key; an object that is not a tag gives -1 and goes
    // to the base class.
    const int i = int(tags_.indexOf(static_cast<QWidget*>(obj)));
    if (i >= 0 && onTap_) {
      // The scroll is started first, so scrollTarget() already gives the new position when onTap_
      // runs.
      reveal(tags_[i]);
      onTap_(i);
      return true;
    }
  }
  return QWidget::eventFilter(obj, e);
}

TypeTagWidget* typeTagWidget(int count, std::function<void(int)> onTap, const std::function<QWidget*(int)>& tagBuilder,
                             double width, std::optional<double> height, QWidget* parent) {
  return new TypeTagWidget(count, std::move(onTap), tagBuilder, width, height, parent);
}
