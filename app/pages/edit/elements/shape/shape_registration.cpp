// The shape kind's registration: its rows in every layer.
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/shape/shape_kind.h"
#include "app/render/kind_entries.h"

void registerShapeKind(const ElementKindTables& t) {
  t.model.add(shapeRibbonKind());
  t.painters.add(RibbonType::shape, render::shapeKindEntry());
  t.boardHooks.add(RibbonType::shape, {});
  t.panels.add(RibbonType::shape, &editShapeToolWidget);
  t.editing.add(shapeEditKind());
}
