/*
 * Shows a row of tab labels over a stack of pages and keeps the two in step. A tap on the strip or
 * a sideways wheel turn over the pages ends in select, which updates the strip, the page stack and
 * the caller's callback in that order. The scroll offset of an overflowing strip lives in a model
 * shared between views: arrows and wheel write it, and its signal makes each connected view run
 * placeStrip. Because views differ in width, a view clamps the shared offset to its own range when
 * it reads it.
 */
#include "app/controls/contained_tab_bar_view.h"

#include "app/controls/arrow_icon.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStackedWidget>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

// An unchanged value sends no signal, so pressing an arrow at the end of its range causes no new
// layout.
void TabNextPreviousVM::setState(double v) {
  if (v == state_) return;
  state_ = v;
  Q_EMIT changed();
}

std::shared_ptr<TabNextPreviousVM> tabNextPreviousVMProvider() {
  // The static pointer is weak, so it does not keep the model alive itself; the views do that
  // through their shared pointers.
  static std::weak_ptr<TabNextPreviousVM> shared;
  auto vm = shared.lock();
  if (!vm) {
    vm = std::make_shared<TabNextPreviousVM>();
    shared = vm;
  }
  return vm;
}

// An offset of -300 becomes -100, and -100 stops at 20 instead of reaching 100.
double tabStripPreviousOffset(double offset) { return std::min(offset + 200, TabNextPreviousVM::kInitialOffset); }

// The lower limit leaves 20 pixels free after the strip's end. With w 400 and t 1000 it is -620,
// so steps from 20 go to -180, -380, -580 and then -620.
double tabStripNextOffset(double offset, double w, double t) { return std::max(offset - 200, -(t - w) - 20); }

double tabStripClampedOffset(double offset, double w, double t) {
  // The inner min keeps the lower bound from passing the upper one, which std::clamp requires.
  // With w 400 and t 300 the raw limit would be 80, so both bounds become 20.
  return std::clamp(offset, std::min(-(t - w) - 20, TabNextPreviousVM::kInitialOffset),
                    TabNextPreviousVM::kInitialOffset);
}

// An inset wider than the area gives 0, not a negative room.
double tabStripRoom(const TabBarProperties& p) { return std::max(0.0, p.width.value_or(0) - p.endInset); }

// A strip exactly as wide as the room does not overflow, and one without a set width is taken to
// fit.
bool tabStripOverflows(const TabBarProperties& p) { return p.tabsWidth && *p.tabsWidth > tabStripRoom(p); }

// The stored offset counts only for a start-aligned strip that overflows; a start-aligned one that
// fits sits at 30. Centred, a strip of 300 in an area of 500 lies at 100.
double tabStripLeft(const TabBarProperties& p, double areaWidth, double storedOffset) {
  if (!p.tabsWidth) return 0;
  const double t = *p.tabsWidth;
  switch (p.alignment) {
    case TabBarAlignment::start: return tabStripOverflows(p) ? storedOffset : 30;
    case TabBarAlignment::end: return areaWidth - t;
    case TabBarAlignment::center: return (areaWidth - t) / 2;
  }
  return 0;
}

// The strip: equal slots, the selected one underlined.
class ContainedTabStrip : public QWidget {
 public:
  ContainedTabStrip(QStringList tabs, const TabBarProperties& props, std::function<void(int)> onTap, QWidget* parent)
      : QWidget(parent), tabs_(std::move(tabs)), props_(props), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }
  void setIndex(int i) {
    index_ = i;
    update();
  }
  // The first slot is at the strip's start: its right end in a
  // right-to-left language.
  QRectF slot(int i) const {
    // An empty tab list would otherwise divide by zero. With four tabs in 400 pixels, slot 1
    // starts at 100, or at 200 when mirrored.
    const double w = tabs_.isEmpty() ? 0 : double(width()) / tabs_.size();
    const double x = layoutDirection() == Qt::RightToLeft ? width() - (i + 1) * w : i * w;
    return {x, 0, w, double(height())};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(props_.labelFont);
    for (int i = 0; i < tabs_.size(); ++i) {
      const QRectF r = slot(i);
      QColor c = isEnabled() ? props_.labelColor : QColor(Qt::gray);
      // Unselected labels keep 70 percent of the label colour's own alpha, so a translucent colour
      // stays in proportion.
      if (i != index_) c.setAlphaF(c.alphaF() * 0.7f);
      p.setPen(c);
      p.drawText(r, Qt::AlignCenter, controlsMessage(tabs_[i]));
    }
    if (index_ >= 0 && index_ < tabs_.size()) {
      const QMargins m = props_.indicatorPadding;
      const QRectF r = slot(index_);
      const double weight = 2;
      // In a strip 40 high without padding the line covers 38 to 40; the side margins shorten it
      // within the slot.
      p.fillRect(
          QRectF(r.left() + m.left(), r.bottom() - weight - m.bottom(), r.width() - m.left() - m.right(), weight),
          isEnabled() ? props_.indicatorColor : QColor(Qt::lightGray));
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A press dragged off the strip before the release selects nothing.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    for (int i = 0; i < tabs_.size(); ++i)
      if (slot(i).contains(e->position())) {
        if (onTap_) onTap_(i);
        return;
      }
  }
  // Labels are looked up while painting, so a repaint is enough to show them in a new language or
  // order.
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::LanguageChange || e->type() == QEvent::LayoutDirectionChange) update();
    QWidget::changeEvent(e);
  }

 private:
  QStringList tabs_;
  TabBarProperties props_;
  std::function<void(int)> onTap_;
  int index_ = 0;
};

