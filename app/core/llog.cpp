/*
 * The front methods shape a line with a tag or a leading blank and pass it to llogWrite, which
 * hands it to the installed sink, if there is one, and in non-release builds also prints it to
 * stderr. One mutex covers both the sink slot and the writing, so lines from several threads do
 * not mix and the sink cannot be swapped in the middle of a call.
 */
#include "app/core/llog.h"
#include "app/core/llog_listening.h"
#include "platform/console/console.h"

#include <cstdio>
#include <mutex>

namespace {
// Built at first use, so logging already works while other files' statics are being initialised.
std::mutex& llogMutex() {
  static std::mutex m;
  return m;
}
LLog::Sink& llogSink() {
  static LLog::Sink sink;
  return sink;
}

#if !ZANTRO_RELEASE
const char* llogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "D";
    case LogLevel::trace: return "T";
    case LogLevel::error: return "E";
    case LogLevel::warning: return "W";
  }
  return "?";
}
#endif

// The sink runs with the mutex held, and std::mutex is not recursive: a sink must not log, call
// setSink or ask llogListening.
void llogWrite(LogLevel level, const QString& message) {
  std::lock_guard lock(llogMutex());
  if (llogSink()) llogSink()(level, message);
#if !ZANTRO_RELEASE
  const QByteArray bytes = platform::consoleLine(message).toUtf8();
  std::fprintf(stderr, "[%s]%s\n", llogLevelName(level), bytes.constData());
#endif
}
}  // namespace

LLog& LLog::instance() {
  static LLog log;
  return log;
}

QString LLog::tagged(const QString& msg, const QString& tagStr) {
  if (tagStr.isEmpty()) return QStringLiteral(" ") + msg;
  return QStringLiteral("【") + tagStr + QStringLiteral("】") + msg;
}

void LLog::setSink(Sink sink) {
  std::lock_guard lock(llogMutex());
  llogSink() = std::move(sink);
}

bool llogListening() {
  // The console takes every line in these builds, so the sink need not be looked at.
  if (!ZANTRO_RELEASE) return true;
  std::lock_guard lock(llogMutex());
  return bool(llogSink());
}

void LLog::d(const QString& msg, const QString& tagStr) const { llogWrite(LogLevel::debug, tagged(msg, tagStr)); }
void LLog::t(const QString& msg, const QString& tagStr) const { llogWrite(LogLevel::trace, tagged(msg, tagStr)); }
void LLog::e(const QString& msg) const { llogWrite(LogLevel::error, QStringLiteral(" ") + msg); }
void LLog::w(const QString& msg) const { llogWrite(LogLevel::warning, tagged(msg, QStringLiteral("kesto"))); }

LLogTime& LLogTime::instance() {
  static LLogTime log;
  return log;
}

void LLogTime::d(const QString& msg, const QString& tagStr) const {
  llogWrite(LogLevel::debug, LLog::tagged(msg, tagStr));
}
void LLogTime::t(const QString& msg) const { llogWrite(LogLevel::trace, QStringLiteral(" ") + msg); }
void LLogTime::e(const QString& msg, const QString& tagStr) const {
  llogWrite(LogLevel::error, LLog::tagged(msg, tagStr));
}
