#pragma once
// Fitting a size into another. All results are new values.
#include <QSizeF>

namespace SizeEX {
struct ZoomResult {
  QSizeF newSize;
  double scale;
};
ZoomResult zoomInOtherSize(const QSizeF& s, const QSizeF& other, double padding = 0);
}  // namespace SizeEX
