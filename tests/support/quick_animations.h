#pragma once
// Runs every property animation of the process at a multiple of real time,
// for tests that look at what a window shows once it has settled and would
// otherwise spend most of their time watching fades and slides. Installed
// by constructing it; the toolkit's own driver is back when it is destroyed.

#include <QAnimationDriver>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QTimerEvent>

namespace ztest {

class QuickAnimations : public QAnimationDriver {
 public:
  explicit QuickAnimations(int speedUp) : speedUp_(speedUp) {
    clock_.start();
    install();
  }
  ~QuickAnimations() override { uninstall(); }
  QuickAnimations(const QuickAnimations&) = delete;
  QuickAnimations& operator=(const QuickAnimations&) = delete;

  qint64 elapsed() const override { return clock_.elapsed() * speedUp_; }

 protected:
  void start() override {
    QAnimationDriver::start();
    ticks_.start(kTickMs, this);
  }
  void stop() override {
    ticks_.stop();
    QAnimationDriver::stop();
  }
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() == ticks_.timerId()) advance();
  }

 private:
  static constexpr int kTickMs = 4;
  QElapsedTimer clock_;
  QBasicTimer ticks_;
  int speedUp_;
};

}  // namespace ztest
