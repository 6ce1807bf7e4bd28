/*
 * Runs a program to its end, blocking the caller, and collects its output and exit code.
 */
#include "support/external_tool.h"

#include <QProcess>

namespace ztest {

ToolResult runTool(const QString& program, const QStringList& args, const QString& workingDir, const QByteArray& input,
                   int timeoutMs) {
  ToolResult r;
  QProcess p;
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.start(program, args);
  if (!p.waitForStarted()) return r;
  r.started = true;
  if (!input.isEmpty()) p.write(input);
  // Sends end of input, without which a tool reading standard input to its end would wait until
  // the timeout.
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

}  // namespace ztest
