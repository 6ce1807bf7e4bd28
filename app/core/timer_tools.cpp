/*
 * Three small owners of AppTimer timers. Each keeps its timer ids, with 0 for none, and stops what
 * is still pending in its destructor, because the callbacks capture this. Debouncer restarts its
 * timer on each request, DoubleTap lets the first one run out, and LoopTask pairs a periodic timer
 * with a one-shot limit.
 */
#include "app/core/timer_tools.h"

#include <QCoro/QCoroSignal>

Debouncer::~Debouncer() {
  if (pending_) AppTimer::instance().stop(pending_);
}

void Debouncer::run(std::function<void()> action) {
  auto& timers = AppTimer::instance();
  if (pending_) timers.stop(pending_);
  pending_ = timers.singleShot(milliseconds_, [this, action = std::move(action)] {
    // Cleared before the action, so that an action which calls run() again keeps the new id.
    pending_ = 0;
    action();
  });
}

bool Debouncer::isPending() const { return pending_ != 0 && AppTimer::instance().isActive(pending_); }

LoopTask::LoopTask(qint64 intervalMs, qint64 timeoutMs, std::function<void()> onFinish, QObject* parent)
    : QObject(parent), interval_(intervalMs), timeout_(timeoutMs), onFinish_(std::move(onFinish)) {}

LoopTask::~LoopTask() {
  auto& timers = AppTimer::instance();
  if (periodic_) timers.stop(periodic_);
  if (limit_) timers.stop(limit_);
}

void LoopTask::start(std::function<void()> task) {
  if (isRunning_) return;
  task_ = std::move(task);
  isRunning_ = true;
  auto& timers = AppTimer::instance();
  periodic_ = timers.periodic(interval_, [this] {
    // A copy: the task may cancel this loop.
    const auto run = task_;
    if (run) run();
  });
  limit_ = timers.singleShot(timeout_, [this] {
    // Zeroed first, so that cancel does not stop a timer that has already fired.
    limit_ = 0;
    cancel();
  });
}

void LoopTask::cancel() {
  auto& timers = AppTimer::instance();
  if (periodic_) timers.stop(periodic_);
  if (limit_) timers.stop(limit_);
  // The state is settled before anyone is told, so a slot of finished() or onFinish_ can start the
  // next run.
  periodic_ = 0;
  limit_ = 0;
  isRunning_ = false;
  isFinish_ = true;
  Q_EMIT finished();
  if (onFinish_) onFinish_();
}

QCoro::Task<> LoopTask::done() { co_await qCoro(this, &LoopTask::finished); }

DoubleTap::DoubleTap(std::function<void()> singleTap, std::function<void()> doubleTap, int duration,
                     std::function<void()> onExpire)
    : singleTap_(std::move(singleTap)),
      doubleTap_(std::move(doubleTap)),
      onExpire_(std::move(onExpire)),
      duration_(duration) {}

DoubleTap::~DoubleTap() {
  if (timer_) AppTimer::instance().stop(timer_);
}

void DoubleTap::onTapUp() {
  ++count_;
  // Later taps raise the count but do not extend the window: with 180 ms, taps at 0 and 100 are
  // decided at 180.
  if (timer_ && AppTimer::instance().isActive(timer_)) return;
  timer_ = AppTimer::instance().singleShot(duration_, [this] { decide(); });
}

void DoubleTap::decide() {
  timer_ = 0;
  const int taps = count_;
  if (onExpire_)
    onExpire_();
  else if (taps < 2) {
    if (singleTap_) singleTap_();
  } else if (doubleTap_) {
    doubleTap_();
  }
  // Reset only now, so that onExpire_, which gets no argument, can read tapCount().
  count_ = 0;
}
