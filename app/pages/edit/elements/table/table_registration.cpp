// The table kind's registration: its rows in every layer.
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/table/table_kind.h"
#include "app/pages/edit/elements/table/table_panel.h"
#include "app/render/kind_entries.h"

void registerTableKind(const ElementKindTables& t) {
  t.model.add(tableRibbonKind());
  t.painters.add(RibbonType::table, render::tableKindEntry());
  t.boardHooks.add(RibbonType::table, tableBoardHooks());
  t.panels.add(RibbonType::table, &editTableToolWidget);
  t.editing.add(tableEditKind());
}
