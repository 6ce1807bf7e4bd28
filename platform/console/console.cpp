/*
 * Cuts long trace lines and writes lines to standard output as UTF-8, flushing after each.
 */
#include "platform/console/console.h"

#include <cstdio>

namespace platform {
QString consoleLine(const QString& line) {
  if (line.size() <= kConsoleLineMax) return line;
  qsizetype keep = kConsoleLineMax;
  // With a pair at indexes 199 and 200, keep becomes 199 and both halves count as left out.
  if (line.at(keep - 1).isHighSurrogate()) --keep;
  return line.left(keep) + QStringLiteral("… (%1 more characters)").arg(line.size() - keep);
}

void consolePrint(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
}  // namespace platform
