#pragma once
// The cloud's font catalog and the download of one font file. The download
// uses a plain client of its own: no base address, none of the client's
// default headers (no access token), no result codes or toasts.
#include "app/model/font_model.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class NetService;

inline constexpr qint64 kFontPageSize = 40;

// One page of the catalog.
QCoro::Task<CloudOutcome<QList<FontModel>>> getFontList(NetService& net, qint64 pageNo);
// The catalog's record of a font name; nothing when the reply holds none.
QCoro::Task<CloudOutcome<std::optional<FontModel>>> getFontModel(NetService& net, QString name);

struct FontDownloadHandlers {
  std::function<void()> onFail;
  std::function<void()> onSuccess;
  std::function<void(qint64 received, qint64 total)> onProgress;
};

// Unpacks the gzip file into targetPath (replacing it) and deletes the gzip
// file; false, leaving both as they were, for data that is no whole gzip
// stream, unpacks to more than the font cap, or a file that cannot be read
// or written. Reads and writes piece by piece.
bool decompressGzFile(const QString& gzPath, const QString& targetPath);

// Fetches address into downloadPath, within the font download's size cap
// and deadline; on status 200 unpacks the gzip data into ttfPath (replacing
// it) when it is a font (TrueType, OpenType or a collection), deletes the
// download and calls onSuccess. Any other status, a transport failure, a
// body over the cap or past the deadline, data that is no gzip or no font,
// or a write error calls onFail and leaves neither the download nor a font
// behind. Never throws. The handlers run on the calling thread while
// context lives.
void downloadTTF(const QString& address, const QString& downloadPath, const QString& ttfPath,
                 FontDownloadHandlers handlers, QObject* context);
