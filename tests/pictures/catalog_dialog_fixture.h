#pragma once
// Small helpers of the catalog dialog tests: a PNG picture served by the
// loopback double, and where a widget's centre lies in the test window.
#include "support/cloud_double.h"
#include "support/controls_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace pictests {

inline QByteArray pngBytes(QSize size, QColor colour = QColor(0x3A, 0x7B, 0xD5)) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// A border picture: a coloured frame with rounded inner corners on a
// transparent ground.
inline QByteArray framePng(QSize size, QColor colour) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 6));
  p.drawRoundedRect(QRectF(img.rect()).adjusted(4, 4, -4, -4), 8, 8);
  p.setPen(QPen(colour.darker(130), 2, Qt::DashLine));
  p.drawRoundedRect(QRectF(img.rect()).adjusted(11, 11, -11, -11), 4, 4);
  p.end();
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

inline ztest::CloudReply pngReply(QSize size, QColor colour = QColor(0x3A, 0x7B, 0xD5)) {
  return ztest::CloudReply::raw(pngBytes(size, colour), 200, "image/png");
}

inline QPoint centreIn(const ztest::LayerWindow& window, const QWidget* w) {
  return w->mapTo(window.root.get(), w->rect().center());
}

}  // namespace pictests
