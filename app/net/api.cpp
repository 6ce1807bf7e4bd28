#include "app/net/api.h"

#include <QSysInfo>

namespace {
bool apiIsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

namespace API {
QString systemName() {
#if defined(Q_OS_WIN)
  return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#else
  return QSysInfo::kernelType().toLower();
#endif
}

QString versionNumberIn(const QString& text) {
  qsizetype start = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (apiIsAsciiDigit(text[i])) {
      start = i;
      break;
    }
  }
  if (start < 0) return QStringLiteral("未找到版本号");
  qsizetype end = start;
  while (end < text.size() && (apiIsAsciiDigit(text[end]) || text[end] == QLatin1Char('.'))) ++end;
  return text.mid(start, end - start);
}

QString systemVersion() { return versionNumberIn(QSysInfo::kernelVersion()); }

NetHeaders defHeaders(const QString& appVersion) {
  const QString os = systemName();
  return {
      {QStringLiteral("Accept"), QStringLiteral("application/json,text/json,text/javascript,text/plain,text/html")},
      {QStringLiteral("Content-type"), QStringLiteral("application/json")},
      {QStringLiteral("accessToken"), QString()},
      {QStringLiteral("language"), QString()},
      {QStringLiteral("os"), os},
      {QStringLiteral("osVersion"), systemVersion()},
      {QStringLiteral("deviceModel"), os},
      {QStringLiteral("appVersion"), appVersion},
      {QStringLiteral("model"), QString()},
  };
}
}  // namespace API