ContainedTabBarView::ContainedTabBarView(QStringList tabs, TabBarProperties props, QList<QWidget*> views,
                                         std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent), props_(std::move(props)), onChange_(std::move(onChange)), vm_(tabNextPreviousVMProvider()) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  area_ = new QWidget(this);
  area_->setFixedHeight(int(props_.height));
  area_->installEventFilter(this);
  if (props_.width) area_->setFixedWidth(int(*props_.width));
  const Qt::Alignment align = props_.alignment == TabBarAlignment::start ? Qt::AlignLeft
                              : props_.alignment == TabBarAlignment::end ? Qt::AlignRight
                                                                         : Qt::AlignHCenter;
  // A fixed-width area is aligned within the column; without a width the empty alignment lets it
  // stretch.
  col->addWidget(area_, 0, props_.width ? align : Qt::Alignment());
  if (props_.background) {
    background_ = props_.background();
    if (background_) background_->setParent(area_);
  }
  strip_ = new ContainedTabStrip(
      std::move(tabs), props_, [this](int i) { select(i); }, area_);
  // Overflow is judged once, from the properties given here. Both arrows are made or neither is,
  // and later code takes a null leftArrow_ to mean that the strip does not scroll.
  if (tabStripOverflows(props_)) {
    // Each arrow points the way it moves the strip's labels into view: in a
    // right-to-left language the strip starts at the right, so there the
    // right arrow steps back to the start.
    auto previous = [this] { vm_->setState(tabStripPreviousOffset(vm_->state())); };
    auto next = [this] { vm_->setState(tabStripNextOffset(vm_->state(), tabStripRoom(props_), *props_.tabsWidth)); };
    // The direction is read at each click, so the arrows need no rebuilding when it changes.
    leftArrow_ = arrowAppButton(ArrowDirection::left, 20, 40, 4, 20, [this, previous, next] {
      if (layoutDirection() == Qt::RightToLeft)
        next();
      else
        previous();
    });
    rightArrow_ = arrowAppButton(ArrowDirection::right, 20, 40, 4, 20, [this, previous, next] {
      if (layoutDirection() == Qt::RightToLeft)
        previous();
      else
        next();
    });
    leftArrow_->setParent(area_);
    rightArrow_->setParent(area_);
  }
  pages_ = new QStackedWidget(this);
  for (QWidget* v : views) pages_->addWidget(v);
  col->addWidget(pages_, 1);
  connect(vm_.get(), &TabNextPreviousVM::changed, this, &ContainedTabBarView::placeStrip);
}

QWidget* ContainedTabBarView::strip() const { return strip_; }

void ContainedTabBarView::select(int index) {
  // Asking for the current page is ignored, so the callback hears real changes only. The range is
  // checked against the pages, which lets callers pass index plus or minus one at either end.
  if (index == index_ || index < 0 || index >= pages_->count()) return;
  index_ = index;
  strip_->setIndex(index);
  pages_->setCurrentIndex(index);
  // Called last, so a callback that reads index() or the page stack finds the new page.
  if (onChange_) onChange_(index);
}

