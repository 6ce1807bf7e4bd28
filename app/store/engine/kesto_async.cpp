#include "app/store/engine/kesto_async.h"

#include <QMetaObject>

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
