#pragma once
// Rectangles and sizes: copies with parts replaced, containment, fitting and
// clamping. All results are new values.
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace RectEX {
QRectF copyLTWHWith(const QRectF& r, std::optional<double> left = {}, std::optional<double> top = {},
                    std::optional<double> width = {}, std::optional<double> height = {});
// All four corners of other inside r, right and bottom edges exclusive.
bool containsRect(const QRectF& r, const QRectF& other);
}  // namespace RectEX

namespace SizeEX {
struct ZoomResult {
  QSizeF newSize;
  double scale;
};
ZoomResult zoomInOtherSize(const QSizeF& s, const QSizeF& other, double padding = 0);
QSizeF checkOutofValue(const QSizeF& s, double maxValue, double minValue, bool checkMax = true);
QSizeF scaleSizeToMaxValue(const QSizeF& s, double maxValue);
}  // namespace SizeEX
