/*
 * Checks how a list of asynchronous start-up steps is run and how its result is reported. Each
 * step returns a bool from a coroutine: true goes on to the next step, false ends the start
 * quietly, and an exception ends it as failed. The steps write to a shared log, and comparing the
 * whole log proves both their order and that later steps never began. The other tests take a
 * failed outcome and check the user's text, the one-line form and the reporter that receives it.
 */
#include "app/shell/startup_sequence.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <qcoro/qcorotimer.h>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cerrno>

// The start-up steps: strictly one after another, ending quietly or on the
// first failure, and the report a failure gives the user.
class StartupSequenceTest : public QObject {
  Q_OBJECT

  QStringList log;

  // A step that waits for a timer before it finishes, so a step started too
  // early would show in the log.
  StartupStep slowStep(const QString& name, int ms, bool goOn = true) {
    // Name and delay are captured by value because the step is run after this function has
    // returned. A coroutine lambda reads its captures from the closure object, so the runner must
    // keep the step alive until its task has finished.
    return {name, [this, name, ms, goOn]() -> QCoro::Task<bool> {
              log << name + QStringLiteral(" start");
              QTimer timer;
              timer.setSingleShot(true);
              timer.start(ms);
              co_await timer;
              log << name + QStringLiteral(" end");
              co_return goOn;
            }};
  }
  StartupStep throwingStep(const QString& name, bool plainException) {
    // The co_return at the end is never reached, but it makes the lambda a coroutine. The
    // exception therefore travels through the task instead of leaving the plain call.
    return {name, [this, name, plainException]() -> QCoro::Task<bool> {
              log << name;
              // An int is not a std::exception, so only a catch-all handler can turn it into a
              // failed outcome.
              if (plainException) throw 42;
              throw StartupError(QStringLiteral("disk 'x' is full"));
              co_return true;
            }};
  }

 private slots:
  // Qt Test runs all functions on one object, so the log would otherwise still hold the previous
  // test's lines.
  void init() { log.clear(); }
  void cleanup() { setStartupFailureReporter({}); }

  void stepsRunOneAfterAnother() {
    const StartupOutcome outcome =
        ztest::runTask(runStartupSteps({slowStep("a", 30), slowStep("b", 1), slowStep("c", 10)}));
    QCOMPARE(outcome.kind, StartupOutcome::Kind::completed);
    // The first step is the slowest, at 30 ms against 1 ms for the second. Had they been started
    // together, "b end" would come before "a end".
    QCOMPARE(log, QStringList({"a start", "a end", "b start", "b end", "c start", "c end"}));
  }

  void aStepCanEndStartUpQuietly() {
    const StartupOutcome outcome =
        ztest::runTask(runStartupSteps({slowStep("guard", 5, false), slowStep("folders", 1)}));
    QCOMPARE(outcome.kind, StartupOutcome::Kind::ended);
    QCOMPARE(outcome.step, QStringLiteral("guard"));
    QVERIFY(outcome.error.isEmpty());
    // The second step is missing from the log, so returning false kept it from starting at all.
    QCOMPARE(log, QStringList({"guard start", "guard end"}));
  }

  void failureStopsAtItsStep_data() {
    QTest::addColumn<bool>("plainException");
    QTest::addColumn<QString>("error");
    QTest::newRow("startup error") << false << QStringLiteral("disk 'x' is full");
    QTest::newRow("anything else thrown") << true << QStringLiteral("unknown error");
  }
  void failureStopsAtItsStep() {
    QFETCH(bool, plainException);
    QFETCH(QString, error);
    const StartupOutcome outcome = ztest::runTask(
        runStartupSteps({slowStep("cursors", 1), throwingStep("folders", plainException), slowStep("window", 1)}));
    QCOMPARE(outcome.kind, StartupOutcome::Kind::failed);
    QCOMPARE(outcome.step, QStringLiteral("folders"));
    QCOMPARE(outcome.error, error);
    // The failing step logs its name before it throws, and "window" does not appear because
    // nothing runs after a failure.
    QCOMPARE(log, QStringList({"cursors start", "cursors end", "folders"}));
  }

