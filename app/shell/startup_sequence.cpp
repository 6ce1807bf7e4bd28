/*
 * Runs the start-up steps in order and turns whatever stops them into a StartupOutcome, then words
 * and reports a failed one. The step runner catches what a step throws, so a failure reaches its
 * caller as a value. The same outcome is rendered twice: as several paragraphs for the message box
 * and as a short line for the console. Reporting prints the console line first and then uses
 * either the installed reporter or the box.
 */
#include "app/shell/startup_sequence.h"

#include "app/core/env.h"
#include "platform/console/console.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cerrno>
#include <exception>

namespace {
StartupFailureReporter& startupReporterSlot() {
  static StartupFailureReporter reporter;
  return reporter;
}
}  // namespace

// The steps are taken by value so that the coroutine owns them: the caller's vector may be gone
// while a step is suspended.
QCoro::Task<StartupOutcome> runStartupSteps(std::vector<StartupStep> steps) {
  for (const StartupStep& step : steps) {
    StartupOutcome failure{StartupOutcome::Kind::failed, step.name, {}};
    try {
      if (!co_await step.run()) co_return StartupOutcome{StartupOutcome::Kind::ended, step.name, {}};
      continue;
    } catch (const StartupError& e) {
      // StartupError is itself a std::exception, so this handler has to come before the general
      // one, or the folder, the system's answer and the advice would be lost.
      failure.error = QString::fromUtf8(e.what());
      failure.folder = e.folder();
      failure.systemAnswer = e.systemAnswer();
      failure.advice = e.advice();
    } catch (const std::exception& e) {
      failure.error = QString::fromUtf8(e.what());
    } catch (...) {
      failure.error = QStringLiteral("unknown error");
    }
    // A step may throw with an empty message; the user still gets a reason.
    if (failure.error.isEmpty()) failure.error = QStringLiteral("unknown error");
    co_return failure;
  }
  co_return StartupOutcome{};
}

// An osError of 0 leaves the system's answer empty, but the advice is still filled, from the
// default case.
StartupError StartupError::forPath(const QString& message, const QString& path, int osError) {
  return StartupError(message, path, osError ? qt_error_string(osError) : QString(), startupAdviceFor(osError));
}

QString startupAdviceFor(int osError) {
  switch (osError) {
    case EACCES:
    case EPERM:
      return QStringLiteral(
          "Give your user account the right to write to this folder (or choose a home folder "
          "that is yours), then start the program again.");
    case EROFS:
      return QStringLiteral(
          "The disk holding this folder is read-only. Make it writable (for example, remount it "
          "read-write), then start the program again.");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("The disk is full. Free some space on it, then start the program again.");
    case ENOTDIR:
    case EEXIST:
      return QStringLiteral(
          "A file stands where this folder should be. Move or rename that file, then start the "
          "program again.");
    default:
      return QStringLiteral(
          "Check that this folder exists and that you can write to it, then start the program "
          "again.");
  }
}

QString startupFailureText(const StartupOutcome& outcome) {
  const QString brand = kIsVellumo ? QStringLiteral("Vellumo") : QStringLiteral("Zantro");
  QString text = QStringLiteral("%1 could not start.\n\n%2").arg(brand, outcome.error);
  // Each optional part is filled in before it is appended, so a percent sign in an earlier part is
  // never taken for a marker.
  if (!outcome.folder.isEmpty()) text += QStringLiteral("\n\nFolder: %1").arg(outcome.folder);
  if (!outcome.systemAnswer.isEmpty()) text += QStringLiteral("\nThe system answered: %1").arg(outcome.systemAnswer);
  if (!outcome.advice.isEmpty()) text += QStringLiteral("\n\nWhat to do: %1").arg(outcome.advice);
  text += QStringLiteral("\n\n(Start-up step: %1)").arg(outcome.step);
  return text;
}

QString startupFailureLine(const StartupOutcome& outcome) {
  // Both markers are replaced in one pass: a "%2" inside the step name stays as it is and does not
  // swallow the error.
  QString line = QStringLiteral("start-up failed at %1: %2").arg(outcome.step, outcome.error);
  if (!outcome.folder.isEmpty()) line += QStringLiteral(" [folder: %1]").arg(outcome.folder);
  if (!outcome.systemAnswer.isEmpty()) line += QStringLiteral(" [system: %1]").arg(outcome.systemAnswer);
  return line;
}

void setStartupFailureReporter(StartupFailureReporter reporter) { startupReporterSlot() = std::move(reporter); }

void reportStartupFailure(const StartupOutcome& outcome) {
  platform::consolePrint(startupFailureLine(outcome));
  // An installed reporter replaces the box only; the console line has been printed by then.
  if (startupReporterSlot()) {
    startupReporterSlot()(outcome);
    return;
  }
  // Widgets need a QApplication. A failure before one exists, or under a plain QCoreApplication,
  // ends with the console line.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Without a screen (tests, headless runs) nobody would see the box or
  // close it: the console line above is the whole report.
  const QString platform = QGuiApplication::platformName();
  if (platform == u"offscreen" || platform == u"minimal") return;
  QMessageBox box(QMessageBox::Critical, kIsVellumo ? QStringLiteral("Vellumo") : QStringLiteral("Zantro"),
                  startupFailureText(outcome), QMessageBox::Ok);
  // exec() runs its own event loop and returns only once the box is closed.
  box.exec();
}
