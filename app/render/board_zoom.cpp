/*
 * Computes a label's zoom-to-fit from its model's size, with both overloads ending in the same
 * guarded fit.
 */
#include "app/render/board_zoom.h"

#include "app/core/screen_manage.h"

SizeEX::ZoomResult getLabelScaleZoomInBoard(const TemplateModel& model) {
  return getLabelScaleZoomInBoard(model, kLabelBoardUISize());
}

// A 0 x 30 label returns unchanged before the fit, which gets only positive sides.
SizeEX::ZoomResult getLabelScaleZoomInBoard(const TemplateModel& model, const QSizeF& viewSize) {
  const QSizeF label = model.getLabelSize();
  if (label.width() <= 0 || label.height() <= 0) return {label, 1.0};
  return SizeEX::zoomInOtherSize(label, viewSize, kBaseLabelBoardPadding());
}
