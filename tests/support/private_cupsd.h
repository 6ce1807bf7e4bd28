#pragma once
// A print server of the test's own: cupsd with its own server folder, a
// socket in a temporary folder and a capture backend that writes every
// job's document and its title, copies and options into a folder per
// queue. Starting it points libcups of this process (CUPS_SERVER) and the
// command-line tools at it, and gives libcups a private client folder
// (CUPS_SERVERROOT, HOME) so saved options never touch the user's own.
// Start it before the first libcups call of the process.
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace ztest {

struct CapturedJob {
  int id = 0;
  QString documentPath;
  QByteArray document;
  QString title;
  int copies = 0;
  QString options;  // as the backend saw them
};

struct QueueSettings {
  double backendSleepSeconds = 0;  // each job takes at least this long
  bool accepting = true;           // false: the queue rejects new jobs
};

class PrivateCupsd {
 public:
  struct Settings {
    int maxJobs = 500;
    bool preserveJobHistory = true;
  };
  PrivateCupsd() : PrivateCupsd(Settings{}) {}
  explicit PrivateCupsd(Settings settings);
  ~PrivateCupsd();

  // Starts the server and waits until it answers; false and `error()` when
  // it does not.
  bool start();
  QString error() const { return error_; }

  // A raw queue on the capture backend (never call one "PDF").
  bool addQueue(const QString& name, const QueueSettings& settings = {});

  // Jobs the backend finished for the queue, in job order.
  QList<CapturedJob> jobs(const QString& queue) const;
  // Waits until `count` jobs arrived at the queue (or `timeoutMs` passed).
  bool waitForJobs(const QString& queue, int count, int timeoutMs = 20000) const;

  QString socketPath() const;
  QString clientRoot() const;       // CUPS_SERVERROOT of this process
  QString homeDir() const;          // HOME of this process while the server runs
  QString userOptionsFile() const;  // where libcups saves this user's options

  // Runs a CUPS command-line tool against the server; its output or "".
  QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr) const;

 private:
  QString path(const QString& rel) const { return dir_.path() + QLatin1Char('/') + rel; }
  QString queueDir(const QString& queue) const { return path(QStringLiteral("out/") + queue); }
  bool writeConfig();

  Settings settings_;
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  QString error_;
  QByteArray oldServer_, oldServerRoot_, oldHome_;
};

}  // namespace ztest
