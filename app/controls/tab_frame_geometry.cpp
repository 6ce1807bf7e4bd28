/*
 * Computes the shapes and label looks of a tab strip from plain numbers, keeping no state between
 * calls. TabFrameMetrics divides the width into equal slots for hit tests and label places;
 * tabIndicatorBounds turns a progress, counted in tabs, into the two edges that tabFramePath draws
 * the raised tab between. The label functions share tabFrameT, so colour, weight and scale move in
 * step.
 */
#include "app/controls/tab_frame_geometry.h"

#include <algorithm>
#include <cmath>

double TabFrameMetrics::length() const {
  if (count <= 0) return 0;
  // Four tabs in 500 pixels get 125 each; two would get 250 and are held to a maxLength of 150.
  return std::clamp(width / count, 0.0, std::max(0.0, maxLength));
}

std::optional<int> TabFrameMetrics::indexAt(QPointF p) const {
  const double l = length();
  const double side = width;
  if (!(p.y() <= extent && 0 <= p.x() && p.x() <= std::min(side, totalLength())) || l <= 0) return std::nullopt;
  // The right edge still belongs to the last tab: with three tabs of 100, x = 300 gives 3, which
  // is cut to 2.
  return std::min(int(std::floor(p.x() / l)), count - 1);
}

QPointF TabFrameMetrics::labelOffset(int i, QSizeF labelSize) const {
  const double l = length();
  return {i * l + (l - labelSize.width()) / 2, (extent - labelSize.height()) / 2};
}

std::pair<double, double> tabIndicatorBounds(double progress, double length) {
  const double s = progress * length;
  return {s, s + length};
}

QPainterPath tabFramePath(QSizeF size, double x, double s, double e, const TabCornerRadii& r) {
  const double w = size.width(), h = size.height();
  QPainterPath p;
  p.moveTo(0, h);
  p.lineTo(w, h);
  p.lineTo(w, x);
  // The tab's feet curve outwards onto the strip's lower edge; the limits at w here and at 0 below
  // keep them inside the frame when the tab touches a side.
  p.lineTo(std::min(w, e + r.bottomLeft.x()), x);
  p.quadTo(e, x, e, x - r.bottomLeft.y());
  p.lineTo(e, r.topLeft.y());
  p.quadTo(e, 0, e - r.topLeft.x(), 0);
  p.lineTo(s + r.topRight.x(), 0);
  p.quadTo(s, 0, s, r.topRight.y());
  p.lineTo(s, x - r.bottomRight.y());
  p.quadTo(s, x, std::max(0.0, s - r.bottomRight.x()), x);
  p.lineTo(std::min(0.0, s), x);
  p.closeSubpath();
  return p;
}

TabTextStyle lerpTabTextStyle(const TabTextStyle& a, const TabTextStyle& b, double t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  auto mix = [t](double u, double v) { return u + (v - u) * t; };
  TabTextStyle out;
  out.color =
      QColor::fromRgbF(float(mix(a.color.redF(), b.color.redF())), float(mix(a.color.greenF(), b.color.greenF())),
                       float(mix(a.color.blueF(), b.color.blueF())), float(mix(a.color.alphaF(), b.color.alphaF())));
  out.fontSize = mix(a.fontSize, b.fontSize);
  // Weights step in hundreds.
  out.fontWeight = std::clamp(int(std::lround(mix(a.fontWeight, b.fontWeight) / 100.0)) * 100, 100, 900);
  return out;
}

namespace {
// Share of the way from previous to current: going from tab 2 to tab 0, progress 1.5 gives -0.5 /
// -2 = 0.25. When both are the same tab the result is 1, which avoids a division by zero and shows
// that tab as selected.
double tabFrameT(int previous, int current, double progress) {
  return previous == current ? 1.0 : (progress - previous) / double(current - previous);
}
}  // namespace

TabTextStyle tabLabelStyle(int i, int previous, int current, double progress, const TabTextStyle& selected,
                           const TabTextStyle& unselected) {
  const double t = tabFrameT(previous, current, progress);
  TabTextStyle out;
  if (i == current)
    out = lerpTabTextStyle(unselected, selected, t);
  else if (i == previous)
    out = lerpTabTextStyle(unselected, selected, 1 - t);
  else
    return unselected;
  // Sizes differ by scaling, not by the font size.
  out.fontSize = unselected.fontSize;
  return out;
}

double tabLabelScale(int i, int previous, int current, double progress, const TabTextStyle& selected,
                     const TabTextStyle& unselected) {
  const double t = tabFrameT(previous, current, progress);
  // Sizes 21 and 14 give r = 1.5: at t = 0.5 both moving labels are drawn at 1.25, at t = 1 the
  // current one at 1.5 and the previous one at 1.
  const double r = selected.fontSize / unselected.fontSize;
  if (i == current) return 1 + (r - 1) * t;
  if (i == previous) return r + (1 - r) * t;
  return 1;
}
