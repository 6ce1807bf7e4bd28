#pragma once
// Mouse cursors made from images. The images are drawn for a device pixel
// ratio of 3: the image and its hot spot are scaled by (ratio / 3) for the
// screen at hand, the hot spot rounded to whole pixels.
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>

namespace platform {

inline constexpr double kCursorImageRatio = 3.0;

struct ScaledCursorImage {
  QImage image;    // device pixels
  QPoint hotSpot;  // device pixels
};

ScaledCursorImage scaleCursorImage(const QImage& image, QPoint hotSpot, double devicePixelRatio);

// The cursor for the image file; nullopt with `error` set when the file
// cannot be read as an image.
std::optional<QCursor> imageCursor(const QString& path, QPoint hotSpot, double devicePixelRatio,
                                   QString* error = nullptr);

}  // namespace platform
