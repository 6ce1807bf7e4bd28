/*
 * Paints a strip of tabs joined to a page box and hosts one page widget below the strip. A left
 * press is mapped to a tab by metrics().indexAt and handed to animateTo, which moves index_,
 * previousIndex_ and progress_ together, has buildChild replace the page and then tells the
 * caller. Painting derives the frame, label styles and label scales from those three values
 * through the functions of tab_frame_geometry.
 */
#include "app/controls/tab_container.h"

#include "app/controls/control_bases.h"
#include "app/controls/text_localize.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
QFont tabContainerFont(const TabTextStyle& s) {
  QFont f = appFontPixels(s.fontSize);
  f.setWeight(QFont::Weight(s.fontWeight));
  return f;
}
}  // namespace

TabContainer::TabContainer(QStringList tabs, QList<PageBuilder> children, TabContainerStyle style,
                           std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent),
      tabs_(std::move(tabs)),
      children_(std::move(children)),
      style_(std::move(style)),
      onChanged_(std::move(onChanged)) {
  buildChild();
}

TabFrameMetrics TabContainer::metrics() const {
  return TabFrameMetrics{double(width()), int(tabs_.size()), style_.tabExtent, style_.tabMaxLength};
}

TabTextStyle TabContainer::labelStyle(int i) const {
  return tabLabelStyle(i, previousIndex_, index_, progress_, style_.selectedTextStyle, style_.unselectedTextStyle);
}

double TabContainer::labelScale(int i) const {
  return tabLabelScale(i, previousIndex_, index_, progress_, style_.selectedTextStyle, style_.unselectedTextStyle);
}

void TabContainer::animateTo(int index) {
  // With fewer than two tabs or the same index the selection stays.
  if (index == index_ || tabs_.size() < 2 || index < 0 || index >= tabs_.size()) return;
  previousIndex_ = index_;
  index_ = index;
  // progress_ counts in tabs and lands on the new index at once, so the label functions see a
  // finished move: the new label is fully selected, the old one fully unselected.
  progress_ = index;  // switching is not animated
  update();
  buildChild();
  // The callback comes last, so it finds the new index and page in place.
  if (onChanged_) onChanged_(index_);
}

void TabContainer::buildChild() {
  if (page_) {
    // Without the hide the old page would stay visible until the event loop deletes it.
    // deleteLater lets a switch that was started from the page's own handler return before the
    // page goes.
    page_->hide();
    page_->deleteLater();
  }
  page_ = nullptr;
  if (index_ < children_.size() && children_[index_]) {
    page_ = children_[index_]();
    if (page_) {
      page_->setParent(this);
      // During construction the final size is not known yet; resizeEvent sets this geometry again.
      page_->setGeometry(0, int(style_.tabExtent), width(), std::max(0, height() - int(style_.tabExtent)));
      page_->show();
    }
  }
}

QSize TabContainer::sizeHint() const {
  const QSize p = page_ ? page_->sizeHint() : QSize(0, 0);
  return {p.width(), p.height() + int(style_.tabExtent)};
}

QSize TabContainer::minimumSizeHint() const {
  const QSize p = page_ ? page_->minimumSizeHint() : QSize(0, 0);
  // A widget without a layout gives -1 as its minimum height, which counts as 0 here.
  return {p.width(), std::max(0, p.height()) + int(style_.tabExtent)};
}

void TabContainer::resizeEvent(QResizeEvent*) {
  if (page_) page_->setGeometry(0, int(style_.tabExtent), width(), std::max(0, height() - int(style_.tabExtent)));
}

void TabContainer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TabFrameMetrics m = metrics();
  const auto [s, e] = tabIndicatorBounds(progress_, m.length());
  p.fillPath(tabFramePath(QSizeF(size()), style_.tabExtent, s, e, style_.tabBorderRadius), style_.color);
  for (int i = 0; i < tabs_.size(); ++i) {
    const TabTextStyle ts = labelStyle(i);
    const QFont f = tabContainerFont(ts);
    const QFontMetricsF fm(f);
    const QString text = controlsMessage(tabs_[i]);
    const double l = m.length();
    // A label wider than its tab gets the tab's length, and the text is elided to that width
    // below.
    const QSizeF labelSize(std::min(l, fm.horizontalAdvance(text)), std::min(style_.tabExtent, fm.height()));
    const QRectF r(m.labelOffset(i, labelSize), labelSize);
    p.save();
    // The scale changes the drawing about the label's centre, not its slot.
    const double k = labelScale(i);
    p.translate(r.center());
    p.scale(k, k);
    p.translate(-r.center());
    p.setFont(f);
    p.setPen(isEnabled() ? ts.color : QColor(Qt::gray));
    p.drawText(r, Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, r.width()));
    p.restore();
  }
}

void TabContainer::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (const auto i = metrics().indexAt(e->position())) animateTo(*i);
}

void TabContainer::changeEvent(QEvent* e) {
  // Labels pass through controlsMessage at each paint, so a repaint is enough after a language
  // change.
  if (e->type() == QEvent::LanguageChange) update();
  QWidget::changeEvent(e);
}
