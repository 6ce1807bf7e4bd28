/*
 * Sends each notice to the installed sink, or to the console when none is set; passing an empty
 * function to setSink brings the console back.
 */
#include "app/store/engine/kesto_logger.h"

#include "platform/console/console.h"

#include <QMutex>

namespace kesto {
namespace {
QMutex& klMutex() {
  static QMutex m;
  return m;
}
KestoLogger::Sink& klSink() {
  static KestoLogger::Sink sink;
  return sink;
}
}  // namespace

void KestoLogger::info(const QString& text) {
  Sink sink;
  {
    QMutexLocker lock(&klMutex());
    // Copied so that the sink runs outside the lock; QMutex is not recursive, and a sink that logs
    // would otherwise deadlock.
    sink = klSink();
  }
  if (sink)
    sink(text);
  else
    platform::consolePrint(text);
}

void KestoLogger::setSink(Sink sink) {
  QMutexLocker lock(&klMutex());
  klSink() = std::move(sink);
}

}  // namespace kesto
