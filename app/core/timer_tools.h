#pragma once
// Small timer objects shared by the screens: a debouncer, a periodic task
// with a time limit, and the single/double tap decider. All run on the
// application timer facility.
#include "app/core/app_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

// Runs an action only when no newer request came within the quiet time.
class Debouncer {
 public:
  explicit Debouncer(int milliseconds) : milliseconds_(milliseconds) {}
  ~Debouncer();
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;

  // Drops the pending action, if any, and schedules this one.
  void run(std::function<void()> action);
  int milliseconds() const { return milliseconds_; }
  bool isPending() const;

 private:
  int milliseconds_;
  AppTimer::Id pending_ = 0;
};

// Runs a task every interval until cancelled or until the time limit.
class LoopTask : public QObject {
  Q_OBJECT
 public:
  LoopTask(qint64 intervalMs, qint64 timeoutMs, std::function<void()> onFinish = {}, QObject* parent = nullptr);
  ~LoopTask() override;

  // Ignored while running. The first run comes one interval after start.
  void start(std::function<void()> task);
  // Safe to repeat: every call ends the run again and calls onFinish again.
  void cancel();
  // Completes at the next cancel (a waiter arriving after the end waits for
  // the end of the next run); waiters resume from the event loop.
  QCoro::Task<> done();

  bool isRunning() const { return isRunning_; }
  bool isFinish() const { return isFinish_; }
  qint64 interval() const { return interval_; }
  qint64 timeout() const { return timeout_; }

 signals:
  void finished();

 private:
  qint64 interval_;
  qint64 timeout_;
  std::function<void()> onFinish_;
  std::function<void()> task_;
  bool isRunning_ = false;
  bool isFinish_ = false;
  AppTimer::Id periodic_ = 0;
  AppTimer::Id limit_ = 0;
};

// Decides whether taps were one tap or a double tap: the first tap opens a
// window of `duration` ms; when it closes, fewer than two taps call
// singleTap, more call doubleTap (or the override, when one is given).
class DoubleTap {
 public:
  DoubleTap(std::function<void()> singleTap, std::function<void()> doubleTap, int duration = 180,
            std::function<void()> onExpire = {});
  ~DoubleTap();
  DoubleTap(const DoubleTap&) = delete;
  DoubleTap& operator=(const DoubleTap&) = delete;

  void onTapUp();
  int tapCount() const { return count_; }

 private:
  void decide();

  std::function<void()> singleTap_;
  std::function<void()> doubleTap_;
  std::function<void()> onExpire_;
  int duration_;
  int count_ = 0;
  AppTimer::Id timer_ = 0;
};