void ContainedTabBarView::placeStrip() {
  const int w = area_->width(), h = area_->height();
  if (background_) {
    const QSize s = background_->sizeHint().boundedTo(area_->size());
    background_->setGeometry((w - s.width()) / 2, (h - s.height()) / 2, s.width(), s.height());
  }
  // Placed from the area's start and mirrored as a whole in a
  // right-to-left language (the end inset then lies at the left).
  const Qt::LayoutDirection direction = layoutDirection();
  const QRect area(0, 0, w, h);
  // The clamped offset is used here but not written back, since another view may need the wider
  // range.
  const double offset =
      props_.tabsWidth ? tabStripClampedOffset(vm_->state(), tabStripRoom(props_), *props_.tabsWidth) : 0;
  if (props_.tabsWidth)
    strip_->setGeometry(QStyle::visualRect(
        direction, area, QRect(int(std::lround(tabStripLeft(props_, w, offset))), 0, int(*props_.tabsWidth), h)));
  else
    strip_->setGeometry(area);
  if (QWidget* previous = previousButton()) {
    QWidget* next = nextButton();
    // The arrows and the strip end before the inset: with a width of 500 and an inset of 60, the
    // next arrow's right edge is at 440.
    const int end = w - int(std::lround(props_.endInset));
    previous->setGeometry(
        QStyle::visualRect(direction, area, QRect(QPoint(0, (h - previous->height()) / 2), previous->size())));
    next->setGeometry(QStyle::visualRect(direction, area,
                                         QRect(QPoint(end - next->width(), (h - next->height()) / 2), next->size())));
    previous->raise();
    next->raise();
    // Labels show, and take clicks, only between the arrows.
    const QRect shown = QStyle::visualRect(direction, area,
                                           QRect(QPoint(previous->width(), 0), QPoint(end - next->width() - 1, h - 1)));
    // A mask is in the strip's own coordinates, hence the shift: with the strip at -180, an area x
    // of 20 becomes 200.
    strip_->setMask(QRegion(shown.translated(-strip_->pos())));
  }
}

void ContainedTabBarView::scrollStrip(double by) {
  if (!leftArrow_ || !props_.tabsWidth) return;
  const double room = tabStripRoom(props_), t = *props_.tabsWidth;
  // The inner clamp brings a value stored by a view with a longer range into this one first. With
  // a limit of -620, a stored -900 moved by 100 gives -520; without it the result would be -620
  // and nothing would move.
  vm_->setState(tabStripClampedOffset(tabStripClampedOffset(vm_->state(), room, t) + by, room, t));
}

void ContainedTabBarView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeStrip();
}

void ContainedTabBarView::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LayoutDirectionChange) placeStrip();
}

QWidget* ContainedTabBarView::previousButton() const {
  return layoutDirection() == Qt::RightToLeft ? rightArrow_ : leftArrow_;
}

QWidget* ContainedTabBarView::nextButton() const {
  return layoutDirection() == Qt::RightToLeft ? leftArrow_ : rightArrow_;
}

bool ContainedTabBarView::eventFilter(QObject* obj, QEvent* e) {
  // The area gets its size from the layout, so its own resizes have to place the strip as well.
  if (obj == area_ && e->type() == QEvent::Resize) placeStrip();
  return QWidget::eventFilter(obj, e);
}

void ContainedTabBarView::wheelEvent(QWheelEvent* e) {
  // The wheel over an overflowing strip moves it: a notch down or right
  // shows what lies further on, as the next arrow does in smaller steps.
  if (leftArrow_ && area_->geometry().contains(e->position().toPoint())) {
    const QPoint pixels = e->pixelDelta();
    const QPoint angle = e->angleDelta();
    const int along = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    const int alongPixels = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    // Pixel deltas are used as they come; otherwise a notch of 120 angle units moves the strip by
    // 100 pixels.
    scrollStrip(alongPixels != 0 ? alongPixels : along * 100.0 / 120.0);
    e->accept();
    return;
  }
  // A sideways swipe over the pages turns them one at a time.
  const int dx = e->angleDelta().x();
  if (dx == 0 || !pages_->geometry().contains(e->position().toPoint())) return QWidget::wheelEvent(e);
  // Small deltas add up to a notch. Three of -50 make -150, which turns one page forward, and the
  // rest is dropped so that one event turns at most one page.
  wheelAccum_ += dx;
  if (std::abs(wheelAccum_) >= 120) {
    select(index_ + (wheelAccum_ < 0 ? 1 : -1));
    wheelAccum_ = 0;
  }
  e->accept();
}
