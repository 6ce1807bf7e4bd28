/*
 * Draws shape and line elements from their stored models. The element painters move the origin to
 * the content box's corner and hand over its size; paintShapeModel then turns millimetres into
 * printer dots and picks an oval or a rectangle. Shape outlines, solid or dashed, end in
 * strokeDashedPath, while filled shapes are drawn without a pen. An element without a readable
 * model gets the placeholder instead.
 */
#include "app/render/shape_painters.h"

#include "app/model/ribbon_enum.h"
#include "app/render/dashed_line_painter.h"

#include <QPen>
#include <cmath>

namespace render {

namespace {

QPen shapesPen(double thickness) {
  QPen pen(Qt::black);
  pen.setWidthF(thickness);
  // Dashes end where they are cut; corners stay sharp.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// Elements turn by quarter turns only: the renderer has turned the painter
// by the stored angle, so another angle is turned back and drawn as 0.
void shapesUndoOtherTurns(QPainter& p, double rotation) {
  // The remainder keeps the angle's sign, so 360 is added and the remainder taken again: -90
  // becomes 270 and 450 becomes 90. The comparison is exact, so 90.5 counts as another angle and
  // is turned back.
  const double r = std::fmod(std::fmod(rotation, 360.0) + 360.0, 360.0);
  if (r != 0 && r != 90 && r != 180 && r != 270) p.rotate(-rotation);
}

}  // namespace

void strokeDashedPath(QPainter& p, const QPainterPath& path, QPen pen, double gap) {
  p.save();
  p.setBrush(Qt::NoBrush);
  // A pen without width would divide by zero below, so it gets no dashes.
  if (gap > 0 && pen.widthF() > 0) {
    // Qt counts a dash pattern in stroke widths; the walk starts at the
    // path's start with a dash.
    const double unit = gap / pen.widthF();
    // With a gap of 8 on a pen 4 wide the unit is 2, so dash and space each run 2 x 4 = 8 dots.
    pen.setDashPattern({unit, unit});
    pen.setDashOffset(0);
  }
  p.setPen(pen);
  p.drawPath(path);
  p.restore();
}

QPainterPath CirclePainter::outline(const QSizeF& size) const {
  QPainterPath path;
  const double h = thickness_ / 2;
  // A stroke lies half on each side of its path: on a 100 x 60 canvas with thickness 4 the oval is
  // 96 x 56 from (2, 2), and its ink ends at the canvas edge.
  path.addEllipse(QRectF(h, h, size.width() - thickness_, size.height() - thickness_));
  return path;
}

void CirclePainter::paint(QPainter& p, const QSizeF& size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // Filling wins over dashes and ignores the thickness: without a pen the oval spans the whole
  // canvas.
  if (filled_) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(QPointF(), size));
  } else if (dashed_) {
    drawDashedCircle(p, outline(size));
  } else {
    strokeDashedPath(p, outline(size), shapesPen(thickness_), 0);
  }
  p.restore();
}

void CirclePainter::drawDashedCircle(QPainter& p, const QPainterPath& path) const {
  strokeDashedPath(p, path, shapesPen(thickness_), gap_);
}

QPainterPath RectPainter::outline(const QSizeF& size) const {
  QPainterPath path;
  const double h = thickness_ / 2;
  const QRectF r(h, h, size.width() - thickness_, size.height() - thickness_);
  if (radius_ > 0)
    path.addRoundedRect(r, radius_ / 2, radius_ / 2);
  else
    path.addRect(r);
  return path;
}

void RectPainter::paint(QPainter& p, const QSizeF& size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (filled_) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (radius_ > 0)
      p.drawRoundedRect(QRectF(QPointF(), size), 2 * radius_, 2 * radius_);
    else
      p.drawRect(QRectF(QPointF(), size));
  } else if (dashed_) {
    drawDashedRRect(p, outline(size));
  } else {
    strokeDashedPath(p, outline(size), shapesPen(thickness_), 0);
  }
  p.restore();
}

void RectPainter::drawDashedRRect(QPainter& p, const QPainterPath& path) const {
  strokeDashedPath(p, path, shapesPen(thickness_), gap_);
}

void paintShapeModel(QPainter& p, const ShapeRibbonModel& m, const QSizeF& size) {
  const double t = strokeDots(m.lineThickness);
  const double g = strokeDots(m.lineGap);
  ShapeOption kind;
  try {
    kind = fromValue<ShapeOption>(m.shape);
  } catch (const std::exception&) {
    return;
  }
  switch (kind) {
    case ShapeOption::circle:
    case ShapeOption::oval: CirclePainter(m.isFilled, t, m.isDotted, g).paint(p, size); return;
    case ShapeOption::roundedRectangle:
      RectPainter(m.isFilled, t, kRoundedRectangleRadius, g, m.isDotted).paint(p, size);
      return;
    case ShapeOption::rectangle: RectPainter(m.isFilled, t, 0, g, m.isDotted).paint(p, size); return;
    // Drawn as ovals too, solid even when isDotted is set; only the dashed branch reads the gap.
    case ShapeOption::star:
    case ShapeOption::triangle:
    case ShapeOption::straightLine: CirclePainter(m.isFilled, t, false, kUndashedGap).paint(p, size); return;
  }
}

void ShapePainter::paint(QPainter& p, const SceneElement& el, const PaintContext& ctx) const {
  const ShapeRibbonModel* m = el.modelIf<ShapeRibbonModel>();
  // Data that cannot be read shows the element's box, as a kind without a
  // painter does.
  if (!m) {
    PlaceholderPainter().paint(p, el, ctx);
    return;
  }
  p.save();
  // Turned back before the translate, so the turn is about the painter's origin and not the
  // content box's corner.
  shapesUndoOtherTurns(p, el.geometry.rotation);
  p.translate(ctx.contentRect.topLeft());
  paintShapeModel(p, *m, ctx.contentRect.size());
  p.restore();
}

void LinePainter::paint(QPainter& p, const SceneElement& el, const PaintContext& ctx) const {
  const LineRibbonModel* m = el.modelIf<LineRibbonModel>();
  if (!m) {
    PlaceholderPainter().paint(p, el, ctx);
    return;
  }
  const QSizeF canvas = ctx.contentRect.size();
  const double gap = strokeDots(m->lineGap);
  p.save();
  shapesUndoOtherTurns(p, el.geometry.rotation);
  // A last dash running past the end is cut at the box.
  p.setClipRect(ctx.contentRect, Qt::IntersectClip);
  // Moved only after the clip, which is given in the coordinates before the move.
  p.translate(ctx.contentRect.topLeft());
  p.setRenderHint(QPainter::Antialiasing, true);
  DashedLinePainter(canvas.width(), strokeDots(m->lineThickness), m->isDotted, gap, gap).paint(p, canvas);
  p.restore();
}

}  // namespace render
