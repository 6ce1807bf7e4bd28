/*
 * Turns an element's picture source into pixels and draws them over its box. Painting measures the
 * box in device pixels, asks for the source at that size, and draws the result or, when it is
 * null, a centred placeholder. A web source goes to the installed lookup; a local one must resolve
 * inside an allowed folder and then passes through the shared decode cache, whose state one mutex
 * guards. The web hooks are read and replaced without a lock, so install them before other threads
 * paint.
 */
#include "app/render/image_painter.h"

#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/model/ribbons/image_ribbon_model.h"
#include "platform/pictures/picture_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTransform>
#include <cmath>
#include <list>

namespace render {

// A decoded picture: one file at one modification time and pixel size.
struct ImageDecodeKey {
  QString path;
  qint64 modified = 0;
  QSize pixels;
  bool operator==(const ImageDecodeKey&) const = default;
};

// Lives in the key's own namespace so that QHash finds it by argument-dependent lookup. The factor
// keeps swapped sizes apart: 100 x 200 gives 6560100, 200 x 100 gives 13119900.
size_t qHash(const ImageDecodeKey& k, size_t seed = 0) {
  return ::qHash(k.path, seed) ^ ::qHash(k.modified, seed) ^
         ::qHash(k.pixels.width() * 65599 + k.pixels.height(), seed);
}

namespace {

bool imagePathInside(const QString& canonicalPath, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString root = QFileInfo(folder).canonicalFilePath();
  // The added slash makes the match end at a folder boundary: with root /a/b, the path /a/bc/x.png
  // does not match. Both sides are canonical, so links and ".." are resolved before the
  // comparison.
  return !root.isEmpty() && canonicalPath.startsWith(root + QLatin1Char('/'));
}

WebPictureLookup& imageWebLookup() {
  static WebPictureLookup lookup;
  return lookup;
}

WebPictureWaiter& imageWebWaiter() {
  static WebPictureWaiter waiter;
  return waiter;
}

}  // namespace

int imageQuarterTurns(double rotation) {
  if (rotation == 90) return 1;
  if (rotation == 180) return 2;
  if (rotation == 270) return 3;
  return 0;
}

std::optional<QString> readablePicturePath(const QString& imageSrc, const QString& templateFolder) {
  if (imageSrc.isEmpty()) return std::nullopt;
  // A relative source names a file of the template's folder.
  const QFileInfo info = QDir::isRelativePath(imageSrc) && !templateFolder.isEmpty()
                             ? QFileInfo(QDir(templateFolder), imageSrc)
                             : QFileInfo(imageSrc);
  // Empty when the file does not exist, so a missing file takes the same logged refusal as one
  // outside the folders.
  const QString path = info.canonicalFilePath();
  const FileTool& files = fileTool();
  if (!path.isEmpty() && (imagePathInside(path, templateFolder) || imagePathInside(path, files.cacheDirectoryPath()) ||
                          imagePathInside(path, files.imageHistoryDirPath())))
    return path;
  llog().e(QStringLiteral("picture outside the template's folder not read: %1").arg(imageSrc));
  return std::nullopt;
}

// The mutex guards all the other fields. images and order hold the same keys, and bytes is the sum
// of the stored images' sizes; change the three together.
struct PictureDecodeCache::State {
  mutable QMutex mutex;
  QHash<ImageDecodeKey, QImage> images;
  std::list<ImageDecodeKey> order;  // least recently used first
  qint64 bytes = 0;
  int decodes = 0;
  bool enabled = true;
};

// Enough for the pictures of a few boards at screen size.
constexpr qint64 kDecodeBudget = 256LL * 1024 * 1024;

PictureDecodeCache::PictureDecodeCache() : state_(std::make_unique<State>()) {}

PictureDecodeCache& PictureDecodeCache::instance() {
  static PictureDecodeCache cache;
  return cache;
}

QImage PictureDecodeCache::picture(const QString& path, const QSize& pixels) {
  const QFileInfo info(path);
  QImageReader reader(path);
  reader.setAutoTransform(true);
  QSize own = reader.size();
  // size() reports the picture as stored, before its orientation is applied. A stored 4000 x 3000
  // with a quarter turn is 3000 x 4000 upright, and target is compared with that upright size.
  if (reader.transformation() & QImageIOHandler::TransformationRotate90) own.transpose();
  QSize target = pixels.expandedTo(QSize(1, 1));
  if (own.isValid()) target = target.boundedTo(own);
  // The key holds the clamped size, so all requests at or above the picture's own size share one
  // entry. An edited file gets a new modification time and misses; its old entry stays until
  // evicted or cleared.
  const ImageDecodeKey key{info.canonicalFilePath(), info.lastModified().toMSecsSinceEpoch(), target};
  {
    QMutexLocker lock(&state_->mutex);
    if (state_->enabled) {
      auto it = state_->images.constFind(key);
      if (it != state_->images.constEnd()) {
        state_->order.remove(key);
        state_->order.push_back(key);
        return *it;
      }
    }
    ++state_->decodes;
  }
  if (own.isValid() && target != own) {
    // The reader scales before the turn it applies.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    reader.setScaledSize(turned ? target.transposed() : target);
  }
  // Decoding runs without the lock, so a slow file does not hold up other threads' hits.
  const QImage image = reader.read();
  QMutexLocker lock(&state_->mutex);
  // Another thread may have stored the same key during the read; a second insert would list the
  // key twice in order and count its bytes twice.
  if (!state_->enabled || state_->images.contains(key)) return image;
  state_->images.insert(key, image);
  state_->order.push_back(key);
  state_->bytes += image.sizeInBytes();
  // Evicts from the least recently used end but keeps the newest entry, even when that picture
  // alone exceeds the budget.
  while (state_->bytes > kDecodeBudget && state_->order.size() > 1) {
    const ImageDecodeKey oldest = state_->order.front();
    state_->order.pop_front();
    state_->bytes -= state_->images.take(oldest).sizeInBytes();
  }
  return image;
}

int PictureDecodeCache::decodes() const {
  QMutexLocker lock(&state_->mutex);
  return state_->decodes;
}

void PictureDecodeCache::setEnabled(bool on) {
  QMutexLocker lock(&state_->mutex);
  state_->enabled = on;
}

void PictureDecodeCache::clear() {
  QMutexLocker lock(&state_->mutex);
  state_->images.clear();
  state_->order.clear();
  state_->bytes = 0;
}

void setWebPictureLookup(WebPictureLookup lookup) { imageWebLookup() = std::move(lookup); }

void setWebPictureWaiter(WebPictureWaiter waiter) { imageWebWaiter() = std::move(waiter); }

void whenWebPicturesReady(const QStringList& addresses, QObject* context, std::function<void()> ready) {
  const WebPictureWaiter& waiter = imageWebWaiter();
  if (addresses.isEmpty() || !waiter) {
    ready();
    return;
  }
  waiter(addresses, context, std::move(ready));
}

QStringList webPictureAddresses(const QList<QString>& elementData) {
  QStringList out;
  for (const QString& data : elementData) {
    // Pictures, frames and clip-art name their picture in "imageSrc".
    const QJsonValue src = QJsonDocument::fromJson(data.toUtf8()).object().value(QLatin1String("imageSrc"));
    // Unreadable JSON, a missing field or a value that is no string all become an empty string
    // here, which fails the prefix test.
    const QString address = src.toString();
    if (address.startsWith(QLatin1String("http")) && !out.contains(address)) out << address;
  }
  return out;
}

QImage sourcePicture(const QString& imageSrc, const QString& templateFolder, const QSize& pixels) {
  if (imageSrc.startsWith(QLatin1String("http"))) {
    const WebPictureLookup& lookup = imageWebLookup();
    return lookup ? lookup(imageSrc) : QImage();
  }
  const std::optional<QString> path = readablePicturePath(imageSrc, templateFolder);
  return path ? PictureDecodeCache::instance().picture(*path, pixels) : QImage();
}

QSize devicePixels(const QPainter& painter, const QSizeF& box) {
  const QTransform& t = painter.worldTransform();
  // The lengths of the matrix rows are the scales along the box's two sides whatever the rotation.
  // At scale 2.5, a 40 x 30 box needs 100 x 75 pixels, turned or not.
  const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
  return {int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale))};
}

