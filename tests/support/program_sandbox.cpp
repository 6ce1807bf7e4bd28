/*
 * Prepares an environment with private folders, a fixed locale and the offscreen platform, and
 * launches the program in it. The free functions then follow the running process: readUntil()
 * waits for a marker, stopProgram() ends it and programReport() explains a failure. One output
 * buffer is meant to be passed along, as both reading functions append to it.
 */
#include "support/program_sandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace ztest {

ProgramSandbox::ProgramSandbox(QSize screen, double devicePixelRatio) : env_(QProcessEnvironment::systemEnvironment()) {
  // Inherited XDG folders would win over the private HOME, and inherited language settings over
  // LANG.
  for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "APP_Name",
                           "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
    env_.remove(QString::fromLatin1(name));
  env_.insert(QStringLiteral("HOME"), home_.path());
  // QTemporaryDir folders are private to the user, as the runtime folder must be.
  env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
  env_.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  env_.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  QString platform = QStringLiteral("offscreen");
  // The default QSize is -1 by -1 and therefore not valid, so no screen file is written.
  if (screen.isValid()) {
    const QString file = config_.filePath(QStringLiteral("screens.json"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) {
      f.write(QStringLiteral(R"({"screens":[{"name":"main","x":0,"y":0,"width":%1,"height":%2,)"
                             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":%3}]})")
                  .arg(screen.width())
                  .arg(screen.height())
                  .arg(devicePixelRatio)
                  .toUtf8());
    }
    platform += QStringLiteral(":configfile=") + file;
  }
  env_.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
}

// The sandbox must outlive the process, since its temporary folders are deleted with it. The
// launch is not awaited here.
std::unique_ptr<QProcess> ProgramSandbox::start(const QStringList& arguments) const {
  auto process = std::make_unique<QProcess>();
  process->setProgram(QString::fromLatin1(kProgramPath));
  process->setArguments(arguments);
  process->setProcessEnvironment(env_);
  process->setWorkingDirectory(QStringLiteral(ZANTRO_SOURCE_DIR));
  process->start();
  return process;
}

// The search covers all of `out`, so a marker split over two reads is found, and one already there
// returns at once.
bool readUntil(QProcess& process, QByteArray& out, const QByteArray& marker, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!out.contains(marker) && clock.elapsed() < timeoutMs) {
    if (process.state() == QProcess::NotRunning) {
      // Output may still be buffered after the process has ended, so it is collected before giving
      // up.
      out += process.readAllStandardOutput();
      break;
    }
    // Waiting in slices of 100 ms lets the loop notice the time limit, which can be overrun by
    // about one slice.
    process.waitForReadyRead(100);
    out += process.readAllStandardOutput();
  }
  return out.contains(marker);
}

void stopProgram(QProcess& process, QByteArray& out) {
  if (process.state() != QProcess::NotRunning) {
    process.terminate();
    if (!process.waitForFinished(5000)) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  out += process.readAllStandardOutput();
}

QByteArray programReport(QProcess& process) {
  QByteArray report;
  if (process.state() != QProcess::NotRunning)
    report = "the program still runs";
  else if (process.exitStatus() == QProcess::CrashExit)
    report = "the program was ended by signal " + QByteArray::number(process.exitCode());
  else
    report = "the program ended with code " + QByteArray::number(process.exitCode());
  // Reading empties the error channel, so a second report would lack this text.
  const QByteArray errors = process.readAllStandardError();
  if (!errors.isEmpty()) report += "; its error output:\n" + errors;
  return report;
}

}  // namespace ztest
