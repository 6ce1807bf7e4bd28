#pragma once
// Mouse cursors made from images. The images are drawn for a device pixel
// ratio of 3: the image and its hot spot are scaled by (ratio / 3) for the
// screen at hand, the hot spot rounded to whole pixels.
#include "platform/failure/result.h"

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

namespace platform {

inline constexpr double kCursorImageRatio = 3.0;

struct ScaledCursorImage {
  QImage image;    // device pixels
  QPoint hotSpot;  // device pixels
};

ScaledCursorImage scaleCursorImage(const QImage& image, QPoint hotSpot, double devicePixelRatio);

// unreadableImage: the image's path, the reader's reason.
enum class CursorFailure { unreadableImage };
using CursorResult = Result<QCursor, CursorFailure>;
// In English, for the log.
QString failureText(const Failure<CursorFailure>& failure);

// The cursor for the image file, or unreadableImage when the file cannot
// be read as an image.
CursorResult imageCursor(const QString& path, QPoint hotSpot, double devicePixelRatio);

}  // namespace platform
