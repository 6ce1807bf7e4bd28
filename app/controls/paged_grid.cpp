/*
 * Shows the items of a PagingList as a scrolling grid of equal cells and asks the list for its
 * next page as the end comes near. The list's changed() signal runs sync(), which picks a state
 * view or builds missing cells, then placeCells(), which computes the geometry and ends in
 * askWhenNearEnd(). Requests go through askLater() and run from the event loop, where the
 * conditions are checked again. Cells are also built over several turns, and no page is requested
 * until they have caught up with the list.
 */
#include "app/controls/paged_grid.h"

#include "app/controls/placeholders.h"
#include "app/controls/progress_ring.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

// Everything is reset before changed() goes out, because a grid reads count, status and
// replacements while handling it. The new replacements_ count tells the grid that its cells belong
// to old items, even if the number of items ends up the same.
void PagingList::refresh() {
  ++generation_;
  clearItems();
  ++replacements_;
  nextKey_ = firstKey_;
  status_ = Status::fresh;
  error_.clear();
  emit changed();
}

void PagingList::supersede() {
  ++generation_;
  // A list left in loading would never be asked again by the grid, which requests a page near the
  // end only in the state more.
  if (status_ == Status::loading) status_ = Status::more;
}

void PagingList::retry() {
  if (status_ != Status::failed) return;
  // The state decides how the grid asks again: fresh makes sync() ask at once, more makes it ask
  // only if the end of the content is near.
  status_ = count() == 0 ? Status::fresh : Status::more;
  error_.clear();
  emit changed();
}

namespace file_local {

// Asked from the event loop, where nobody awaits the task: a page loader's
// programming error is logged instead of lost with it.
QCoro::Task<void> askReporting(QPointer<PagingList> list) {
  try {
    // The list is dereferenced without a check; askLater() has tested it just before the call.
    co_await list->fetchMore();
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("paged list: a page could not be asked for: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    llog().e(QStringLiteral("paged list: a page could not be asked for"));
  }
}

// The failure note: tapping it asks for the failed page again.
class RetryNote : public QWidget {
 public:
  RetryNote(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    TextLocalizeArgs a;
    a.color = kGrayTextColor;
    a.fontSize = 16;
    a.textAlign = Qt::AlignCenter;
    auto* row = new QHBoxLayout(this);
    row->addWidget(new TextLocalize(QStringLiteral("TheOperationFailed,pleaseTryAgain"), a), 0, Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace file_local

PagedGrid::PagedGrid(PagingList* list, CellFactory factory, PagedGridOptions options, QWidget* parent)
    : QWidget(parent), list_(list), factory_(std::move(factory)), o_(std::move(options)) {
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content's size is set by placeCells(), not by the scroll area.
  scroll_->setWidgetResizable(false);
  scroll_->viewport()->setAutoFillBackground(false);
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  scroll_->setWidget(content_);
  // The viewport can change width while the grid does not, for instance when the vertical scroll
  // bar appears, and the columns depend on that width.
  scroll_->viewport()->installEventFilter(this);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { askWhenNearEnd(); });
  if (list_) connect(list_, &PagingList::changed, this, [this] { sync(); });
  // Also covers a null list, which is treated as empty and ended.
  sync();
}

PagedGrid* pagedGrid(QWidget* parent, PagingList* list, PagedGrid::CellFactory factory, PagedGridOptions options) {
  return new PagedGrid(list, std::move(factory), std::move(options), parent);
}

void PagedGrid::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Requests are dropped while the grid is hidden, so one is made up for here.
  askLater();
}

void PagedGrid::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  scroll_->setGeometry(rect());
  if (state_) state_->setGeometry(rect());
  placeCells();
}

void PagedGrid::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LayoutDirectionChange) placeCells();
}

bool PagedGrid::eventFilter(QObject* watched, QEvent* e) {
  if (watched == scroll_->viewport() && e->type() == QEvent::Resize) placeCells();
  return QWidget::eventFilter(watched, e);
}

