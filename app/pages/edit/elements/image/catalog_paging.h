#pragma once
// The paging both picture catalogs share: the page counter, the entries so
// far, the last page, the cancel token of the last request, and the
// generation that makes a page of a superseded request (a category switch
// or a search came in between) drop out instead of landing.
#include "app/core/app_timer.h"
#include "app/net/cancel_token.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

template <class Item>
struct CatalogPaging {
  qint64 page = 1;
  QList<Item> items;
  bool lastPage = false;
  bool loading = false;
  quint64 generation = 0;
  std::shared_ptr<CancelToken> lastToken;

  [[nodiscard]] bool canFetchMore() const { return !lastPage && !loading; }
  [[nodiscard]] bool lastRequestCancelled() const { return lastToken && lastToken->isCancelled(); }

  // A fresh token, kept as the last one.
  std::shared_ptr<CancelToken> newToken() {
    lastToken = CancelToken::create();
    return lastToken;
  }

  struct Hooks {
    std::function<QCoro::Task<QList<Item>>(qint64)> load;
    std::function<bool()> isFinal;                      // the page is the last whatever its size
    std::function<void(qint64, QList<Item>&)> shape{};  // changes a page before it is appended
    std::function<void()> landed;                       // after a page (or a failure) landed
  };

  // Loads the current page; owner guards against the owner's end. A page
  // shorter than pageSize, a final one or a failed one ends the list.
  template <class Owner>
  QCoro::Task<void> loadNext(QPointer<Owner> owner, qint64 pageSize, Hooks hooks) {
    const quint64 started = generation;
    const qint64 at = page;
    loading = true;
    QList<Item> list;
    bool failed = false;
    try {
      list = co_await hooks.load(at);
    } catch (const std::exception& e) {
      qWarning("catalog page %lld: %s", static_cast<long long>(at), e.what());
      failed = true;
    }
    if (!owner || started != generation) co_return;
    loading = false;
    if (failed) {
      lastPage = true;
    } else {
      if (hooks.shape) hooks.shape(at, list);
      ++page;
      items << list;
      lastPage = hooks.isFinal() || list.size() < pageSize;
    }
    if (hooks.landed) hooks.landed();
  }

  // Drops every page on its way and the entries; page 1 comes next.
  void restart() {
    ++generation;
    loading = false;
    items.clear();
    lastPage = false;
    page = 1;
  }

  // Cancels the running request (its page will not land) and waits 100 ms;
  // false when the owner ended meanwhile.
  template <class Owner>
  QCoro::Task<bool> cancelRunning(QPointer<Owner> owner) {
    if (!lastToken) co_return true;
    ++generation;
    lastToken->cancel();
    co_await appDelay(100);
    co_return bool(owner);
  }
};
