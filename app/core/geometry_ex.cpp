#include "app/core/geometry_ex.h"

#include <algorithm>

QRectF RectEX::copyLTWHWith(const QRectF& r, std::optional<double> left, std::optional<double> top,
                            std::optional<double> width, std::optional<double> height) {
  return {left.value_or(r.left()), top.value_or(r.top()), width.value_or(r.width()), height.value_or(r.height())};
}

bool RectEX::containsRect(const QRectF& r, const QRectF& other) {
  const auto inside = [&r](double x, double y) {
    return r.left() <= x && x < r.right() && r.top() <= y && y < r.bottom();
  };
  return inside(other.left(), other.top()) && inside(other.right(), other.top()) &&
         inside(other.left(), other.bottom()) && inside(other.right(), other.bottom());
}

SizeEX::ZoomResult SizeEX::zoomInOtherSize(const QSizeF& s, const QSizeF& other, double padding) {
  const double k = std::min((other.width() - padding) / s.width(), (other.height() - padding) / s.height());
  return {QSizeF(s.width() * k, s.height() * k), k};
}

QSizeF SizeEX::checkOutofValue(const QSizeF& s, double maxValue, double minValue, bool checkMax) {
  const double w = s.width();
  const double h = s.height();
  double k = 1;
  if (checkMax && (w > maxValue || h > maxValue)) k = std::min(maxValue / w, maxValue / h);
  if (w * k >= minValue && h * k >= minValue) return {w * k, h * k};
  const double up = std::max(minValue / w, minValue / h);
  return {w * up, h * up};
}

QSizeF SizeEX::scaleSizeToMaxValue(const QSizeF& s, double maxValue) {
  const double w = s.width();
  const double h = s.height();
  if (w > h) return {maxValue, maxValue / (w / h)};
  return {maxValue / (h / w), maxValue};
}
