/*
 * Scales a size to fit inside another, keeping its proportions.
 */
#include "app/core/geometry_ex.h"

#include <algorithm>

SizeEX::ZoomResult SizeEX::zoomInOtherSize(const QSizeF& s, const QSizeF& other, double padding) {
  // Padding is the total per axis: 200x100 into 100x100 with padding 20 gives min(80/200, 80/100)
  // = 0.4.
  const double k = std::min((other.width() - padding) / s.width(), (other.height() - padding) / s.height());
  return {QSizeF(s.width() * k, s.height() * k), k};
}
