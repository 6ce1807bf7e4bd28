#pragma once
// An endlessly scrolling grid of cells over a paging list. The list asks a
// page loader for pages by key and keeps the entries so far; the grid asks
// for the first page when it first shows, for the next one when scrolled
// near its end, and shows its own loading, empty and error states. The cells
// of a long page are built a piece per turn of the event loop, in order. A page
// that was on its way when the list restarted (a new category, a search)
// never lands in the new list.
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QScopeGuard>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QScrollArea;

// What every paging list has, whatever its entries are.
class PagingList : public QObject {
  Q_OBJECT
 public:
  // fresh: no page asked since the start or the last restart; loading: a
  // page is on its way; more: a next page waits to be asked for; ended: the
  // last page arrived; failed: the last page request failed.
  enum class Status { fresh, loading, more, ended, failed };

  explicit PagingList(qint64 firstKey, QObject* parent = nullptr)
      : QObject(parent), firstKey_(firstKey), nextKey_(firstKey) {}

  [[nodiscard]] Status status() const { return status_; }
  [[nodiscard]] virtual int count() const = 0;
  [[nodiscard]] bool canFetchMore() const { return status_ == Status::fresh || status_ == Status::more; }
  // The key the next page is asked with.
  [[nodiscard]] qint64 nextKey() const { return nextKey_; }
  [[nodiscard]] const QString& error() const { return error_; }
  // Counts the times the entries were replaced rather than extended: a view
  // builds its cells again when it changes.
  [[nodiscard]] quint64 replacements() const { return replacements_; }

  // Asks for the next page unless one is on its way or the list ended.
  virtual QCoro::Task<void> fetchMore() = 0;
  // Drops the entries and every page on its way; the first key comes next.
  void refresh();
  // Pages on their way will not land; the entries stay until a refresh.
  void supersede();
  // After a failure: the failed page may be asked for again.
  void retry();

 signals:
  void changed();

 protected:
  virtual void clearItems() = 0;
  quint64 generation_ = 0;
  qint64 firstKey_;
  qint64 nextKey_;
  Status status_ = Status::fresh;
  QString error_;
  quint64 replacements_ = 0;
};

template <class Item>
class PagingController : public PagingList {
 public:
  // A page and the key of the one after it; none makes it the last page.
  struct Page {
    QList<Item> items;
    std::optional<qint64> nextKey;
  };
  // A page, or why it failed: the list then shows its error note.
  using PageOutcome = CloudOutcome<Page>;
  using Loader = std::function<QCoro::Task<PageOutcome>(qint64 key)>;

  explicit PagingController(qint64 firstKey = 1, QObject* parent = nullptr) : PagingList(firstKey, parent) {}

  void setLoader(Loader loader) { loader_ = std::move(loader); }
  [[nodiscard]] const QList<Item>& items() const { return items_; }
  [[nodiscard]] int count() const override { return int(items_.size()); }

  // Replaces the entries as they are (an entry changed or left); the next
  // key and the status stay.
  void setItems(QList<Item> items) {
    items_ = std::move(items);
    ++replacements_;
    emit changed();
  }

  QCoro::Task<void> fetchMore() override {
    if (!canFetchMore() || !loader_) co_return;
    const QPointer<PagingList> self(this);
    const quint64 started = generation_;
    const Loader loader = loader_;
    status_ = Status::loading;
    emit changed();
    // A loader that throws (a programming error: failures come as outcomes)
    // still ends the loading, so the list shows its note instead of a
    // spinner for good; the throw goes on to whoever asked.
    auto unfinished = qScopeGuard([this, self, started] {
      if (!self || started != generation_ || status_ != Status::loading) return;
      status_ = Status::failed;
      error_ = QStringLiteral("the page could not be asked for");
      emit changed();
    });
    auto pending = loader(nextKey_);
    PageOutcome got = co_await pending;
    unfinished.dismiss();
    if (!self || started != generation_) co_return;
    if (!got) {
      status_ = Status::failed;
      error_ = failureText(got.failure());
    } else {
      Page page = std::move(got).value();
      items_ << page.items;
      status_ = page.nextKey ? Status::more : Status::ended;
      if (page.nextKey) nextKey_ = *page.nextKey;
    }
    emit changed();
  }

 protected:
  void clearItems() override { items_.clear(); }

 private:
  Loader loader_;
  QList<Item> items_;
};

struct PagedGridOptions {
  double maxCellWidth = 120;  // design units, as every other size here
  double spacing = 10;        // between cells, both ways
  double aspectRatio = 1;     // cell width over cell height
  QMarginsF padding{};        // around the cells, inside the scrolled area
  // How near the end (below what shows) the next page is asked for; one
  // cell's height when not given.
  std::optional<double> fetchDistance{};
  // Shown instead of the empty state while the list is empty (a switch of
  // the list's source is under way).
  std::function<bool()> busyWhenEmpty{};
  std::function<QWidget*()> loadingBuilder{};  // the standard loading box
  std::function<QWidget*()> emptyBuilder{};    // the empty box titled "noData"
  std::function<QWidget*()> errorBuilder{};    // a failure note that retries on a tap
};

class PagedGrid : public QWidget {
  Q_OBJECT
 public:
  // Builds the cell of the index-th entry of the list.
  using CellFactory = std::function<QWidget*(int index, QWidget* parent)>;
  enum class Shown { loading, empty, error, cells };

  PagedGrid(PagingList* list, CellFactory factory, PagedGridOptions options = {}, QWidget* parent = nullptr);

  [[nodiscard]] Shown shown() const { return shown_; }
  [[nodiscard]] QScrollArea* scrollArea() const { return scroll_; }
  [[nodiscard]] int cellCount() const { return int(cells_.size()); }
  [[nodiscard]] QWidget* cell(int index) const { return cells_.value(index); }
  [[nodiscard]] int columns() const { return columns_; }
  [[nodiscard]] QSize cellSize() const { return cellSize_; }
  // True while the cells of entries already in the list are still being
  // built (a long list is built in pieces).
  [[nodiscard]] bool filling() const;
  // The cells built in one turn of the event loop.
  static constexpr int kCellsPerTurn = 24;
  // The state widget in front while no cells show.
  [[nodiscard]] QWidget* stateWidget() const { return state_; }
  // Builds every cell again (something they show changed).
  void rebuildCells();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void sync();
  void placeCells();
  void showState(Shown state);
  void askWhenNearEnd();
  void askLater();
  void fillLater();

  QPointer<PagingList> list_;
  CellFactory factory_;
  PagedGridOptions o_;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* state_ = nullptr;
  QWidget* footer_ = nullptr;
  QList<QWidget*> cells_;
  quint64 builtReplacements_ = 0;
  Shown shown_ = Shown::loading;
  bool stateBuilt_ = false;
  int columns_ = 1;
  QSize cellSize_;
  bool askQueued_ = false;
  bool fillQueued_ = false;
};

// Builds the grid with the given parent.
PagedGrid* pagedGrid(QWidget* parent, PagingList* list, PagedGrid::CellFactory factory, PagedGridOptions options = {});
