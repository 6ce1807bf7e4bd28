#pragma once
// The painters of the frame and material elements, shared by the board,
// previews, printing and export. Both show a catalog picture by its web
// address (through the web picture lookup): a frame stretched over its box
// or, for half-inch printers, as three slices whose ends keep their
// proportions; a material fitted and centred with its proportions kept.
// Both turn by whole quarter turns only and mirror left to right as seen
// on the label.
#include "app/render/kind_painter.h"

#include <QImage>
#include <QRectF>
#include <array>

namespace render {

// The three slices of a picture w x h pixels drawn W x H: with u = w / 16
// the left band is 7u, the right 6u, the middle 3u taken from 7u on; the
// ends are scaled by H / h, the middle fills what they leave and overlaps
// each of them by 0.2.
struct ThreeSlices {
  std::array<QRectF, 3> source;
  std::array<QRectF, 3> target;
};
[[nodiscard]] ThreeSlices threeSlices(const QSize& picture, const QSizeF& target);

// The shortest length a three-slice frame of `picture` may have when it is
// drawn `height` high and now `length` long: its two ends and a hundredth
// of the length.
[[nodiscard]] double dragW(const QSize& picture, double length, double height);

class StretchableImagePainter {
 public:
  StretchableImagePainter(QImage picture, QSizeF size) : picture_(std::move(picture)), size_(size) {}
  // Three image rectangles from (0, 0); nothing without a picture.
  void paint(QPainter& painter) const;

 private:
  QImage picture_;
  QSizeF size_;
};

// Mirrors the painter left to right as seen on the label, about the
// content's centre (the origin), for an element at `rotation`.
void mirrorOnLabel(QPainter& painter, double rotation);

class FramePainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
  // On a half-inch printer (the frame's corners keep its proportions
  // there), the length may not go below dragW: the width at 0 and 180
  // degrees, the height at 90 and 270.
  [[nodiscard]] std::optional<QSizeF> minDragSize(const SceneElement& element) const override;
};

class MaterialPainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
};

}  // namespace render
