#pragma once
// Runs an independent command-line tool (7z, openssl, ...) as a test oracle.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ztest {

struct ToolResult {
  bool started = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  bool ok() const { return started && exitCode == 0; }
};

// Waits up to `timeoutMs`; a tool that does not start or crashes gives
// started == false or a non-zero exit code.
ToolResult runTool(const QString& program, const QStringList& args, const QString& workingDir = {},
                   const QByteArray& input = {}, int timeoutMs = 60000);

}  // namespace ztest
