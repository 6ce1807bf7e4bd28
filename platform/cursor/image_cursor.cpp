#include "platform/cursor/image_cursor.h"

#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace platform {

ScaledCursorImage scaleCursorImage(const QImage& image, QPoint hotSpot, double devicePixelRatio) {
  const double scale = devicePixelRatio / kCursorImageRatio;
  const QSize size(std::max(1, int(std::lround(image.width() * scale))),
                   std::max(1, int(std::lround(image.height() * scale))));
  ScaledCursorImage out;
  out.image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  out.hotSpot = QPoint(int(std::lround(hotSpot.x() * scale)), int(std::lround(hotSpot.y() * scale)));
  return out;
}

std::optional<QCursor> imageCursor(const QString& path, QPoint hotSpot, double devicePixelRatio, QString* error) {
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) {
    if (error) *error = QStringLiteral("cannot read the cursor image %1: %2").arg(path, reader.errorString());
    return std::nullopt;
  }
  const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const ScaledCursorImage scaled = scaleCursorImage(image, hotSpot, ratio);
  QPixmap pixmap = QPixmap::fromImage(scaled.image);
  // The toolkit takes the hot spot in logical pixels of a pixmap that
  // carries its own ratio.
  pixmap.setDevicePixelRatio(ratio);
  return QCursor(pixmap, int(std::lround(scaled.hotSpot.x() / ratio)), int(std::lround(scaled.hotSpot.y() / ratio)));
}

}  // namespace platform
