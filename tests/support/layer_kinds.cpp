/*
 * Fills the program's kind tables for tests that run without the editor, giving the model rows and
 * the renderer entries in the same order. Two functions add to a table the caller passes in, and
 * the others apply the same work to the program-wide tables. Those tables are shared by the whole
 * process, so what is added stays for later tests.
 */
#include "support/layer_kinds.h"

#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/render/kind_entries.h"

namespace ztest {

void addModelLayerKinds(RibbonKindTable& kinds) {
  kinds.add(textRibbonKind());
  kinds.add(barcodeRibbonKind());
  kinds.add(qrRibbonKind());
  kinds.add(frameRibbonKind());
  kinds.add(timeRibbonKind());
  kinds.add(resourceRibbonKind());
  kinds.add(imageRibbonKind());
  kinds.add(tableRibbonKind());
  kinds.add(shapeRibbonKind());
  kinds.add(lineRibbonKind());
  kinds.add(serialRibbonKind());
  kinds.add(excelRibbonKind());
}

void addRenderLayerKinds(render::KindRegistry& painters) {
  for (render::KindEntry entry :
       {render::textKindEntry(), render::barcodeKindEntry(), render::qrKindEntry(), render::frameKindEntry(),
        render::timeKindEntry(), render::resourceKindEntry(), render::imageKindEntry(), render::tableKindEntry(),
        render::shapeKindEntry(), render::lineKindEntry(), render::serialKindEntry(), render::excelKindEntry()})
    painters.add(entry.type, entry);
}

void useModelLayerKinds() { addModelLayerKinds(programRibbonKinds()); }

// Includes the model rows, so an area calls this or useModelLayerKinds, not both, or the rows
// would be added twice.
void useRenderLayerKinds() {
  addModelLayerKinds(programRibbonKinds());
  addRenderLayerKinds(render::KindRegistry::instance());
}

void useProgramKindsWithoutBoardCode() {
  // Static, so both tables stay alive after the call, and a repeated call reuses them.
  static board::ElementHookTable asideHooks(programRibbonKinds());
  static RibbonPanelRegistry asidePanels(programRibbonKinds());
  registerElementKinds({programRibbonKinds(), render::KindRegistry::instance(), asideHooks, asidePanels,
                        ElementEditKinds::instance(), InsertBarTable::instance(), SheetColumnKinds::instance()});
}

}  // namespace ztest
