#include "app/controls/network_image.h"

#include "app/core/llog.h"
#include "app/net/net_file_download.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {
constexpr qsizetype kImageMemoryBytes = qsizetype(64) << 20;
}

NetworkImageCache& NetworkImageCache::instance() {
  // Ended by the application object while it still exists: the network
  // manager's thread may be delivering an event (a connection closing) and
  // must not outlive it. A later call makes a new cache.
  static NetworkImageCache* cache = nullptr;
  if (!cache) {
    cache = new NetworkImageCache;
    qAddPostRoutine([] {
      delete std::exchange(cache, nullptr);
      // What the ended downloads hand to the event loop to delete goes now:
      // no event loop runs again.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
  }
  return *cache;
}

NetworkImageCache::~NetworkImageCache() {
  // A download still in flight ends here, so its task finishes and lets go
  // of what it holds instead of waiting for a reply the manager takes along.
  QList<QPointer<QNetworkReply>> replies;
  for (QNetworkReply* reply : nam_->findChildren<QNetworkReply*>()) replies << reply;
  for (const QPointer<QNetworkReply>& reply : replies)
    if (reply) reply->abort();
}

NetworkImageCache::NetworkImageCache() : nam_(new QNetworkAccessManager(this)), memory_(kImageMemoryBytes) {
  // The disk cache names its files by a digest of the address.
  auto* disk = new QNetworkDiskCache(this);
  disk->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                          QStringLiteral("/network_images"));
  nam_->setCache(disk);
}

void NetworkImageCache::clearMemory() { memory_.clear(); }

void NetworkImageCache::load(const QString& address, QObject* context, std::function<void(const QImage&)> done) {
  QPointer<QObject> guard(context);
  auto finish = [guard, done](const QImage& img) {
    if (guard && done) done(img);
  };
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
    QTimer::singleShot(0, this, [finish] { finish(QImage()); });
    return;
  }
  const QString key = url.toString(QUrl::FullyEncoded);
  if (const QImage* kept = memory_.object(key)) {
    const QImage img = *kept;
    QTimer::singleShot(0, this, [finish, img] { finish(img); });
    return;
  }
  ++downloads_;
  auto fetching = fetch(url, key, finish);
  Q_UNUSED(fetching);
}

QCoro::Task<void> NetworkImageCache::fetch(QUrl url, QString key, std::function<void(const QImage&)> finish) {
  NetDownloadOptions options;
  options.manager = nam_;
  options.preferCache = true;
  // The awaited task is named: GCC 12 may destroy a temporary that lives
  // across a suspension twice.
  QCoro::Task<NetDownloadResult> pending =
      netDownloadBytes(std::move(url), netDownloadLimits(NetDownloadKind::picture), std::move(options));
  const NetDownloadResult got = co_await std::move(pending);
  QImage img;
  if (got) img.loadFromData(got->body);
  if (img.isNull()) {
    // No address: it may carry a signature.
    llog().d(
        QStringLiteral("网络图片加载失败 %1").arg(got ? QStringLiteral("no picture") : failureText(got.failure())));
  } else {
    memory_.insert(key, new QImage(img), img.sizeInBytes());
  }
  // Later, from the event loop, even if the download ended at once.
  QTimer::singleShot(0, this, [finish, img] { finish(img); });
}
