#include "app/store/engine/kesto_async.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kesto {

void kestoPost(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;  // shutting down: nothing is resumed any more
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

QThreadPool* kestoWorkerPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(4);
    p->setObjectName(QStringLiteral("kesto-io"));
    return p;
  }();
  return pool;
}

QThreadPool* kestoDecodePool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 0, 4));
    p->setObjectName(QStringLiteral("kesto-decode"));
    return p;
  }();
  return pool;
}

// glibc grows the heap of a thread other than the first a page, and one
// mprotect call, at a time; decoding a box of 10,000 records of 2 KB made
// 10,000 such calls, a fifth of the opening. A heap once grown stays
// reserved for its thread after the memory is freed and given back, so
// growing it first in large steps lets the decoding grow into it without a
// call per page. The steps stay under the size glibc maps on its own
// (128 KiB), so they come from the heap; a heap spans at most 64 MiB.
void kestoReadyHeap(qint64 bytes) {
#if defined(__GLIBC__)
  constexpr qint64 kStep = 96 * 1024;
  constexpr qint64 kMostReady = qint64(48) << 20;
  thread_local qint64 ready = 0;
  const qint64 wanted = std::min(bytes, kMostReady);
  if (wanted <= ready) return;
  std::vector<void*> steps;
  steps.reserve(std::size_t((wanted - ready) / kStep + 1));
  for (qint64 got = ready; got < wanted; got += kStep) steps.push_back(std::malloc(std::size_t(kStep)));
  for (void* step : steps) std::free(step);
  ready = wanted;
#else
  Q_UNUSED(bytes);
#endif
}

std::shared_ptr<KestoSignal> KestoSignal::completed() {
  auto s = std::make_shared<KestoSignal>();
  s->done_ = true;
  return s;
}

void KestoSignal::complete(std::exception_ptr error) {
  if (done_) return;
  done_ = true;
  error_ = std::move(error);
  std::vector<std::coroutine_handle<>> waiters;
  waiters.swap(waiters_);
  for (std::coroutine_handle<> h : waiters) kestoPost([h] { h.resume(); });
}

}  // namespace kesto
