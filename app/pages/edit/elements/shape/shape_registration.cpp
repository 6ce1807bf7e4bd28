// The shape kind's registration: its rows in every layer.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/shape/shape_kind.h"
#include "app/render/kind_entries.h"

// Adds the shape kind to each of the six tables in t. The empty braces register it with no board
// hooks of its own. Its order of 100 is the number after the line's 90.
void registerShapeKind(const ElementKindTables& t) {
  t.model.add(shapeRibbonKind());
  t.painters.add(RibbonType::shape, render::shapeKindEntry());
  t.boardHooks.add(RibbonType::shape, {});
  t.panels.add(RibbonType::shape, &editShapeToolWidget);
  t.editing.add(shapeEditKind());
  t.insertBar.add(RibbonType::shape,
                  InsertBarEntry{.order = 100,
                                 .key = nameKey(RibbonType::shape),
                                 .icon = QStringLiteral("editor_new_shape"),
                                 .add = [](OpenBoard& board) {
                                   // A new shape starts with the values of makeShapeModel() and is
                                   // wrapped in the base model before it goes to the board.
                                   addToBoard(&board, ribbonTransformTool().getRibbonBaseModel(makeShapeModel()));
                                 }});
}
