// The spreadsheet binding's registration: its rows in every layer. It is no
// figure on the label: no painter, hooks or panel of its own. It sits with
// the kinds' registrations: the binding's own code (app/pages/edit/excel/)
// lies below the kinds and does not know their tables.
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/render/kind_entries.h"

void registerExcelKind(const ElementKindTables& t) {
  t.model.add(excelRibbonKind());
  t.painters.add(RibbonType::excel, render::excelKindEntry());
  t.boardHooks.add(RibbonType::excel, {});
  t.panels.add(RibbonType::excel, nullptr);
  t.editing.add(excelEditKind());
  // Unbound, the bar's button starts the import; bound, the binding's own
  // button opens its menu.
  t.insertBar.add(
      RibbonType::excel,
      InsertBarEntry{.order = 110,
                     .key = nameKey(RibbonType::excel),
                     .icon = QStringLiteral("editor_new_excel"),
                     .add =
                         [](OpenBoard& board) {
                           if (EditorSpreadsheet* sheet = editorServices().spreadsheet())
                             sheet->showImportExcelDialog(board);
                           else
                             logMissingService("spreadsheet");
                         },
                     .button = [](OpenBoard& board, const InsertBarEntry& entry) -> QWidget* {
                       EditorSpreadsheet* sheet = editorServices().spreadsheet();
                       return sheet ? sheet->excelToolButton(board, insertBarIconPath(entry.icon), entry.key) : nullptr;
                     }});
}
