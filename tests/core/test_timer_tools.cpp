/*
 * Tests the app's timer service and the debouncer, repeating task and double-tap detector, mostly
 * without real waiting. Under the virtual clock, time stands still until advance() moves it, and
 * callbacks that fall due run inside that call. Coroutines waiting for a loop's end are different:
 * they resume from the event loop, so those tests must also let events run. Callbacks write to
 * locals of the test, which have to live until the timers have fired or been stopped.
 */
#include "app/core/app_timer.h"
#include "app/core/timer_tools.h"
#include "support/test_registry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
// Every test here runs on the virtual clock unless it says otherwise.
struct TimerToolsVirtualClock {
  TimerToolsVirtualClock() { AppTimer::instance().setVirtualClock(true); }
  ~TimerToolsVirtualClock() { AppTimer::instance().setVirtualClock(false); }
};

// Turns the end of a loop into a flag. Both arguments are references kept across the suspension,
// so the caller's loop and flag must outlive the coroutine.
QCoro::Task<> timerToolsWaitDone(LoopTask& task, bool& flag) {
  co_await task.done();
  flag = true;
}

// Sleeps twice in a row, which shows that a delay started on resuming counts from the moment of
// waking.
QCoro::Task<> timerToolsSleep(int ms, QList<qint64>& wokeAt) {
  co_await appDelay(ms);
  wokeAt << AppTimer::instance().virtualNow();
  co_await appDelay(ms);
  wokeAt << AppTimer::instance().virtualNow();
}
}  // namespace

class AppTimerTest : public QObject {
  Q_OBJECT

 private slots:
  void virtualClockRunsInTimeOrder() {
    TimerToolsVirtualClock clock;
    auto& t = AppTimer::instance();
    QStringList seen;
    t.singleShot(30, [&] { seen << "30"; });
    // Same due time as 10b below; the expected list shows that equal times run in the order they
    // were started.
    t.singleShot(10, [&] { seen << "10a"; });
    t.singleShot(20, [&] {
      seen << "20";
      // Started while the clock moves: due at 25, inside this advance.
      t.singleShot(5, [&] { seen << "25"; });
    });
    t.singleShot(10, [&] { seen << "10b"; });
    const auto dropped = t.singleShot(15, [&] { seen << "15"; });
    t.stop(dropped);
    // Stops one short of 30, so the next advance(1) proves that a timer fires exactly on its due
    // time.
    t.advance(29);
    QCOMPARE(seen, QStringList({"10a", "10b", "20", "25"}));
    t.advance(1);
    QCOMPARE(seen.last(), QStringLiteral("30"));
    QCOMPARE(t.virtualNow() >= 30, true);
  }

  void periodicUntilStopped() {
    TimerToolsVirtualClock clock;
    auto& t = AppTimer::instance();
    int runs = 0;
    AppTimer::Id id = 0;
    // id is captured by reference because it gets its value only when periodic() returns. The
    // first run comes 100 ms later, so the callback reads the finished value.
    id = t.periodic(100, [&] {
      if (++runs == 3) t.stop(id);
    });
    // Time for ten runs; the timer stops itself from inside its third callback.
    t.advance(1000);
    QCOMPARE(runs, 3);
    QVERIFY(!t.isActive(id));
  }

  void delayResumesCoroutine() {
    TimerToolsVirtualClock clock;
    QList<qint64> woke;
    // The virtual clock need not start at zero, so wake times are compared relative to this
    // reading.
    const qint64 start = AppTimer::instance().virtualNow();
    auto task = timerToolsSleep(500, woke);
    AppTimer::instance().advance(499);
    QVERIFY(woke.isEmpty());
    // One advance covers both wake-ups at 500 and 1000. While it runs, virtualNow() gives the due
    // time of the current callback rather than the end of the advance, otherwise both entries
    // would be equal.
    AppTimer::instance().advance(501);
    QCOMPARE(woke, QList<qint64>({start + 500, start + 1000}));
  }

