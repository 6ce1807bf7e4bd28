#include "app/shell/startup_sequence.h"

#include "app/core/env.h"
#include "platform/console/console.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <exception>

namespace {
StartupFailureReporter& startupReporterSlot() {
  static StartupFailureReporter reporter;
  return reporter;
}
}  // namespace

QCoro::Task<StartupOutcome> runStartupSteps(std::vector<StartupStep> steps) {
  for (const StartupStep& step : steps) {
    StartupOutcome failure{StartupOutcome::Kind::failed, step.name, {}};
    try {
      if (!co_await step.run()) co_return StartupOutcome{StartupOutcome::Kind::ended, step.name, {}};
      continue;
    } catch (const std::exception& e) {
      failure.error = QString::fromUtf8(e.what());
    } catch (...) {
      failure.error = QStringLiteral("unknown error");
    }
    if (failure.error.isEmpty()) failure.error = QStringLiteral("unknown error");
    co_return failure;
  }
  co_return StartupOutcome{};
}

QString startupFailureText(const StartupOutcome& outcome) {
  return QStringLiteral("The program could not start.\n\nStep: %1\nError: %2").arg(outcome.step, outcome.error);
}

void setStartupFailureReporter(StartupFailureReporter reporter) { startupReporterSlot() = std::move(reporter); }

void reportStartupFailure(const StartupOutcome& outcome) {
  platform::consolePrint(QStringLiteral("start-up failed at %1: %2").arg(outcome.step, outcome.error));
  if (startupReporterSlot()) {
    startupReporterSlot()(outcome);
    return;
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Without a screen (tests, headless runs) nobody would see the box or
  // close it: the console line above is the whole report.
  const QString platform = QGuiApplication::platformName();
  if (platform == u"offscreen" || platform == u"minimal") return;
  QMessageBox box(QMessageBox::Critical, kIsVellumo ? QStringLiteral("Vellumo") : QStringLiteral("Zantro"),
                  startupFailureText(outcome), QMessageBox::Ok);
  box.exec();
}
