#include "app/controls/network_image.h"

#include "app/core/llog.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

NetworkImageCache& NetworkImageCache::instance() {
  static NetworkImageCache* cache = new NetworkImageCache;
  return *cache;
}

NetworkImageCache::NetworkImageCache() : nam_(new QNetworkAccessManager(this)) {
  // The disk cache names its files by a digest of the address.
  auto* disk = new QNetworkDiskCache(this);
  disk->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                          QStringLiteral("/network_images"));
  nam_->setCache(disk);
  nam_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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
  if (auto it = memory_.constFind(key); it != memory_.constEnd()) {
    const QImage img = *it;
    QTimer::singleShot(0, this, [finish, img] { finish(img); });
    return;
  }
  QNetworkRequest req(url);
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  req.setTransferTimeout(30000);
  ++downloads_;
  QNetworkReply* reply = nam_->get(req);
  connect(reply, &QNetworkReply::finished, this, [this, reply, key, finish] {
    reply->deleteLater();
    QImage img;
    if (reply->error() == QNetworkReply::NoError) img.loadFromData(reply->readAll());
    if (img.isNull())
      llog().d(QStringLiteral("网络图片加载失败 %1").arg(int(reply->error())));  // no address: it may carry a signature
    else
      memory_.insert(key, img);
    finish(img);
  });
}
