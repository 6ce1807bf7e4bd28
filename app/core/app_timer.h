#pragma once
// The one timer facility of the application: every delay and period goes
// through it, so tests can switch to a virtual clock and move time forward
// at once instead of waiting. UI thread only.
#include <QtGlobal>
#include <coroutine>
#include <functional>
#include <memory>

class AppTimer {
 public:
  using Id = quint64;  // 0 is never a timer

  static AppTimer& instance();

  // Runs the action once after ms milliseconds (longer than a QTimer can
  // wait in one go, too: the 30-day sign-in limit).
  Id singleShot(qint64 ms, std::function<void()> action);
  // Runs the action every ms milliseconds until stopped.
  Id periodic(qint64 ms, std::function<void()> action);
  // Unknown or finished timers are ignored.
  void stop(Id id);
  bool isActive(Id id) const;

  // Virtual clock: timers started from now on wait for advance(). Turning it
  // off drops the timers still waiting on it.
  void setVirtualClock(bool on);
  bool isVirtualClock() const;
  // Moves the virtual clock forward, running every timer that falls due, in
  // time order, timers started meanwhile included.
  void advance(qint64 ms);
  qint64 virtualNow() const;

  ~AppTimer();

 private:
  AppTimer();
  struct State;
  std::unique_ptr<State> state_;
};

// co_await appDelay(500): resumes the coroutine after the delay.
struct AppDelay {
  qint64 ms;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const {
    AppTimer::instance().singleShot(ms, [handle] { handle.resume(); });
  }
  void await_resume() const noexcept {}
};
inline AppDelay appDelay(qint64 ms) { return AppDelay{ms}; }
