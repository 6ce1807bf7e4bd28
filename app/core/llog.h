#pragma once
// Developer log: two fronts (general and timing) over one console logger.
// Lines are written only in debug builds.
#include <QString>
#include <functional>

enum class LogLevel { debug, trace, error, warning };

class LLog {
 public:
  static LLog& instance();
  void d(const QString& msg, const QString& tagStr = {}) const;
  void t(const QString& msg, const QString& tagStr = {}) const;
  void e(const QString& msg) const;
  void w(const QString& msg) const;

  // The message as handed to the logger: "【tag】msg" or " msg".
  static QString tagged(const QString& msg, const QString& tagStr);

  // Tests watch what reaches the logger; the sink sees every line, even in
  // builds where the console stays silent.
  using Sink = std::function<void(LogLevel, const QString&)>;
  static void setSink(Sink sink);

 private:
  LLog() = default;
  friend class LLogTime;
};

class LLogTime {
 public:
  static LLogTime& instance();
  void d(const QString& msg, const QString& tagStr = {}) const;
  void t(const QString& msg) const;
  void e(const QString& msg, const QString& tagStr = {}) const;

 private:
  LLogTime() = default;
};

inline LLog& llog() { return LLog::instance(); }
inline LLogTime& llogT() { return LLogTime::instance(); }
