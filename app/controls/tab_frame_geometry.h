#pragma once
// Geometry of the tab frame: equal tab slots along the top edge and one
// outline in which the selected tab rises out of the page box.
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <optional>

struct TabCornerRadii {
  QPointF topLeft, topRight, bottomLeft, bottomRight;  // x and y radius each
};

struct TabFrameMetrics {
  double width = 0;      // frame width W
  int count = 0;         // tab count n
  double extent = 0;     // strip height X
  double maxLength = 0;  // greatest tab length

  // L = W / n clamped to [0, maxLength].
  double length() const;
  double totalLength() const { return count * length(); }
  // Tab under a tap at local (x, y): y <= X and 0 <= x <= n x L.
  std::optional<int> indexAt(QPointF p) const;
  // Offset of a label of the given size centred in slot i.
  QPointF labelOffset(int i, QSizeF labelSize) const;
};

// Start and end of the selected tab shape for a progress value.
std::pair<double, double> tabIndicatorBounds(double progress, double length);

// The filled outline in the frame's coordinates (y grows downwards).
QPainterPath tabFramePath(QSizeF size, double extent, double start, double end, const TabCornerRadii& r);

struct TabTextStyle {
  QColor color = Qt::black;
  double fontSize = 14;  // must be above 0
  int fontWeight = 400;
  bool operator==(const TabTextStyle&) const = default;
};

TabTextStyle lerpTabTextStyle(const TabTextStyle& a, const TabTextStyle& b, double t);
// Style and scale of label i while the selection moves from previous to
// current with the animation at progress.
TabTextStyle tabLabelStyle(int i, int previous, int current, double progress, const TabTextStyle& selected,
                           const TabTextStyle& unselected);
double tabLabelScale(int i, int previous, int current, double progress, const TabTextStyle& selected,
                     const TabTextStyle& unselected);
