/*
 * Collects the service address, default headers and reply size limit, and hands them to the one
 * network client. The address and the limit are read from the settings once, at start, and passed
 * in with the headers.
 */
#include "app/net/api.h"

#include "app/core/app_settings.h"
#include "app/core/env.h"
#include "app/net/net_service.h"

namespace API {
NetHeaders defHeaders(const QString& appVersion) {
  // One lower-case system name serves as both "os" and "deviceModel"; "accessToken", "language"
  // and "model" start out empty.
  const QString os = systemName().toLower();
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

QString API::baseUrl() { return AppSettings::instance().baseUrl(); }

void startNetService(const QString& appVersion) {
  NetTimeouts limits;
  // The cap must be set before init, which receives the limits; without a setting the default
  // constant applies.
  limits.maxReplyBytes = AppSettings::instance().netMaxReplyBytes(kNetDefaultMaxReplyBytes);
  NetService::init(API::baseUrl(), API::defHeaders(appVersion), limits);
}
