#pragma once
// The painters of the shape and line elements, shared by the board,
// previews, printing and export. Thickness and dash gap are stored in
// millimetres and drawn in printer dots at 203 dots per inch; the element's
// geometry is in board dots.
#include "app/model/ribbons/line_ribbon_model.h"
#include "app/model/ribbons/shape_ribbon_model.h"
#include "app/render/kind_painter.h"

#include <QPainterPath>

namespace render {

// Millimetres of a stroke to printer dots.
[[nodiscard]] constexpr double strokeDots(double mm) { return mm / 25.4 * 203; }

// Corner radius of the rounded rectangle: filled corners take twice it,
// outlined ones half.
inline constexpr double kRoundedRectangleRadius = 5;
// The gap of the kinds that are never dashed.
inline constexpr double kUndashedGap = 5;

// Strokes `path` with `pen` in dashes `gap` long, one every 2 x gap from
// the path's start; a dash running past the end stops there. A gap of 0 or
// less strokes the path solid (a walk by such steps would never end).
void strokeDashedPath(QPainter& painter, const QPainterPath& path, QPen pen, double gap);

// A circle or oval filling its canvas.
class CirclePainter {
 public:
  CirclePainter(bool filled, double thickness, bool dashed, double gap)
      : filled_(filled), thickness_(thickness), dashed_(dashed), gap_(gap) {}
  void paint(QPainter& painter, const QSizeF& size) const;
  void drawDashedCircle(QPainter& painter, const QPainterPath& path) const;
  // The stroked outline: the oval inset by half the stroke.
  [[nodiscard]] QPainterPath outline(const QSizeF& size) const;
  bool operator==(const CirclePainter&) const = default;

 private:
  bool filled_;
  double thickness_;
  bool dashed_;
  double gap_;
};

// A rectangle, with rounded corners when the radius is above 0.
class RectPainter {
 public:
  RectPainter(bool filled, double thickness, double radius, double gap, bool dashed)
      : filled_(filled), thickness_(thickness), radius_(radius), gap_(gap), dashed_(dashed) {}
  void paint(QPainter& painter, const QSizeF& size) const;
  void drawDashedRRect(QPainter& painter, const QPainterPath& path) const;
  // The stroked outline: inset by half the stroke, corners of half the radius.
  [[nodiscard]] QPainterPath outline(const QSizeF& size) const;
  bool operator==(const RectPainter&) const = default;

 private:
  bool filled_;
  double thickness_;
  double radius_;
  double gap_;
  bool dashed_;
};

// Paints a shape model on a canvas of `size` (the element's box, its sides
// exchanged at a quarter turn); a kind ShapeOption does not know draws
// nothing.
void paintShapeModel(QPainter& painter, const ShapeRibbonModel& model, const QSizeF& size);

class ShapePainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
};

class LinePainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
};

}  // namespace render
