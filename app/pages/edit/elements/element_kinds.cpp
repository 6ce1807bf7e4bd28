/*
 * Gathers the layers' kind tables into one bundle and runs each kind's registration over it. The
 * program fills its own tables through registerProgramKinds; a test can pass other tables, or
 * redirect the accessors with ScopedKindTablesStandIn.
 */
#include "app/pages/edit/elements/element_kinds.h"

#include "app/model/ribbon_kinds.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/render/kind_painters.h"

// The bundle holds references, so adding to it fills the tables themselves; it must not outlive
// them.
ElementKindTables programKindTables() {
  return {.model = programRibbonKinds(),
          .painters = render::KindRegistry::instance(),
          .boardHooks = board::elementHookTable(),
          .panels = RibbonPanelRegistry::instance(),
          .editing = ElementEditKinds::instance(),
          .insertBar = InsertBarTable::instance(),
          .sheetColumns = SheetColumnKinds::instance()};
}

// The addresses are those of the tables, not of the bundle: the bundle may be a temporary, but the
// tables must outlive this object.
ScopedKindTablesStandIn::ScopedKindTablesStandIn(const ElementKindTables& tables) {
  setRibbonKindsStandIn(&tables.model);
  render::KindRegistry::setStandIn(&tables.painters);
  board::setElementHookTableStandIn(&tables.boardHooks);
  RibbonPanelRegistry::setStandIn(&tables.panels);
  ElementEditKinds::setStandIn(&tables.editing);
  InsertBarTable::setStandIn(&tables.insertBar);
  SheetColumnKinds::setStandIn(&tables.sheetColumns);
}

ScopedKindTablesStandIn::~ScopedKindTablesStandIn() {
  SheetColumnKinds::setStandIn(nullptr);
  InsertBarTable::setStandIn(nullptr);
  ElementEditKinds::setStandIn(nullptr);
  RibbonPanelRegistry::setStandIn(nullptr);
  board::setElementHookTableStandIn(nullptr);
  render::KindRegistry::setStandIn(nullptr);
  setRibbonKindsStandIn(nullptr);
}

void registerElementKinds(const ElementKindTables& tables) {
  registerTextKind(tables);
  registerBarcodeKind(tables);
  registerQrKind(tables);
  registerFrameKind(tables);
  registerTimeKind(tables);
  registerResourceKind(tables);
  registerImageKind(tables);
  registerTableKind(tables);
  registerShapeKind(tables);
  registerLineKind(tables);
  registerSerialKind(tables);
  registerExcelKind(tables);
}

void registerProgramKinds() {
  // A local static is initialised once, even with several threads calling; the comma turns the
  // void call into its value.
  static const bool registered = (registerElementKinds(programKindTables()), true);
  (void)registered;
}