const QImage& nullImagePicture() {
  static const QImage placeholder = platform::readPictureFile(QStringLiteral(":/assets/images/null_image.png"));
  return placeholder;
}

void paintNullPicture(QPainter& painter, const QRectF& box) {
  const QImage& placeholder = nullImagePicture();
  if (placeholder.isNull()) return;
  const QSizeF side = QSizeF(placeholder.size()).scaled(box.size(), Qt::KeepAspectRatio);
  QRectF at(QPointF(), side);
  at.moveCenter(box.center());
  painter.drawImage(at, placeholder);
}

void ImagePainter::paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const {
  const ImageRibbonModel* m = element.modelIf<ImageRibbonModel>();
  const QString source = m ? m->imageSrc : QString();
  const QRectF box = ctx.contentRect;
  painter.save();
  // Only whole quarter turns turn the picture; the renderer has turned the
  // painter by the element's angle already.
  const double rotation = element.geometry.rotation;
  // Undoes the renderer's turn for other angles: at 45 the painter turns back by 45, and the
  // picture stands upright in the unturned box.
  if (imageQuarterTurns(rotation) == 0 && rotation != 0) painter.rotate(-rotation);
  const QImage picture = sourcePicture(source, ctx.pictureFolder, devicePixels(painter, box.size()));
  if (picture.isNull()) {
    paintNullPicture(painter, box);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, picture);
  }
  painter.restore();
}

}  // namespace render
