#pragma once
// The renderer's entry of each built-in element kind: its painter, its
// handle policy and the facts its handles read from the element's model. Each kind's
// folder (app/pages/edit/elements/<kind>) adds its entry to a KindRegistry
// in the kind's one registration.
#include "app/render/kind_painters.h"

namespace render {

[[nodiscard]] KindEntry textKindEntry();
[[nodiscard]] KindEntry serialKindEntry();
[[nodiscard]] KindEntry timeKindEntry();
[[nodiscard]] KindEntry barcodeKindEntry();
[[nodiscard]] KindEntry qrKindEntry();
[[nodiscard]] KindEntry frameKindEntry();
[[nodiscard]] KindEntry resourceKindEntry();
[[nodiscard]] KindEntry imageKindEntry();
[[nodiscard]] KindEntry tableKindEntry();
[[nodiscard]] KindEntry shapeKindEntry();
[[nodiscard]] KindEntry lineKindEntry();
// The spreadsheet binding: no painter, no frame, no handles.
[[nodiscard]] KindEntry excelKindEntry();

}  // namespace render
