/*
 * Computes where an element's frame, handles and selection border lie on the board, what a pointer
 * position hits, and what box a resize step leaves. frameBox gives the frame that handleRect
 * places handles on, and hitTest tests those same handle areas, so drawing and hitting agree only
 * while both use the same zoom and point size. The functions keep no state. Sizes divided by zoom
 * stay constant on screen, so zoom must not be zero.
 */
#include "app/render/board_geometry.h"

#include <cmath>

namespace render {

// The order matters: hitTest walks this list backwards, so where handles overlap on a small frame
// a side handle wins over a corner.
QList<Handle> HandleSet::handles() const {
  QList<Handle> out;
  if (corners) out << Handle::topLeft << Handle::topRight << Handle::bottomLeft << Handle::bottomRight;
  if (top) out << Handle::top;
  if (bottom) out << Handle::bottom;
  if (left) out << Handle::left;
  if (right) out << Handle::right;
  return out;
}

bool isCorner(Handle h) {
  return h == Handle::topLeft || h == Handle::topRight || h == Handle::bottomLeft || h == Handle::bottomRight;
}

bool isQuarterTurned(double rotation) {
  // The second fmod after adding 360 brings negative angles into range: -90 becomes 270. The
  // comparison is exact, so 90.5 does not count as a quarter turn.
  const double r = std::fmod(std::fmod(rotation, 360.0) + 360.0, 360.0);
  return r == 90 || r == 270;
}

namespace {
QSizeF arcSize(const QRectF& circularRect, double rotation) {
  const double r = std::fmod(std::fmod(rotation, 360.0) + 360.0, 360.0);
  // Any angle other than 0 or 180 swaps width and height.
  if (r == 0 || r == 180) return circularRect.size();
  return circularRect.size().transposed();
}
// An arc text whose rectangle has no size yet falls back to the ordinary box.
bool hasArcRect(bool isArcText, const QRectF& circularRect) {
  return isArcText && circularRect.width() > 0 && circularRect.height() > 0;
}
}  // namespace

QRectF frameBox(const QRectF& box, double zoom, double pointSize, bool isArcText, const QRectF& circularRect,
                double rotation) {
  // The margin is shared by the two sides. With a point size of 20 and zoom 2 it is 10, so a 100 x
  // 50 box at (0, 0) becomes 110 x 60 at (-5, -5).
  const double m = pointSize / zoom;
  const QRectF grown(box.x() - m / 2, box.y() - m / 2, box.width() + m, box.height() + m);
  if (!hasArcRect(isArcText, circularRect)) return grown;
  // The arc's own size replaces the grown box without a margin; only the centre is kept.
  QRectF arc(QPointF(), arcSize(circularRect, rotation));
  arc.moveCenter(grown.center());
  return arc;
}

QRectF handleRect(Handle h, const QRectF& frame, double zoom, double pointSize) {
  const double s = pointSize / zoom;
  // This comes out negative, which pushes each handle outwards. With a point size of 18 and zoom 1
  // it is 9 - 10 = -1, so on a frame from 0 to 100 the left handle covers -1 to 17 and the right
  // one 83 to 101.
  const double v = (pointSize / 2 - pointSize / 1.8) / zoom;  // a little outside the box
  const double left = frame.left() + v;
  const double right = frame.right() - v - s;
  const double top = frame.top() + v;
  const double bottom = frame.bottom() - v - s;
  const double midX = frame.left() + (frame.width() - s) / 2;
  const double midY = frame.top() + (frame.height() - s) / 2;
  QPointF at;
  switch (h) {
    case Handle::topLeft: at = {left, top}; break;
    case Handle::topRight: at = {right, top}; break;
    case Handle::bottomLeft: at = {left, bottom}; break;
    case Handle::bottomRight: at = {right, bottom}; break;
    case Handle::top: at = {midX, top}; break;
    case Handle::bottom: at = {midX, bottom}; break;
    case Handle::left: at = {left, midY}; break;
    case Handle::right: at = {right, midY}; break;
  }
  return {at, QSizeF(s, s)};
}

QRectF handleDotRect(Handle h, const QRectF& frame, double zoom, double pointSize) {
  const QRectF area = handleRect(h, frame, zoom, pointSize);
  // The dot is two fifths of the handle area's side and shares its centre, so the area that takes
  // the pointer is larger than the dot.
  const double d = pointSize / 2.5 / zoom;
  QRectF dot(0, 0, d, d);
  dot.moveCenter(area.center());
  return dot;
}

QRectF lockBadgeRect(const QRectF& frame, double zoom, double pointSize) {
  const double inset = pointSize / 2.2 / zoom;
  return {frame.right() - inset - pointSize, frame.bottom() - inset - pointSize, pointSize, pointSize};
}

QRectF selectionFrameRect(const QRectF& box, const QRectF& frame, double borderWidth, bool isArcText,
                          const QRectF& circularRect, double rotation) {
  QRectF inner;
  if (hasArcRect(isArcText, circularRect)) {
    const QSizeF s = arcSize(circularRect, rotation);
    inner = QRectF(frame.topLeft(), QSizeF(s.width(), s.height() * 0.995));
  } else {
    // Centring the plain box size in the frame takes off the margin frameBox added; the border
    // then lies wholly outside the box.
    inner = QRectF(QPointF(), box.size());
    inner.moveCenter(frame.center());
  }
  return inner.adjusted(-borderWidth, -borderWidth, borderWidth, borderWidth);
}

// Handles of all selected items are tried before any element's body, so a handle can be grabbed
// even where another element lies above it. Both passes run from the last item, the topmost, to
// the first. A locked item offers no handles but its body can still be hit.
Hit hitTest(const QPointF& p, const QList<HitItem>& items, double zoom, double pointSize) {
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    const HitItem& it = items[i];
    if (!it.selected || it.locked || !it.takesMouse) continue;
    // Handles later in the layer lie on top.
    const QList<Handle> hs = it.handles.handles();
    for (qsizetype k = hs.size() - 1; k >= 0; --k)
      if (handleRect(hs[k], it.frame, zoom, pointSize).contains(p)) return {Hit::Kind::handle, it.tag, hs[k]};
  }
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    const HitItem& it = items[i];
    // The handle value only fills the field here; the kind tells the caller that a body was hit.
    if (it.takesMouse && it.frame.contains(p)) return {Hit::Kind::element, it.tag, Handle::topLeft};
  }
  return {};
}

