#include "platform/cursor/image_cursor.h"

#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <stdexcept>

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

QString failureText(const Failure<CursorFailure>& failure) {
  switch (failure.kind) {
    case CursorFailure::unreadableImage:
      return QStringLiteral("cannot read the cursor image %1: %2").arg(failure.arg(0), failure.arg(1));
  }
  throw std::logic_error("unknown cursor failure");
}

CursorResult imageCursor(const QString& path, QPoint hotSpot, double devicePixelRatio) {
  QImageReader reader(path);
  // A PNG is decoded by the toolkit itself. Left to detect the format, the
  // reader would first load every image format plugin to ask each whether it
  // can; the cursors are made early in start-up and need none of them.
  if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
    reader.setFormat(QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
  }
  const QImage image = reader.read();
  if (image.isNull()) return platform::failure(CursorFailure::unreadableImage, {path, reader.errorString()});
  const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const ScaledCursorImage scaled = scaleCursorImage(image, hotSpot, ratio);
  QPixmap pixmap = QPixmap::fromImage(scaled.image);
  // The toolkit takes the hot spot in logical pixels of a pixmap that
  // carries its own ratio.
  pixmap.setDevicePixelRatio(ratio);
  return QCursor(pixmap, int(std::lround(scaled.hotSpot.x() / ratio)), int(std::lround(scaled.hotSpot.y() / ratio)));
}

}  // namespace platform
