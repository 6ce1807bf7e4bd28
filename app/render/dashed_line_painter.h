#pragma once
// The line element's stroke: one horizontal line along the middle of its
// canvas, solid or dashed. The last dash is not shortened; the element's
// box clips it. Dashes of no length or step draw the line solid.
#include <QList>
#include <QPainter>
#include <QPair>

namespace render {

class DashedLinePainter {
 public:
  DashedLinePainter(double lineLength, double strokeWidth, bool isDotted, double dashLength, double gapLength)
      : lineLength_(lineLength),
        strokeWidth_(strokeWidth),
        isDotted_(isDotted),
        dashLength_(dashLength),
        gapLength_(gapLength) {}

  // [from, to) of every dash of the dashed style.
  [[nodiscard]] QList<QPair<double, double>> dashes() const;
  void paint(QPainter& painter, const QSizeF& size) const;
  [[nodiscard]] bool shouldRepaint(const DashedLinePainter& old) const { return !(*this == old); }
  bool operator==(const DashedLinePainter&) const = default;

 private:
  double lineLength_;
  double strokeWidth_;
  bool isDotted_;
  double dashLength_;
  double gapLength_;
};

}  // namespace render
