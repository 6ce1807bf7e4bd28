#pragma once
// The paging both picture catalogs share: a paging list keyed by the page
// number (its next key is the page counter), the cancel token of the last
// request, and the 100 ms pause of a category switch. The list keeps a page
// of a superseded request (a category switch or a search came in between)
// from landing.
#include "app/controls/paged_grid.h"
#include "app/core/app_timer.h"
#include "app/net/cancel_token.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>

// The history page: the newest records first, at most 100.
template <class Item>
QList<Item> newestFirst(QList<Item> all) {
  std::stable_sort(all.begin(), all.end(),
                   [](const Item& a, const Item& b) { return a.localAddHistoryTime > b.localAddHistoryTime; });
  if (all.size() > 100) all.resize(100);
  return all;
}

template <class Item>
struct CatalogPaging {
  struct Hooks {
    std::function<QCoro::Task<CloudOutcome<QList<Item>>>(qint64)> load;
    std::function<bool()> isFinal;                      // the page is the last whatever its size
    std::function<void(qint64, QList<Item>&)> shape{};  // changes a page before it is appended
  };

  PagingController<Item> list{1};
  std::shared_ptr<CancelToken> lastToken;

  CatalogPaging(qint64 pageSize, Hooks hooks) : pageSize_(pageSize), hooks_(std::move(hooks)) {
    list.setLoader([this](qint64 page) { return loadPage(page); });
  }
  CatalogPaging(const CatalogPaging&) = delete;
  CatalogPaging& operator=(const CatalogPaging&) = delete;

  [[nodiscard]] qint64 page() const { return list.nextKey(); }
  [[nodiscard]] bool canFetchMore() const { return list.canFetchMore(); }
  [[nodiscard]] bool lastRequestCancelled() const { return lastToken && lastToken->isCancelled(); }

  // A fresh token, kept as the last one.
  std::shared_ptr<CancelToken> newToken() {
    lastToken = CancelToken::create();
    return lastToken;
  }

  // Cancels the running request (its page will not land) and waits 100 ms;
  // false when the owner ended meanwhile.
  template <class Owner>
  QCoro::Task<bool> cancelRunning(QPointer<Owner> owner) {
    if (!lastToken) co_return true;
    list.supersede();
    lastToken->cancel();
    co_await appDelay(100);
    co_return bool(owner);
  }

 private:
  // A page shorter than the page size, or a final one, is the last.
  QCoro::Task<typename PagingController<Item>::PageOutcome> loadPage(qint64 page) {
    const QPointer<PagingList> alive(&list);
    auto loading = hooks_.load(page);
    CloudOutcome<QList<Item>> got = co_await loading;
    if (!got) co_return got.failure();
    typename PagingController<Item>::Page out;
    out.items = std::move(got).value();
    if (!alive) co_return out;
    if (hooks_.shape) hooks_.shape(page, out.items);
    if (!hooks_.isFinal() && out.items.size() >= pageSize_) out.nextKey = page + 1;
    co_return out;
  }

  qint64 pageSize_;
  Hooks hooks_;
};