  void theUserIsToldTheStepAndTheError() {
    const StartupOutcome outcome{StartupOutcome::Kind::failed, QStringLiteral("box store"),
                                 QStringLiteral("cannot lock Database/user.lock")};
    const QString text = startupFailureText(outcome);
    QVERIFY(text.contains(QStringLiteral("box store")));
    QVERIFY(text.contains(QStringLiteral("cannot lock Database/user.lock")));
    QList<StartupOutcome> reported;
    // The reporter holds a reference to a local list, so it must not outlive this test; cleanup()
    // removes it even when a check fails.
    setStartupFailureReporter([&](const StartupOutcome& o) { reported << o; });
    reportStartupFailure(outcome);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported[0].step, outcome.step);
    QCOMPARE(reported[0].error, outcome.error);
  }

  // A folder the system refused: the box names it, gives the system's own
  // answer for the errno and what to do; the step's fields reach the outcome.
  void aRefusedFolderIsNamedWithTheAnswerAndWhatToDo_data() {
    QTest::addColumn<int>("osError");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("advice");
    // The answers are the C library's English texts for these errno values. The advice is only a
    // fragment, matched anywhere in the full sentence.
    QTest::newRow("read-only disk") << EROFS << "Read-only file system" << "read-only";
    QTest::newRow("no right") << EACCES << "Permission denied" << "right to write";
    QTest::newRow("disk full") << ENOSPC << "No space left on device" << "Free some space";
    QTest::newRow("a file in the way") << ENOTDIR << "Not a directory" << "Move or rename that file";
  }
  void aRefusedFolderIsNamedWithTheAnswerAndWhatToDo() {
    QFETCH(int, osError);
    QFETCH(QString, answer);
    QFETCH(QString, advice);
    const QString folder = QStringLiteral("/home/u/.local/share/Zantro/zantro_desktop");
    // Capturing by reference works here because runTask() returns only after the step has ended,
    // while the locals still exist.
    const StartupOutcome outcome =
        ztest::runTask(runStartupSteps({{QStringLiteral("application folders"), [&]() -> QCoro::Task<bool> {
                                           throw StartupError::forPath(QStringLiteral("The folder cannot be created."),
                                                                       folder, osError);
                                           co_return true;
                                         }}}));
    QCOMPARE(outcome.kind, StartupOutcome::Kind::failed);
    QCOMPARE(outcome.folder, folder);
    QCOMPARE(outcome.systemAnswer, answer);
    QVERIFY2(outcome.advice.contains(advice), qPrintable(outcome.advice));
    const QString text = startupFailureText(outcome);
    for (const QString& part :
         {QStringLiteral("The folder cannot be created."), QStringLiteral("Folder: ") + folder,
          QStringLiteral("The system answered: ") + answer, QStringLiteral("What to do: ") + outcome.advice})
      QVERIFY2(text.contains(part), qPrintable(text));
    const QString line = startupFailureLine(outcome);
    QVERIFY2(line.startsWith(QStringLiteral("start-up failed at application folders: The folder cannot be created.")),
             qPrintable(line));
    // The log form has to stay on a single line, unlike the user's text, yet still carry the
    // folder and the system's answer.
    QVERIFY2(line.contains(folder) && line.contains(answer) && !line.contains(u'\n'), qPrintable(line));
  }

  // Headless, the failure is printed and the call returns at once instead of
  // waiting for a click on a box nobody sees.
  void headlessFailureDoesNotWaitForAClick() {
    // The test means something only without a display, so it first makes sure that the offscreen
    // platform is in use.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    setStartupFailureReporter({});
    bool boxShown = false;
    // A modal box would run its own event loop, in which this timer still fires. It notes the box
    // and closes it, so a wrong box makes the test fail instead of hang.
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, this, [&boxShown] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        boxShown = true;
        modal->close();
      }
    });
    watchdog.start(50);
    reportStartupFailure({StartupOutcome::Kind::failed, QStringLiteral("window"), QStringLiteral("no display")});
    QVERIFY(!boxShown);
  }
};

ZANTRO_TEST(StartupSequenceTest)
#include "test_startup_sequence.moc"
