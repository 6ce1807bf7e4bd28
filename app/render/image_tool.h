#pragma once
// Stateless picture operations on encoded image bytes.
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <optional>

namespace ImageTool {
// Cuts rect (image pixels) out of the picture into a PNG, optionally with
// rounded corners (transparent outside) and a white ground. Empty bytes or
// a rectangle without area throw std::invalid_argument; any other failure
// gives nothing (and is printed).
std::optional<QByteArray> cropImage(const QByteArray& imageBytes, const QRectF& cropRect,
                                    std::optional<QColor> bgColor = std::nullopt, double cornerRadius = 0);
}  // namespace ImageTool
