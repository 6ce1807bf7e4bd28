// The line kind's registration: its rows in every layer.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/line/line_kind.h"
#include "app/render/kind_entries.h"

// Adds the line kind to each of the six tables in t. The empty braces register it with no board
// hooks of its own. Its order of 90 lies between the material's 50 and the shape's 100.
void registerLineKind(const ElementKindTables& t) {
  t.model.add(lineRibbonKind());
  t.painters.add(RibbonType::line, render::lineKindEntry());
  t.boardHooks.add(RibbonType::line, {});
  t.panels.add(RibbonType::line, &editLineToolWidget);
  t.editing.add(lineEditKind());
  t.insertBar.add(RibbonType::line,
                  InsertBarEntry{.order = 90,
                                 .key = nameKey(RibbonType::line),
                                 .icon = QStringLiteral("editor_new_line"),
                                 .add = [](OpenBoard& board) {
                                   // A new line starts with the values of makeLineModel() and is
                                   // wrapped in the base model before it goes to the board.
                                   addToBoard(&board, ribbonTransformTool().getRibbonBaseModel(makeLineModel()));
                                 }});
}
