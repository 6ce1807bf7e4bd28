/*
 * Decodes a picture file and, in the pixmap variant, keeps the result in Qt's pixmap cache. The
 * cache key joins absolute path, modification time and size, so a rewritten file misses its old
 * entry and is decoded again.
 */
#include "platform/pictures/picture_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <QThread>

namespace platform {

QImage readPictureFile(const QString& path) {
  if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return QImage(path);
  // A file that does not open gives no picture either way; left to the
  // detecting reader, it would still ask every plugin.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&file, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  QImage image;
  if (reader.read(&image)) return image;
  // The PNG attempt has already consumed bytes, so detection must start from the beginning again.
  file.seek(0);
  QImageReader detecting(&file);
  return detecting.read();
}

QPixmap readPictureFilePixmap(const QString& path) {
  const QFileInfo info(path);
  const QString key = QStringLiteral("platform_picture_") + info.absoluteFilePath() + u'_' +
                      QString::number(info.lastModified().toMSecsSinceEpoch()) + u'_' + QString::number(info.size());
  const QCoreApplication* app = QCoreApplication::instance();
  // Without an application object, or off its thread, the cache is neither read nor filled.
  const bool uiThread = app && QThread::currentThread() == app->thread();
  QPixmap pixmap;
  if (uiThread && QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = QPixmap::fromImage(readPictureFile(path));
  // A failed read is not cached, so the next call tries the file again.
  if (uiThread && !pixmap.isNull()) QPixmapCache::insert(key, pixmap);
  return pixmap;
}

}  // namespace platform
