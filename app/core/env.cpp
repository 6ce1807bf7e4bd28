/*
 * Assembles the environment record from build flags and the application settings, and reads the
 * operating system's name and version from Qt. The version is cut out of the product text by
 * extractVersion.
 */
#include "app/core/env.h"

#include "app/core/app_settings.h"
#include "platform/console/console.h"

#include <QSysInfo>

bool Env::isRelease() {
  // Evaluated on the first call only, so repeated checks neither build a new record nor print its
  // line again.
  static const bool value = getEnvConfig().isRelease;
  return value;
}

EnvConfig Env::getEnvConfig() {
  EnvConfig config;
  config.name = QStringLiteral("Zantro");
  config.baseUrl = AppSettings::instance().baseUrl();
  config.isRelease = ZANTRO_RELEASE != 0;
  platform::consolePrint(QStringLiteral("name : %1   当前设置运行模式 %2 ")
                             .arg(config.name, config.isRelease ? QStringLiteral("release") : QStringLiteral("debug")));
  return config;
}

QString Env::extractVersion(const QString& text) {
  const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  qsizetype start = 0;
  while (start < text.size() && !isDigit(text[start])) ++start;
  if (start == text.size()) return QStringLiteral("未找到版本号");
  qsizetype end = start;
  while (end < text.size() && (isDigit(text[end]) || text[end] == u'.')) ++end;
  return text.mid(start, end - start);
}

QString systemName() { return QSysInfo::kernelType(); }

QString systemVersion() { return Env::extractVersion(QSysInfo::prettyProductName()); }
