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

  // Loads page `page` through load; owner guards against the owner's end.
  // shape may change the page before it is appended; a page shorter than
  // pageSize, or a final one, ends the list.
  template <class Owner>
  QCoro::Task<void> loadNext(QPointer<Owner> owner, std::function<QCoro::Task<QList<Item>>(qint64)> load,
                             qint64 pageSize, std::function<bool()> isFinal,
                             std::function<void(qint64, QList<Item>&)> shape = {}) {
    const quint64 started = generation;
    const qint64 at = page;
    loading = true;
    QList<Item> list = co_await load(at);
    if (!owner || started != generation) co_return;
    loading = false;
    if (shape) shape(at, list);
    ++page;
    items << list;
    lastPage = isFinal() || list.size() < pageSize;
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
