// The material kind's registration: its rows in every layer.
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/material/material_kind.h"
#include "app/render/kind_entries.h"

void registerResourceKind(const ElementKindTables& t) {
  t.model.add(resourceRibbonKind());
  t.painters.add(RibbonType::resource, render::resourceKindEntry());
  t.boardHooks.add(RibbonType::resource, {});
  t.panels.add(RibbonType::resource, &editResourceToolWidget);
  t.editing.add(materialEditKind());
}