  void realClockFires() {
    auto& t = AppTimer::instance();
    QVERIFY(!t.isVirtualClock());
    int fired = 0;
    int dropped = 0;
    t.singleShot(10, [&] { ++fired; });
    t.stop(t.singleShot(10, [&] { ++dropped; }));
    QTRY_COMPARE(fired, 1);
    // Waits past the 10 ms again, so that a second firing or the stopped timer would show up.
    QTest::qWait(30);
    QCOMPARE(fired, 1);
    QCOMPARE(dropped, 0);
  }
};

class DebouncerTest : public QObject {
  Q_OBJECT

 private slots:
  void onlyTheLastOfThreeCallsRuns() {
    TimerToolsVirtualClock clock;
    auto& t = AppTimer::instance();
    Debouncer debouncer(300);
    QStringList ran;
    debouncer.run([&] { ran << "first"; });
    t.advance(100);
    debouncer.run([&] { ran << "second"; });
    t.advance(100);
    debouncer.run([&] { ran << "third"; });
    // The calls came at 0, 100 and 200, and each one restarts the 300 ms wait. The action is
    // therefore due at 500, and this stops at 499.
    t.advance(299);
    QVERIFY(ran.isEmpty());
    QVERIFY(debouncer.isPending());
    t.advance(1);
    QCOMPARE(ran, QStringList({"third"}));
    QVERIFY(!debouncer.isPending());
    t.advance(1000);
    QCOMPARE(ran.size(), 1);
  }

  void destroyedDebouncerRunsNothing() {
    TimerToolsVirtualClock clock;
    int ran = 0;
    {
      Debouncer debouncer(50);
      debouncer.run([&] { ++ran; });
    }
    AppTimer::instance().advance(100);
    QCOMPARE(ran, 0);
  }

  void realClock() {
    Debouncer debouncer(20);
    int ran = 0;
    // i is captured by value, so the action of the last call adds 3; running all three would end
    // at 6.
    for (int i = 0; i < 3; ++i) debouncer.run([&, i] { ran += i + 1; });
    QTRY_COMPARE(ran, 3);
  }
};

class LoopTaskTest : public QObject {
  Q_OBJECT

 private slots:
  void endsByItselfAtTheLimit() {
    TimerToolsVirtualClock clock;
    int runs = 0;
    int finished = 0;
    bool done = false;
    LoopTask loop(1000, 61000, [&] { ++finished; });
    // done() may be awaited before start(); it then waits for the coming run to end.
    auto waiter = timerToolsWaitDone(loop, done);
    loop.start([&] { ++runs; });
    QVERIFY(loop.isRunning());
    AppTimer::instance().advance(60999);
    // Ticks came at 1000, 2000 and so on up to 60000, which makes 60. The first tick comes after
    // one period, not at start().
    QCOMPARE(runs, 60);
    QCoreApplication::processEvents();
    QVERIFY(!done);
    AppTimer::instance().advance(10000);
    // The 61st tick and the limit are both due at 61000. Their order is left open, so either count
    // passes, but the finish callback must run once.
    QVERIFY(runs == 60 || runs == 61);
    QCOMPARE(finished, 1);
    // Waiters resume from the event loop.
    QTRY_VERIFY(done);
    QVERIFY(!loop.isRunning());
    QVERIFY(loop.isFinish());
  }

  void cancelBeforeTheFirstTick() {
    TimerToolsVirtualClock clock;
    int runs = 0;
    int finished = 0;
    bool done = false;
    // The LL suffix is needed: 2592000 x 1000 is 2592000000, more than a 32-bit int can hold.
    LoopTask loop(2000, 2592000LL * 1000, [&] { ++finished; });
    loop.start([&] { ++runs; });
    auto waiter = timerToolsWaitDone(loop, done);
    AppTimer::instance().advance(1999);
    loop.cancel();
    AppTimer::instance().advance(10000);
    QCOMPARE(runs, 0);
    QCOMPARE(finished, 1);
    QTRY_VERIFY(done);
    loop.cancel();
    // cancel() calls the finish callback even when nothing runs any more, so that callback has to
    // cope with repeats.
    QCOMPARE(finished, 2);
  }

  void startWhileRunningKeepsTheFirstTask() {
    TimerToolsVirtualClock clock;
    QStringList ran;
    LoopTask loop(100, 1000);
    loop.start([&] { ran << "first"; });
    loop.start([&] { ran << "second"; });
    AppTimer::instance().advance(250);
    // The second start() is ignored while the loop runs: the ticks at 100 and 200 both use the
    // first task.
    QCOMPARE(ran, QStringList({"first", "first"}));
    loop.cancel();
  }

