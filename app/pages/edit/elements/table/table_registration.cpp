// The table kind's registration: its rows in every layer.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/table/table_kind.h"
#include "app/pages/edit/elements/table/table_panel.h"
#include "app/render/kind_entries.h"

// Enters the table kind in each list of ElementKindTables: model, painters, board hooks, panels,
// editing and insert bar. The model and editing entries are passed whole, the others are filed
// under RibbonType::table. The insert bar entry also carries a callback that puts a new table on
// the board.
void registerTableKind(const ElementKindTables& t) {
  t.model.add(tableRibbonKind());
  t.painters.add(RibbonType::table, render::tableKindEntry());
  t.boardHooks.add(RibbonType::table, tableBoardHooks());
  t.panels.add(RibbonType::table, &editTableToolWidget);
  t.editing.add(tableEditKind());
  t.insertBar.add(RibbonType::table,
                  InsertBarEntry{.order = 120,
                                 .key = nameKey(RibbonType::table),
                                 .icon = QStringLiteral("editor_new_table"),
                                 .add = [](OpenBoard& board) {
                                   // Runs when the entry is used, not at registration, so the
                                   // model is made per insertion.
                                   addToBoard(&board, ribbonTransformTool().getRibbonBaseModel(makeTableModel()));
                                 }});
}
