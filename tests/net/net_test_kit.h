#pragma once
// What the cloud client shows and logs while a test runs.
#include "app/core/llog.h"
#include "app/l10n/global_messages.h"
#include "app/net/net_toast.h"

#include <QNetworkReply>
#include <QObject>
#include <QStringList>

struct NetWatch {
  QStringList toasts;
  QStringList logs;

  NetWatch() {
    setNetToastHandler([this](const QString& t) { toasts << t; });
    LLog::setSink([this](LogLevel, const QString& m) { logs << m; });
  }
  ~NetWatch() {
    setNetToastHandler({});
    LLog::setSink({});
  }
  void clear() {
    toasts.clear();
    logs.clear();
  }
  bool logged(const QString& part) const {
    for (const auto& l : logs)
      if (l.contains(part)) return true;
    return false;
  }
};

// No reply of the client is alive. A request creates its reply before its
// first wait and releases it (deleteLater) once its caller has handled the
// outcome, so this is true right after a step that must not send anything,
// and becomes true once what was sent has been fully handled.
inline bool noRequestInFlight(const QObject& client) { return client.findChildren<QNetworkReply*>().isEmpty(); }

// Message keys resolve to their English texts from now on.
inline bool useEnglishMessages() {
  if (!initializeMessages(QStringLiteral("en"))) return false;
  GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  return true;
}