  void doneAfterTheEndWaitsForTheNextRun() {
    TimerToolsVirtualClock clock;
    LoopTask loop(100, 300);
    loop.start([] {});
    AppTimer::instance().advance(300);
    QVERIFY(loop.isFinish());
    bool done = false;
    // The run is already over, yet done() doesn't complete at once; it waits for the end of a
    // later run.
    auto waiter = timerToolsWaitDone(loop, done);
    AppTimer::instance().advance(1000);
    QCoreApplication::processEvents();
    QVERIFY(!done);
    loop.start([] {});
    // isFinish() remembers that a run has ended, and starting again doesn't clear it. It can't be
    // used to ask whether the loop is idle.
    QVERIFY(loop.isFinish());
    AppTimer::instance().advance(300);
    QTRY_VERIFY(done);
  }

  void taskMayCancelItsLoop() {
    TimerToolsVirtualClock clock;
    int runs = 0;
    LoopTask loop(100, 10000);
    loop.start([&] {
      if (++runs == 2) loop.cancel();
    });
    AppTimer::instance().advance(1000);
    QCOMPARE(runs, 2);
  }
};

class DoubleTapTest : public QObject {
  Q_OBJECT

 private slots:
  void decides_data() {
    QTest::addColumn<QList<int>>("tapTimes");
    QTest::addColumn<int>("singles");
    QTest::addColumn<int>("doubles");
    QTest::newRow("one tap") << QList<int>{0} << 1 << 0;
    QTest::newRow("two taps in the window") << QList<int>{0, 120} << 0 << 1;
    // Further taps inside the window add nothing: three taps still make one double tap and no
    // single.
    QTest::newRow("three taps in the window") << QList<int>{0, 60, 120} << 0 << 1;
    QTest::newRow("two taps too far apart") << QList<int>{0, 200} << 2 << 0;
    // The window from the tap at 0 has closed long before 400, so the last tap is counted by
    // itself.
    QTest::newRow("double then single") << QList<int>{0, 100, 400} << 1 << 1;
  }
  void decides() {
    QFETCH(QList<int>, tapTimes);
    QFETCH(int, singles);
    QFETCH(int, doubles);
    TimerToolsVirtualClock clock;
    int single = 0;
    int twice = 0;
    DoubleTap tap([&] { ++single; }, [&] { ++twice; }, 180);
    int now = 0;
    for (int at : tapTimes) {
      // tapTimes are absolute, while advance() takes a step, so only the gap since the previous
      // tap is passed.
      AppTimer::instance().advance(at - now);
      now = at;
      tap.onTapUp();
    }
    // Lets the last window run out, after which the tap count must be back at zero.
    AppTimer::instance().advance(1000);
    QCOMPARE(single, singles);
    QCOMPARE(twice, doubles);
    QCOMPARE(tap.tapCount(), 0);
  }

  void singleTapComesAfterTheWindow() {
    TimerToolsVirtualClock clock;
    int single = 0;
    DoubleTap tap([&] { ++single; }, [] {}, 180);
    tap.onTapUp();
    AppTimer::instance().advance(179);
    QCOMPARE(single, 0);
    AppTimer::instance().advance(1);
    QCOMPARE(single, 1);
  }

  void overrideReplacesBoth() {
    TimerToolsVirtualClock clock;
    int single = 0;
    int twice = 0;
    int expired = 0;
    DoubleTap tap([&] { ++single; }, [&] { ++twice; }, 180, [&] { ++expired; });
    tap.onTapUp();
    tap.onTapUp();
    // With the fourth argument given, the end of the window calls that callback alone, whatever
    // the number of taps.
    AppTimer::instance().advance(180);
    QCOMPARE(expired, 1);
    QCOMPARE(single + twice, 0);
  }
};

ZANTRO_TEST(AppTimerTest)
ZANTRO_TEST(DebouncerTest)
ZANTRO_TEST(LoopTaskTest)
ZANTRO_TEST(DoubleTapTest)
#include "test_timer_tools.moc"