std::optional<QRectF> selectArea(const QPointF& start, const QPointF& current) {
  if (current.x() == 0 || current.y() == 0) return std::nullopt;
  // The smaller coordinates become the corner, so the drag may go in any direction: from (50, 40)
  // to (20, 10) gives a 30 x 30 area at (20, 10).
  const double left = std::min(start.x(), current.x());
  const double top = std::min(start.y(), current.y());
  return QRectF(left, top, std::abs(current.x() - start.x()), std::abs(current.y() - start.y()));
}

bool boxInBand(const QRectF& box, const QRectF& band) {
  const auto inside = [&](double px, double py) {
    // Right and bottom are exclusive: in a band ending at 100, a box whose right edge is at 100 is
    // not inside.
    return band.left() <= px && px < band.right() && band.top() <= py && py < band.bottom();
  };
  return inside(box.left(), box.top()) && inside(box.right(), box.top()) && inside(box.left(), box.bottom()) &&
         inside(box.right(), box.bottom());
}

// Returns the new box, or nothing when the step would break the minimum; a refused step is dropped
// whole, not clamped. The edge or corner opposite the handle stays in place.
std::optional<QRectF> applyResizeStep(const QRectF& box, const ResizeStep& step, const QSizeF& minDrag,
                                      const QSizeF& gestureMin) {
  const double w = box.width(), h = box.height();
  const double dx = step.dx, dy = step.dy;
  double x = box.x(), y = box.y();
  if (isCorner(step.handle) && step.freeCorner) {
    double nw = w, nh = h;
    switch (step.handle) {
      case Handle::bottomRight:
        nw = w + dx;
        nh = h + dy;
        break;
      case Handle::bottomLeft:
        nw = w - dx;
        nh = h + dy;
        x += dx;
        break;
      case Handle::topRight:
        nw = w + dx;
        nh = h - dy;
        y += dy;
        break;
      default:
        nw = w - dx;
        nh = h - dy;
        x += dx;
        y += dy;
        break;
    }
    // Width and height change independently here, and both must stay strictly above the gesture's
    // own minimum; minDrag is not consulted.
    if (!(nh > gestureMin.height() && nw > gestureMin.width())) return std::nullopt;
    return QRectF(x, y, nw, nh);
  }
  const double minW = minDrag.width(), minH = minDrag.height();
  if (isCorner(step.handle)) {
    const bool rightSide = step.handle == Handle::topRight || step.handle == Handle::bottomRight;
    // A proportional corner follows the horizontal movement alone, positive when the box grows.
    // For a 100 x 50 box, topLeft with dx = -20 gives amount 20 and factor 1.2, so 120 x 60, with
    // x moved by -20 and y by -10.
    const double amount = rightSide ? dx : -dx;
    if (w == 0) return std::nullopt;
    const double e = (w + amount) / w;
    const double nw = w * e, nh = h * e;
    const bool fits = nw > minW && nh > minH;
    // Lets a box that is under the minimum grow in steps that do not reach it yet: with a minimum
    // of 10 x 10, a 40 x 5 box may become 48 x 6.
    const bool growsFromBelow = e > 1 && (nw < minW || nh < minH);
    if (!fits && !growsFromBelow) return std::nullopt;
    switch (step.handle) {
      case Handle::topLeft:
        x -= amount;
        y -= nh - h;
        break;
      case Handle::topRight: y -= nh - h; break;
      case Handle::bottomLeft: x -= amount; break;
      default: break;
    }
    return QRectF(x, y, nw, nh);
  }
  switch (step.handle) {
    case Handle::right: {
      const double nw = w + dx;
      // A box already narrower than the minimum may still be widened, though not narrowed; the
      // other side handles follow the same rule.
      if (!(nw > minW || (w < minW && dx > 0))) return std::nullopt;
      return QRectF(x, y, nw, h);
    }
    case Handle::left: {
      const double nw = w - dx;
      if (!(nw > minW || (w < minW && dx < 0))) return std::nullopt;
      return QRectF(x + dx, y, nw, h);
    }
    case Handle::bottom: {
      const double nh = h + dy;
      if (!(nh > minH || (h < minH && dy > 0))) return std::nullopt;
      return QRectF(x, y, w, nh);
    }
    default: {
      const double nh = h - dy;
      if (!(nh > minH || (h < minH && dy < 0))) return std::nullopt;
      return QRectF(x, y + dy, w, nh);
    }
  }
}

}  // namespace render
