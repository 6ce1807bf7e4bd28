// The image kind's registration: its rows in every layer.
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/image/image_kinds.h"
#include "app/pages/edit/elements/image/image_panel.h"
#include "app/render/kind_entries.h"

void registerImageKind(const ElementKindTables& t) {
  t.model.add(imageRibbonKind());
  t.painters.add(RibbonType::image, render::imageKindEntry());
  t.boardHooks.add(RibbonType::image, {});
  t.panels.add(RibbonType::image, &editImageToolWidget);
  t.editing.add(imageEditKind());
}
