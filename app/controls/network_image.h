#pragma once
// Pictures from the network, kept in memory and in the per-user cache folder
// so a picture that was shown once shows again without a download.
#include <qcoro/qcorotask.h>
#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkAccessManager;

class NetworkImageCache : public QObject {
  Q_OBJECT
 public:
  static NetworkImageCache& instance();

  // Only http and https addresses are fetched, with the picture download's
  // size cap and overall deadline; anything else, a failed download or data
  // that is no picture reports a null image. The callback runs later on the
  // UI thread, and not at all once context is gone.
  void load(const QString& address, QObject* context, std::function<void(const QImage&)> done);
  // Drops the pictures kept in memory (the disk cache stays).
  void clearMemory();
  int downloads() const { return downloads_; }
  // Decoded pictures in memory are bounded by their bytes; the least
  // recently used go first, a picture larger than the bound is not kept.
  qsizetype memoryBytes() const { return memory_.totalCost(); }
  qsizetype memoryLimit() const { return memory_.maxCost(); }
  void setMemoryLimit(qsizetype bytes) { memory_.setMaxCost(bytes); }

 private:
  NetworkImageCache();
  ~NetworkImageCache() override;
  QCoro::Task<void> fetch(QUrl url, QString key, std::function<void(const QImage&)> finish);

  QNetworkAccessManager* nam_;
  QCache<QString, QImage> memory_;
  int downloads_ = 0;
};
