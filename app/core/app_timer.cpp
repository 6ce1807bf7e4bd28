/*
 * Runs timed actions either on real QTimers or on a virtual clock that moves only in advance().
 * State::start() picks the side when a timer is started, and both sides share one run of ids, so
 * stop() and isActive() can look an id up in either map. One-shot timers leave their map before
 * their action runs, so isActive() is already false inside it.
 */
#include "app/core/app_timer.h"

#include <QObject>
#include <QTimer>
#include <climits>
#include <map>

struct AppTimer::State {
  struct VirtualEntry {
    qint64 due;
    qint64 interval;  // 0 for a one-shot timer
    std::function<void()> action;
  };
  // QTimer waits at most INT_MAX ms; longer one-shot waits run in steps.
  static constexpr qint64 kStep = 24LL * 3600 * 1000;

  // Parent of the real timers: the map holds plain pointers, and timers still there at the end are
  // deleted with this object.
  QObject owner;
  Id nextId = 1;
  std::map<Id, QTimer*> real;
  bool virtualClock = false;
  qint64 now = 0;
  std::map<Id, VirtualEntry> pending;

  Id start(qint64 ms, bool repeat, std::function<void()> action) {
    const Id id = nextId++;
    ms = std::max<qint64>(ms, 0);
    if (virtualClock) {
      // A periodic interval is at least 1 here: with 0 the due time would never move on and
      // advance() would not end.
      pending.emplace(id, VirtualEntry{now + ms, repeat ? std::max<qint64>(ms, 1) : 0, std::move(action)});
      return id;
    }
    auto* timer = new QTimer(&owner);
    timer->setSingleShot(!repeat);
    qint64 remaining = repeat ? 0 : ms;
    const auto nextWait = [&remaining, repeat, ms] {
      if (repeat) return static_cast<int>(std::min<qint64>(ms, INT_MAX));
      const qint64 wait = std::min(remaining, kStep);
      remaining -= wait;
      return static_cast<int>(wait);
    };
    // Must come before the connect: it takes the first step off remaining, and the handler copies
    // what is left. For a 60-hour wait the timer gets 24 hours and the handler keeps 36.
    timer->setInterval(nextWait());
    QObject::connect(timer, &QTimer::timeout, &owner,
                     [this, id, timer, repeat, remaining, action = std::move(action)]() mutable {
                       if (!repeat && remaining > 0) {
                         const qint64 wait = std::min(remaining, kStep);
                         remaining -= wait;
                         timer->start(static_cast<int>(wait));
                         return;
                       }
                       if (!repeat) {
                         real.erase(id);
                         timer->deleteLater();
                       }
                       // Copy first: the action may stop this timer.
                       const auto run = action;
                       run();
                     });
    real.emplace(id, timer);
    timer->start();
    return id;
  }
};

AppTimer::AppTimer() : state_(std::make_unique<State>()) {}
AppTimer::~AppTimer() = default;

AppTimer& AppTimer::instance() {
  static AppTimer timers;
  return timers;
}

AppTimer::Id AppTimer::singleShot(qint64 ms, std::function<void()> action) {
  return state_->start(ms, false, std::move(action));
}

AppTimer::Id AppTimer::periodic(qint64 ms, std::function<void()> action) {
  return state_->start(ms, true, std::move(action));
}

void AppTimer::stop(Id id) {
  if (auto it = state_->real.find(id); it != state_->real.end()) {
    it->second->stop();
    it->second->deleteLater();
    state_->real.erase(it);
    return;
  }
  state_->pending.erase(id);
}

bool AppTimer::isActive(Id id) const { return state_->real.count(id) > 0 || state_->pending.count(id) > 0; }

void AppTimer::setVirtualClock(bool on) {
  state_->virtualClock = on;
  if (!on) state_->pending.clear();
}

bool AppTimer::isVirtualClock() const { return state_->virtualClock; }

qint64 AppTimer::virtualNow() const { return state_->now; }

void AppTimer::advance(qint64 ms) {
  const qint64 target = state_->now + std::max<qint64>(ms, 0);
  for (;;) {
    auto next = state_->pending.end();
    // The strict < lets the lower id, the timer started first, win when two are due together.
    for (auto it = state_->pending.begin(); it != state_->pending.end(); ++it)
      if (it->second.due <= target && (next == state_->pending.end() || it->second.due < next->second.due)) next = it;
    if (next == state_->pending.end()) break;
    // The clock shows the due time while the action runs, so a timer started there counts from it.
    // At 0, with a 40 ms periodic and a 100 ms one-shot, advance(100) runs actions at 40, 80 and
    // 100.
    state_->now = next->second.due;
    std::function<void()> action = next->second.action;
    if (next->second.interval == 0)
      state_->pending.erase(next);
    else
      next->second.due += next->second.interval;
    action();
  }
  state_->now = target;
}
