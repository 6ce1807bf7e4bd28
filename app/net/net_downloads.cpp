#include "app/net/net_address.h"
#include "app/net/net_reply_watch.h"
#include "app/net/net_service.h"
#include "app/core/llog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <qcoro/qcoronetworkreply.h>
#include <stdexcept>

// Named, not anonymous: the coroutine frames below hold these types.
namespace netdownload {
// Far above any picture the service hands out.
constexpr qint64 kDownloadMaxBytes = 64ll * 1024 * 1024;

struct DownloadResult {
  int status = 0;
  QByteArray body;
};

// One GET with a plain client; throws on a transport failure.
QCoro::Task<DownloadResult> downloadPlain(QUrl url, NetTimeouts limits) {
  if (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http"))
    throw std::runtime_error("only http and https addresses are downloaded");
  QNetworkAccessManager manager;
  manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkRequest request(url);
  QNetworkReply* reply = manager.get(request);
  limits.maxReplyBytes = kDownloadMaxBytes;
  NetReplyWatch watch(reply, limits, nullptr);
  if (!reply->isFinished()) co_await reply;
  watch.stop();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (watch.abortedFor()) throw std::runtime_error(watch.abortText().toStdString());
  if (!status.isValid()) throw std::runtime_error(netRedactedText(reply->errorString()).toStdString());
  co_return DownloadResult{status.toInt(), reply->readAll()};
}

void writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw std::runtime_error("cannot write " + path.toStdString());
}
}  // namespace netdownload

using namespace netdownload;

QCoro::Task<QString> NetService::downImage(QString folder, QString url) {
  const QUrl address(url);
  // The last segment, query included, as one safe name.
  QString name = QUrl::fromPercentEncoding(address.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1).toUtf8());
  if (address.hasQuery()) name += QLatin1Char('?') + address.query(QUrl::FullyDecoded);
  const QString target = netPathInFolder(folder, name);
  NetTimeouts limits;
  limits.send = std::chrono::seconds(15);
  limits.receive = std::chrono::seconds(15);
  const DownloadResult result = co_await downloadPlain(address, limits);
  if (result.status < 200 || result.status >= 300)
    throw std::runtime_error("download failed with status " + std::to_string(result.status));
  writeWhole(target, result.body);
  co_return target;
}
