#pragma once
// Start-up as a list of named steps, each awaited before the next. A step
// may end start-up on purpose (a second start that handed its arguments to
// the running instance) or fail by throwing; the steps after it never run.
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

struct StartupStep {
  QString name;  // names the step to the user when it fails
  // true: go on with the next step; false: start-up ends here, no failure.
  std::function<QCoro::Task<bool>()> run;
};

struct StartupOutcome {
  enum class Kind { completed, ended, failed };
  Kind kind = Kind::completed;
  QString step;   // the step that ended or failed start-up
  QString error;  // why it failed
};

// What a step throws to fail with a message.
class StartupError : public std::runtime_error {
 public:
  explicit StartupError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QCoro::Task<StartupOutcome> runStartupSteps(std::vector<StartupStep> steps);

// The message box text for a failed start-up.
QString startupFailureText(const StartupOutcome& outcome);

// Shows the failure to the user. Replaceable so that tests need no modal
// box; an empty function restores the message box.
using StartupFailureReporter = std::function<void(const StartupOutcome&)>;
void setStartupFailureReporter(StartupFailureReporter reporter);
void reportStartupFailure(const StartupOutcome& outcome);
