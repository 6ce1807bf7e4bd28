#pragma once
// Start-up as a list of named steps, each awaited before the next. A step
// may end start-up on purpose (a second start that handed its arguments to
// the running instance) or fail by throwing; the steps after it never run.
#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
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
  QString error;  // why it failed, in plain words
  // When the failure concerns a folder or file: which one, what the system
  // answered, and what the user can do about it.
  QString folder{};
  QString systemAnswer{};
  QString advice{};
};

// What a step throws to fail with a message, and the folder, the system's
// answer and advice when there are any.
class StartupError : public std::runtime_error {
 public:
  explicit StartupError(const QString& message, QString folder = {}, QString systemAnswer = {}, QString advice = {})
      : std::runtime_error(message.toStdString()),
        folder_(std::move(folder)),
        systemAnswer_(std::move(systemAnswer)),
        advice_(std::move(advice)) {}
  // A folder or file the system refused, with its errno.
  static StartupError forPath(const QString& message, const QString& path, int osError);

  const QString& folder() const { return folder_; }
  const QString& systemAnswer() const { return systemAnswer_; }
  const QString& advice() const { return advice_; }

 private:
  QString folder_;
  QString systemAnswer_;
  QString advice_;
};

// What a user can do about an errno met on a folder or file.
QString startupAdviceFor(int osError);

QCoro::Task<StartupOutcome> runStartupSteps(std::vector<StartupStep> steps);

// The message box text for a failed start-up, and its one console line.
QString startupFailureText(const StartupOutcome& outcome);
QString startupFailureLine(const StartupOutcome& outcome);

// Shows the failure to the user. Replaceable so that tests need no modal
// box; an empty function restores the message box.
using StartupFailureReporter = std::function<void(const StartupOutcome&)>;
void setStartupFailureReporter(StartupFailureReporter reporter);
void reportStartupFailure(const StartupOutcome& outcome);
