#pragma once
// Downloads of files from full addresses (pictures, fonts, spreadsheets,
// updates) with a plain client of their own: no base address, no default
// headers, no hooks. Each has a size cap and an overall deadline, so that a
// huge body cannot fill the memory or the disk and a dripping one cannot
// hold a download for ever (the idle limit restarts with every byte).
#include "app/net/net_types.h"
#include "platform/failure/result.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class CancelToken;
class QNetworkAccessManager;

enum class NetDownloadKind { picture, font, sheet, update };

struct NetDownloadLimits {
  qint64 maxBytes = 0;                                  // the body may not be larger
  std::chrono::milliseconds deadline{0};                // the whole transfer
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

// Why a download kept nothing.
enum class NetDownloadFailureKind {
  notWebAddress,  // neither http nor https
  stopped,        // the watch ended it (cancelled, timed out, the reply cap): its text
  tooLarge,       // the body passed the limit: the limit in bytes
  notWritten,     // the target or a piece of it could not be written
  noAnswer,       // no status at all: the network error's name
  status,         // a status outside 2xx: the status
  broken,         // a 2xx answer whose transfer broke: the network error's name
};

struct NetDownloadFailure {
  NetDownloadFailureKind kind{};
  QStringList args;  // in the order the kind's text takes them
  int status = 0;    // the answer's status; 0 without one
  qint64 bytes = 0;  // body bytes received before the end
};
// For the log: names no address, query or token.
QString failureText(const NetDownloadFailure& failure);

// A whole body with a 2xx status, within the limits, kept.
struct NetDownloaded {
  int status = 0;
  qint64 bytes = 0;
  QByteArray body;  // netDownloadBytes only
};
using NetDownloadResult = platform::Outcome<NetDownloaded, NetDownloadFailure>;

// Streams the body into `target` through a temporary file beside it: only a
// whole body with a 2xx status, within the limits, replaces the target; on
// any failure the temporary file is removed and the target left as it was.
// In memory: at most one read buffer, never the body.
QCoro::Task<NetDownloadResult> netDownloadFile(QUrl url, QString target, NetDownloadLimits limits,
                                               NetDownloadOptions options = {});

// The body in memory (in `body`), for small files read at once (a picture
// that is checked before it is written): never more than limits.maxBytes held.
QCoro::Task<NetDownloadResult> netDownloadBytes(QUrl url, NetDownloadLimits limits, NetDownloadOptions options = {});
