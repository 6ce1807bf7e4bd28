#pragma once
// Runs the real program on the offscreen platform in a sandbox of its own:
// a private runtime folder (where the single-instance socket lives) and a
// private home (data, cache and settings folders), optionally with a screen
// of a given size.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace ztest {

inline constexpr char kProgramPath[] = ZANTRO_BINARY_DIR "/bin/Zantro_desktop";

class ProgramSandbox {
 public:
  // A screen of `screen` logical pixels at `devicePixelRatio`; an empty size
  // leaves the offscreen platform's default screen.
  explicit ProgramSandbox(QSize screen = {}, double devicePixelRatio = 1.0);

  QString runtimeDir() const { return runtime_.path(); }
  QString homeDir() const { return home_.path(); }
  QProcessEnvironment environment() const { return env_; }
  void setVariable(const QString& name, const QString& value) { env_.insert(name, value); }

  // Started with the sandbox's environment; the caller owns the process.
  std::unique_ptr<QProcess> start(const QStringList& arguments) const;

 private:
  QTemporaryDir runtime_;
  QTemporaryDir home_;
  QTemporaryDir config_;
  QProcessEnvironment env_;
};

// Reads the process's standard output into `out` until it holds `marker`,
// the process ends or `timeoutMs` pass. True when the marker came.
bool readUntil(QProcess& process, QByteArray& out, const QByteArray& marker, int timeoutMs);

// Ends a process that is still running and collects the rest of its output.
void stopProgram(QProcess& process, QByteArray& out);

// For a failure message when the awaited output did not come: whether the
// process still runs, or how it ended (its exit code or the signal), and what
// it wrote to its error channel, where a sanitizer reports.
QByteArray programReport(QProcess& process);

}  // namespace ztest
