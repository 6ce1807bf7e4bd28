#pragma once
// Zoom-to-fit of a label on the editing board. It reads the screen's layout
// constants, so it lives above the model, where the board can call it.
#include "app/core/geometry_ex.h"
#include "app/model/template_model.h"

#include <QSizeF>

// The zoom that fits the label into a view of the board (by default the
// board's first area), kBaseLabelBoardPadding taken once from each axis.
// A label without area keeps the zoom 1.
[[nodiscard]] SizeEX::ZoomResult getLabelScaleZoomInBoard(const TemplateModel& model);
[[nodiscard]] SizeEX::ZoomResult getLabelScaleZoomInBoard(const TemplateModel& model, const QSizeF& viewSize);
