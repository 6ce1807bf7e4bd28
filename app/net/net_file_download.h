#pragma once
// Downloads of files from full addresses (pictures, fonts, spreadsheets,
// updates) with a plain client of their own: no base address, no default
// headers, no hooks. Each has a size cap and an overall deadline, so that a
// huge body cannot fill the memory or the disk and a dripping one cannot
// hold a download for ever (the idle limit restarts with every byte).
#include "app/net/net_types.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

class CancelToken;
class QNetworkAccessManager;

enum class NetDownloadKind { picture, font, sheet, update };

struct NetDownloadLimits {
  qint64 maxBytes = 0;               // the body may not be larger
  std::chrono::milliseconds deadline{0};  // the whole transfer
  std::chrono::milliseconds idle = kNetDefaultTimeout;  // no byte moving for this long
};

// The limits of that kind of download, from the settings.
NetDownloadLimits netDownloadLimits(NetDownloadKind kind);

struct NetDownloadOptions {
  // The address carries a secret: a redirect is not followed.
  bool noRedirect = false;
  // A client the caller keeps (for its disk cache) instead of one of the
  // download's own; with preferCache an entry there is taken without asking.
  QNetworkAccessManager* manager = nullptr;
  bool preferCache = false;
  std::function<void(qint64 received, qint64 total)> onProgress;
  CancelToken* cancelToken = nullptr;
};

struct NetDownloadResult {
  bool ok = false;  // status 2xx, the whole body, within the limits, kept
  int status = 0;
  QString error;    // why not, for the log (no query, no token)
  qint64 bytes = 0;
};

// Streams the body into `target` through a temporary file beside it: only a
// whole body with a 2xx status, within the limits, replaces the target; on
// any failure the temporary file is removed and the target left as it was.
// In memory: at most one read buffer, never the body.
QCoro::Task<NetDownloadResult> netDownloadFile(QUrl url, QString target, NetDownloadLimits limits,
                                               NetDownloadOptions options = {});

// The body in memory, for small files read at once (a picture that is
// checked before it is written): never more than limits.maxBytes held.
struct NetDownloadBytes {
  NetDownloadResult result;
  QByteArray body;
};
QCoro::Task<NetDownloadBytes> netDownloadBytes(QUrl url, NetDownloadLimits limits, NetDownloadOptions options = {});
