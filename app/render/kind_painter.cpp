#include "app/render/kind_painter.h"

#include <QFont>
#include <QPen>
#include <algorithm>

namespace render {

void PlaceholderPainter::paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const {
  const QRectF r = ctx.contentRect;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(r, QColor(0xF2, 0xF4, 0xF7));
  QPen pen(QColor(0x8A, 0x93, 0xA3));
  pen.setWidthF(1.0);
  pen.setCosmetic(ctx.mode == RenderMode::edit);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r);
  // Pixel sizes keep the text the same on screen, images and paper.
  QFont font;
  // The tighter side sets the text size, at least 6: a 100 x 40 box gives min(18, 20) = 18, a 20 x
  // 10 box gives 6.
  font.setPixelSize(std::max(6, static_cast<int>(std::min(r.height() * 0.45, r.width() / 5.0))));
  painter.setFont(font);
  painter.setPen(QColor(0x4A, 0x52, 0x60));
  painter.drawText(r, Qt::AlignCenter, enumText(element.type).section(QLatin1Char('.'), -1));
  painter.restore();
}

}  // namespace render