void PagedGrid::showState(Shown state) {
  // Keeps the present view when the state is unchanged, so a loading view is not restarted by
  // every signal. rebuildCells() clears stateBuilt_ to force the builders to run again.
  if (stateBuilt_ && shown_ == state) return;
  shown_ = state;
  stateBuilt_ = true;
  delete state_;
  state_ = nullptr;
  if (state == Shown::cells) {
    scroll_->show();
    return;
  }
  scroll_->hide();
  QWidget* inner = nullptr;
  switch (state) {
    case Shown::loading: inner = o_.loadingBuilder ? o_.loadingBuilder() : loadingBoxWidget(); break;
    case Shown::empty:
      inner = o_.emptyBuilder
                  ? o_.emptyBuilder()
                  : nullBoxWidget({.imageName = QString(), .title = QStringLiteral("noData"), .width = std::nullopt});
      break;
    case Shown::error:
      inner = o_.errorBuilder ? o_.errorBuilder()
                              : new file_local::RetryNote(
                                    [this] {
                                      if (list_) list_->retry();
                                    },
                                    nullptr);
      break;
    case Shown::cells: break;
  }
  state_ = new QWidget(this);
  auto* box = new QVBoxLayout(state_);
  box->setContentsMargins(0, 0, 0, 0);
  // The layout makes inner a child of state_, so deleting state_ later takes it along.
  box->addWidget(inner, 0, Qt::AlignCenter);
  state_->setGeometry(rect());
  state_->show();
}

// Brings the view in line with the list. It runs on each change and again from fillLater() until
// every item has a cell.
void PagedGrid::sync() {
  const int n = list_ ? list_->count() : 0;
  const PagingList::Status status = list_ ? list_->status() : PagingList::Status::ended;
  if (n == 0) {
    qDeleteAll(cells_);
    cells_.clear();
    using S = PagingList::Status;
    if (status == S::failed)
      showState(Shown::error);
    else if (status == S::fresh || status == S::loading || (o_.busyWhenEmpty && o_.busyWhenEmpty()))
      showState(Shown::loading);
    else
      showState(Shown::empty);
  } else {
    // Cells are kept while the list only grows, so a new page adds to the end. A replaced or
    // shortened list cannot be matched to the old cells, and they are all built anew.
    if (list_->replacements() != builtReplacements_ || cells_.size() > n) {
      qDeleteAll(cells_);
      cells_.clear();
    }
    // A long list is built a piece a turn, in order, so the window paints
    // (and takes input) between the pieces instead of freezing until the
    // last cell exists.
    const int built = std::min(n, int(cells_.size()) + kCellsPerTurn);
    for (int i = int(cells_.size()); i < built; ++i) {
      QWidget* c = factory_ ? factory_(i, content_) : nullptr;
      // An item without a widget still gets a blank cell, because a cell's index in cells_ must
      // equal its item's index.
      if (!c) c = new QWidget(content_);
      c->setParent(content_);
      cells_ << c;
    }
    if (built < n) fillLater();
    showState(Shown::cells);
  }
  // Recorded for an empty list too, so the first page after a refresh is not taken for another
  // replacement.
  if (list_) builtReplacements_ = list_->replacements();
  placeCells();
  if (status == PagingList::Status::fresh) askLater();
}

void PagedGrid::rebuildCells() {
  qDeleteAll(cells_);
  cells_.clear();
  stateBuilt_ = false;
  sync();
}

