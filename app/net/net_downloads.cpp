// The picture download of the client (the editor's background crop).
#include "app/net/net_address.h"
#include "app/net/net_file_download.h"
#include "app/net/net_service.h"

QCoro::Task<CloudFileResult> NetService::downImage(QString folder, QString url) {
  const QUrl address(url);
  // The last segment, query included, as one safe name.
  QString name = QUrl::fromPercentEncoding(address.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1).toUtf8());
  if (address.hasQuery()) name += QLatin1Char('?') + address.query(QUrl::FullyDecoded);
  const QString target = netPathInFolder(folder, name);
  NetDownloadLimits limits = netDownloadLimits(NetDownloadKind::picture);
  limits.idle = std::chrono::seconds(15);
  QCoro::Task<NetDownloadResult> pending = netDownloadFile(address, target, limits);
  const NetDownloadResult result = co_await std::move(pending);
  if (!result) co_return platform::failure(CloudFileFailure::notFetched, {failureText(result.failure())});
  co_return target;
}
