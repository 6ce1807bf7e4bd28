#pragma once
// Zoom and position of one board's canvas in its area: the fitted zoom and
// its limits, which axes may scroll, the scroll limits and guarded moves.
// Logical pixels for positions and areas, dots for label sizes.
#include <QPointF>
#include <QSizeF>
#include <optional>

namespace board {

struct ZoomState {
  double zoom = 1;
  double baseZoom = 1;
  [[nodiscard]] double minZoom() const { return baseZoom * 0.8; }
  [[nodiscard]] double maxZoom() const { return baseZoom * 3 > 3 ? baseZoom * 3 : 3; }
};

struct PositionState {
  QPointF pos;     // left and top of the unscaled canvas in the area
  QPointF baseLT;  // the centred offset
  bool followCenter = true;
  bool canDragX = false, canDragY = false;
  double minX = 1, maxX = 1, minY = 1, maxY = 1;
};

// The zoom that fits the label into the area, kBaseLabelBoardPadding taken
// once from each axis.
double fittedScale(const QSizeF& area, const QSizeF& label, double padding);
// The offset that centres a canvas of side S in the area.
QPointF centredOffset(const QSizeF& area, double canvasSide);

// The placement operations of one board, as the zoom commands, the fit
// button, the wheel and the scrollbars use them.
class BoardPlacement {
 public:
  BoardPlacement(const QSizeF& area, const QSizeF& label, double canvasSide, double padding);

  [[nodiscard]] const ZoomState& zoom() const { return zoom_; }
  [[nodiscard]] const PositionState& position() const { return pos_; }
  [[nodiscard]] QSizeF area() const { return area_; }
  [[nodiscard]] QSizeF label() const { return label_; }
  [[nodiscard]] double canvasSide() const { return side_; }

  // The area's real size from a layout; later fits and centring use it.
  void setArea(const QSizeF& area) { area_ = area; }
  void setLabel(const QSizeF& label, double canvasSide) {
    label_ = label;
    side_ = canvasSide;
  }

  void canDrag(double z);
  void boardDragMaxMin(double z);
  void updatePositionProvider();
  void zoomTemplate(double z);
  void autoFitSize();
  void setNewZoomAnPosition();
  // The zoom command: a factor multiplies, else +-0.2; clamped to the range.
  void zoomCommand(bool zoomIn, std::optional<double> scale = std::nullopt);
  // Guarded moves; false when refused.
  bool updateX(double x);
  bool updateY(double y);
  // The wheel with Alt: 20 pixels up (true) or down.
  void dragLabelY(bool up);
  bool labelDragY(double y);
  bool scrollX(double x);
  // Where the canvas is placed for the current area.
  [[nodiscard]] QPointF offset() const;

 private:
  QSizeF area_;
  QSizeF label_;
  double side_;
  double padding_;
  ZoomState zoom_;
  PositionState pos_;
};

}  // namespace board
