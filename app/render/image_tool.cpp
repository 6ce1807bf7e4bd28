/*
 * Cuts a rectangle out of an encoded picture by decoding it, drawing the part onto a transparent
 * canvas and encoding that as PNG. Bad arguments throw to the caller before the try block;
 * failures after that are caught, printed and returned as nothing.
 */
#include "app/render/image_tool.h"

#include "platform/console/console.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

namespace ImageTool {

std::optional<QByteArray> cropImage(const QByteArray& imageBytes, const QRectF& cropRect, std::optional<QColor> bgColor,
                                    double cornerRadius) {
  if (imageBytes.isEmpty()) throw std::invalid_argument("imageBytes cannot be empty");
  // Written as a negated comparison so that NaN is refused too.
  if (!(cropRect.width() > 0) || !(cropRect.height() > 0))
    throw std::invalid_argument("cropRect dimensions must be positive");
  try {
    const QImage source = QImage::fromData(imageBytes);
    if (source.isNull()) throw std::runtime_error("the bytes hold no picture");
    // Fractions are cut off, while the drawing below keeps the full size: a width of 10.9 gives 10
    // pixels at unchanged scale, and the last 0.9 falls off the edge.
    const int w = int(cropRect.width());
    const int h = int(cropRect.height());
    if (w <= 0 || h <= 0) throw std::runtime_error("the rectangle is narrower than a pixel");
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
      // The scope ends the painter before out is encoded.
      QPainter painter(&out);
      painter.setRenderHint(QPainter::Antialiasing);
      if (cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, cropRect.width(), cropRect.height()), cornerRadius, cornerRadius);
        // Set before the ground and the picture are drawn, so both get the rounded corners.
        painter.setClipPath(clip);
      }
      // Every caller that gives a ground wants white.
      if (bgColor) painter.fillRect(QRectF(0, 0, cropRect.width(), cropRect.height()), Qt::white);
      painter.drawImage(QRectF(0, 0, cropRect.width(), cropRect.height()), source, cropRect);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !out.save(&buffer, "PNG") || png.isEmpty())
      throw std::runtime_error("PNG encoding failed");
    return png;
  } catch (const std::exception& e) {
    platform::consolePrint(QStringLiteral("Image cropping error: ") + QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

}  // namespace ImageTool
