#pragma once
// One table of each layer over one model table, owned by a test: kinds
// registered here never reach the program's tables.
#include "app/model/ribbon_kinds.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/render/kind_painters.h"

struct OwnKindTables {
  RibbonKindTable model;
  render::KindRegistry painters{model};
  board::ElementHookTable hooks{model};
  RibbonPanelRegistry panels{model};
  ElementEditKinds editing{model};
  InsertBarTable insertBar{model};
  SheetColumnKinds sheetColumns{model};
  ElementKindTables all() { return {model, painters, hooks, panels, editing, insertBar, sheetColumns}; }
};