void PagedGrid::placeCells() {
  const double usable = scroll_->viewport()->width() - uiRatio(o_.padding.left()) - uiRatio(o_.padding.right());
  const double gap = uiRatio(o_.spacing);
  const double maxW = std::max(1.0, uiRatio(o_.maxCellWidth));
  // Takes the fewest columns whose cells are no wider than maxW: 1000 usable with a gap of 10 and
  // a maximum of 200 gives 1010 / 210 = 4.8, so 5 columns of 192. The tiny subtraction keeps an
  // exact fit, such as 1050 / 210 = 5, from being rounded up to 6 by floating-point error.
  columns_ = std::max(1, int(std::ceil((usable + gap) / (maxW + gap) - 1e-9)));
  const double w = std::max(1.0, (usable - gap * (columns_ - 1)) / columns_);
  const double h = w / (o_.aspectRatio > 0 ? o_.aspectRatio : 1.0);
  cellSize_ = QSize(int(w), int(h));
  const double left = uiRatio(o_.padding.left());
  const double top = uiRatio(o_.padding.top());
  // Rows read from the right in a right-to-left language: the first
  // column is the rightmost.
  const QRect room(0, 0, scroll_->viewport()->width(), 1);
  for (int i = 0; i < cells_.size(); ++i) {
    const int row = i / columns_, col = i % columns_;
    // Each position is computed from the unrounded sizes and cut to pixels only here, so the
    // fractions do not add up along a row.
    const QRect logical(int(left + col * (w + gap)), int(top + row * (h + gap)), int(w), int(h));
    cells_[i]->setGeometry(QStyle::visualRect(layoutDirection(), room, logical));
    cells_[i]->show();
  }
  // Rounds up, so a partly filled last row counts: 11 cells in 5 columns make 3 rows.
  const int rows = int((cells_.size() + columns_ - 1) / columns_);
  const bool more =
      list_ && (list_->status() == PagingList::Status::loading || list_->status() == PagingList::Status::failed);
  // The note or ring below the cells is part of the content's height, so it can be scrolled to.
  // With no cells, showState() covers these states instead.
  const double footerH = more && !cells_.isEmpty() ? uiRatio(60) : 0;
  const double height = top + (rows > 0 ? rows * h + (rows - 1) * gap : 0) + footerH + uiRatio(o_.padding.bottom());
  content_->resize(scroll_->viewport()->width(), int(std::ceil(height)));
  delete footer_;
  footer_ = nullptr;
  if (footerH > 0) {
    const bool failed = list_->status() == PagingList::Status::failed;
    footer_ = failed ? static_cast<QWidget*>(new file_local::RetryNote(
                           [this] {
                             if (list_) list_->retry();
                           },
                           content_))
                     : new QWidget(content_);
    if (!failed) {
      auto* row = new QHBoxLayout(footer_);
      row->addWidget(new ProgressRing(kThemeColor), 0, Qt::AlignCenter);
    }
    footer_->setGeometry(
        QRect(0, int(height - footerH - uiRatio(o_.padding.bottom())), content_->width(), int(footerH)));
    footer_->show();
  }
  // Needs the new content height, so it comes last. A page too short to fill the viewport asks for
  // the next one here, without any scrolling.
  askWhenNearEnd();
}

void PagedGrid::fillLater() {
  if (fillQueued_) return;
  fillQueued_ = true;
  // From the event loop: what it holds for the window (paints, input)
  // comes between two pieces.
  QTimer::singleShot(0, this, [this] {
    // Cleared first, so that sync() can queue the next piece if cells are still missing.
    fillQueued_ = false;
    sync();
  });
}

bool PagedGrid::filling() const { return list_ && cells_.size() < list_->count(); }

void PagedGrid::askWhenNearEnd() {
  // The next page waits until the cells of this one are all built.
  if (!list_ || list_->status() != PagingList::Status::more || !isVisible() || filling()) return;
  QScrollBar* bar = scroll_->verticalScrollBar();
  const double distance = o_.fetchDistance ? uiRatio(*o_.fetchDistance) : cellSize_.height();
  const double shownEnd = bar->value() + scroll_->viewport()->height();
  // The distance defaults to one cell's height: content of 2000 scrolled to 1250 in a viewport of
  // 600 has 150 left, which asks when cells are 192 high.
  if (content_->height() - shownEnd <= distance) askLater();
}

// Many scroll, resize and change events may ask in one turn; the flag merges them into one
// request.
void PagedGrid::askLater() {
  if (askQueued_) return;
  askQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        askQueued_ = false;
        // Checked when the call runs, since the list or the window may have changed after it was
        // queued. A dropped request is not kept; showing, scrolling or placing the cells brings a
        // new one.
        if (!list_ || !isVisible() || !list_->canFetchMore() || filling()) return;
        // showEvent() queues a request without looking at the distance, so it is measured here. A
        // fresh list has no content to measure and skips this.
        if (list_->status() == PagingList::Status::more) {
          QScrollBar* bar = scroll_->verticalScrollBar();
          const double distance = o_.fetchDistance ? uiRatio(*o_.fetchDistance) : cellSize_.height();
          if (content_->height() - (bar->value() + scroll_->viewport()->height()) > distance) return;
        }
        file_local::askReporting(list_);
      },
      Qt::QueuedConnection);
}
