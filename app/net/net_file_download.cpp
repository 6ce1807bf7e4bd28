#include "app/net/net_file_download.h"

#include "app/core/app_settings.h"
#include "app/net/net_reply_watch.h"

#include <qcoro/qcoronetworkreply.h>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <memory>
#include <stdexcept>

// Named, not anonymous: the coroutine frames below hold these types.
namespace netfiledownload {
// One read at a time; the reply's buffer holds no more than this either.
constexpr qint64 kChunkBytes = 256 * 1024;

// The reply, its manager and its watch may still be signalling when the
// download ends (the end can come from inside one of their signals): each
// goes later, from the event loop.
struct ReplyDeleter {
  void operator()(QObject* object) const { object->deleteLater(); }
};

// The error's name only: the reply's own text names the address, which may
// carry a token in its path.
QString errorName(QNetworkReply::NetworkError error) {
  return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

NetDownloadFailure refused(NetDownloadFailureKind kind, QStringList args = {}, int status = 0, qint64 bytes = 0) {
  return NetDownloadFailure{kind, std::move(args), status, bytes};
}

// One GET whose body goes piece by piece to `sink` (false: it could not
// take the piece). The result is a success only for a whole 2xx body within limits.
QCoro::Task<NetDownloadResult> transfer(QUrl url, NetDownloadLimits limits, NetDownloadOptions options,
                                        std::function<bool(const QByteArray&)> sink) {
  using K = NetDownloadFailureKind;
  if (!isWebAddress(url)) co_return refused(K::notWebAddress);
  qint64 bytes = 0;
  std::unique_ptr<QNetworkAccessManager, ReplyDeleter> managerOwned(options.manager ? nullptr
                                                                                    : new QNetworkAccessManager);
  QNetworkAccessManager& manager = options.manager ? *options.manager : *managerOwned;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, options.noRedirect
                                                                     ? QNetworkRequest::ManualRedirectPolicy
                                                                     : QNetworkRequest::NoLessSafeRedirectPolicy);
  if (options.preferCache)
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(manager.get(request));
  reply->setReadBufferSize(kChunkBytes);
  NetTimeouts timeouts;
  timeouts.receive = limits.idle;
  timeouts.send = limits.idle;
  timeouts.total = limits.deadline;
  timeouts.maxReplyBytes = limits.maxBytes;
  std::unique_ptr<NetReplyWatch, ReplyDeleter> watchOwned(
      new NetReplyWatch(reply.get(), timeouts, options.cancelToken));
  NetReplyWatch& watch = *watchOwned;

  bool tooLarge = false;
  bool sinkFailed = false;
  // Counted as read, after any decompression: the cap holds for what is kept.
  const std::function<void()> drain = [&] {
    while (!tooLarge && !sinkFailed && reply->bytesAvailable() > 0) {
      const QByteArray piece = reply->read(kChunkBytes);
      if (piece.isEmpty()) break;
      bytes += piece.size();
      if (bytes > limits.maxBytes)
        tooLarge = true;
      else if (!sink(piece))
        sinkFailed = true;
      // Aborted from the event loop, not from inside the reply's own
      // readyRead: the finished signal would resume this coroutine there and
      // end it (manager, reply and all) under the reply's feet.
      if (tooLarge || sinkFailed) QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
    }
  };
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&drain] { drain(); });
  if (options.onProgress)
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), options.onProgress);
  if (!reply->isFinished()) co_await reply.get();
  watch.stop();
  drain();
  // The reply outlives this frame a little (it is deleted later and may
  // still signal): nothing may call back into the frame's locals.
  reply->disconnect();

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // No lambda here: the coroutine frame would hold a type without linkage.
  if (watch.abortedFor()) co_return refused(K::stopped, {watch.abortText()}, status, bytes);
  if (tooLarge) co_return refused(K::tooLarge, {QString::number(limits.maxBytes)}, status, bytes);
  if (sinkFailed) co_return refused(K::notWritten, {}, status, bytes);
  if (reply->error() != QNetworkReply::NoError && status == 0)
    co_return refused(K::noAnswer, {errorName(reply->error())}, status, bytes);
  if (status < 200 || status >= 300) co_return refused(K::status, {QString::number(status)}, status, bytes);
  if (reply->error() != QNetworkReply::NoError)
    co_return refused(K::broken, {errorName(reply->error())}, status, bytes);
  co_return NetDownloaded{status, bytes, {}};
}
}  // namespace netfiledownload

QString failureText(const NetDownloadFailure& failure) {
  using K = NetDownloadFailureKind;
  switch (failure.kind) {
    case K::notWebAddress: return QStringLiteral("only http and https addresses are downloaded");
    case K::stopped:
    case K::noAnswer:
    case K::broken: return failure.args.value(0);
    case K::tooLarge: return QStringLiteral("body larger than %1 bytes").arg(failure.args.value(0));
    case K::notWritten: return QStringLiteral("the download cannot be written");
    case K::status: return QStringLiteral("status %1").arg(failure.args.value(0));
  }
  throw std::logic_error("unknown download failure");
}

NetDownloadLimits netDownloadLimits(NetDownloadKind kind) {
  const AppSettings& settings = AppSettings::instance();
  NetDownloadLimits limits;
  limits.deadline = std::chrono::milliseconds(settings.downloadDeadlineMs());
  switch (kind) {
    case NetDownloadKind::picture: limits.maxBytes = settings.pictureMaxBytes(); break;
    case NetDownloadKind::font: limits.maxBytes = settings.fontMaxBytes(); break;
    case NetDownloadKind::sheet: limits.maxBytes = settings.sheetMaxBytes(); break;
    case NetDownloadKind::update: limits.maxBytes = settings.updateMaxBytes(); break;
  }
  return limits;
}

QCoro::Task<NetDownloadResult> netDownloadFile(QUrl url, QString target, NetDownloadLimits limits,
                                               NetDownloadOptions options) {
  // The temporary file beside the target; it goes unless committed.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) co_return netfiledownload::refused(NetDownloadFailureKind::notWritten);
  // Named: a capturing lambda may not be a temporary of the co_await.
  const std::function<bool(const QByteArray&)> sink = [&file](const QByteArray& piece) {
    return file.write(piece) == piece.size();
  };
  // The awaited task is named: GCC 12 may destroy a temporary that lives
  // across a suspension twice.
  QCoro::Task<NetDownloadResult> pending = netfiledownload::transfer(std::move(url), limits, std::move(options), sink);
  NetDownloadResult out = co_await std::move(pending);
  if (!out) {
    file.cancelWriting();
    co_return out;
  }
  if (!file.commit())
    co_return netfiledownload::refused(NetDownloadFailureKind::notWritten, {}, out->status, out->bytes);
  co_return out;
}

QCoro::Task<NetDownloadResult> netDownloadBytes(QUrl url, NetDownloadLimits limits, NetDownloadOptions options) {
  QByteArray body;
  const std::function<bool(const QByteArray&)> sink = [&body](const QByteArray& piece) {
    body += piece;
    return true;
  };
  QCoro::Task<NetDownloadResult> pending = netfiledownload::transfer(std::move(url), limits, std::move(options), sink);
  NetDownloadResult out = co_await std::move(pending);
  if (out) out->body = std::move(body);
  co_return out;
}
