#pragma once
// Geometry of the editing board as pure functions in board dots: element
// frame boxes, handles, hit tests, the rubber band and resize steps. The
// canvas and the renderer share them, so what is drawn is what is hit.
#include "app/model/ribbon_enum.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace render {

// What the frame and the handles need to know of an element beyond its box.
struct HandleFacts {
  RibbonType type = RibbonType::empty;
  bool doubleInput = false;
  std::optional<qint64> textTextDir;  // text-like kinds: 0 straight, 1 vertical, 2 arc
  // The kind's own code its handles depend on, read from its model by its
  // entry: a 2-D code's encodingType (2 is PDF417), a shape's ShapeOption
  // (2 is the circle).
  std::optional<qint64> form;
  bool operator==(const HandleFacts&) const = default;
};

// In the order the handle layer stacks them.
enum class Handle { topLeft, topRight, bottomLeft, bottomRight, top, bottom, left, right };

struct HandleSet {
  bool corners = false;
  bool top = false, bottom = false, left = false, right = false;
  [[nodiscard]] QList<Handle> handles() const;
  [[nodiscard]] int count() const { return static_cast<int>(handles().size()); }
  bool operator==(const HandleSet&) const = default;
};
// Corner handles resize freely (true) or keep the aspect ratio.
[[nodiscard]] bool isCorner(Handle h);

// True for 90 and 270 degrees (and their turns), where an element's board
// box is the turned one.
[[nodiscard]] bool isQuarterTurned(double rotation);

// The box the frame takes on the board: the element's box grown by
// pointSize / zoom (half on each side), or, for an arc text with a known
// text rectangle, that rectangle (turned for rotations other than 0 and
// 180) centred on the same point, without margin.
[[nodiscard]] QRectF frameBox(const QRectF& box, double zoom, double pointSize, bool isArcText = false,
                              const QRectF& circularRect = {}, double rotation = 0);

// A handle's square hit area on the board (pointSize / zoom a side), placed
// inside the frame box as the handle layer places it.
[[nodiscard]] QRectF handleRect(Handle h, const QRectF& frame, double zoom, double pointSize);
// The visible dot of a handle: a circle of pointSize / 2.5 / zoom centred in
// its hit area.
[[nodiscard]] QRectF handleDotRect(Handle h, const QRectF& frame, double zoom, double pointSize);
// The lock badge: pointSize dots a side, its right and bottom
// pointSize / 2.2 / zoom inside the frame's right and bottom.
[[nodiscard]] QRectF lockBadgeRect(const QRectF& frame, double zoom, double pointSize);
// The selection frame's rectangle (the element's box, or the arc text's
// rectangle at the frame's top-left) grown by the border width on each side.
[[nodiscard]] QRectF selectionFrameRect(const QRectF& box, const QRectF& frame, double borderWidth, bool isArcText,
                                        const QRectF& circularRect, double rotation);

// One element as the hit test sees it.
struct HitItem {
  qint64 tag = 0;
  QRectF frame;  // frameBox()
  bool selected = false;
  bool locked = false;
  bool takesMouse = true;  // spreadsheet elements ignore the mouse
  HandleSet handles;
};
struct Hit {
  enum class Kind { none, handle, element } kind = Kind::none;
  qint64 tag = 0;
  Handle handle = Handle::topLeft;
  bool operator==(const Hit&) const = default;
};
// The selected elements' handles first (the top element's first), then the
// frames from the top of the list (items are in drawing order, bottom first).
[[nodiscard]] Hit hitTest(const QPointF& p, const QList<HitItem>& items, double zoom, double pointSize);

// The rubber band from its start to the pointer: none while the pointer's x
// or y is exactly 0 (the idle state), else the normalised rectangle.
[[nodiscard]] std::optional<QRectF> selectArea(const QPointF& start, const QPointF& current);
// An element's box lies in the band when its four corners do; the band's
// left and top edges belong to it, its right and bottom edges do not.
[[nodiscard]] bool boxInBand(const QRectF& box, const QRectF& band);

// One step of a handle drag on a box of (x, y, w, h). minDrag is the
// element's own minimum drag size where set, else the gesture minimum;
// gestureMin is what free corners compare with. None: the step is dropped.
struct ResizeStep {
  Handle handle = Handle::bottomRight;
  bool freeCorner = false;  // corners built with the free-resize flag
  double dx = 0, dy = 0;
};
[[nodiscard]] std::optional<QRectF> applyResizeStep(const QRectF& box, const ResizeStep& step, const QSizeF& minDrag,
                                                    const QSizeF& gestureMin);

}  // namespace render
