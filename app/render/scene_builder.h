#pragma once
// Builds the renderer's scene of a stored template: the print path, export
// and previews draw from the record alone; the editing board adds its live
// geometry and overlays on top.
#include "app/model/template_model.h"
#include "app/render/label_scene.h"

namespace render {

struct SceneSource {
  TemplateModel templateModel;
  QList<EditRibbonBaseModel> wrappers;  // drawing order, bottom first
  QRectF printableRect;                 // relative to the label's corner; empty: unknown printer
  QImage paperPicture;
  QImage backgroundPicture;
  bool halfInch = false;  // the printer model is a half-inch one
};

// mode edit: the label centred on the square canvas; preview and print:
// the label at the origin.
LabelScene sceneFromTemplate(const SceneSource& source, RenderMode mode);

// The pixels per label dot of a page drawn at `dpi`: the page's whole
// dots across over the label's (the label's width in dots when the label
// has none). Printing draws at it; the board and the print preview fit
// codes to the dots it gives.
[[nodiscard]] double printerDotRatio(const TemplateModel& model, double dpi);
// The printer's dots over a label lying at `labelRect` on the canvas.
[[nodiscard]] PrinterDots printerDotsOver(const QRectF& labelRect, const TemplateModel& model, double dpi);

// One element on the board from its wrapper, against a label rectangle:
// its data read once, into the model its painter draws and its geometry.
// Throws the reader's rec::ReadError for data its kind refuses.
SceneElement sceneElementOf(const EditRibbonBaseModel& wrapper, const QRectF& labelRect);
// The model a wrapper's data gives its painter; none when no kind has the
// wrapper's code or its reader refuses the data.
[[nodiscard]] std::optional<RibbonModel> paintedModelOf(const EditRibbonBaseModel& wrapper);

}  // namespace render
