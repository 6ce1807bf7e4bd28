// The material kind's registration: its rows in every layer.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/material/material_kind.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/render/kind_entries.h"

#include <QPointer>

namespace {

// An icon of the printer model's material catalog, after the picker.
void addPickedMaterial(OpenBoard& board) {
  EditorPictures* pictures = editorServices().pictures();
  // Without the picture service there is nothing to pick from: the miss is logged and the board
  // stays unchanged.
  if (!pictures) return logMissingService("pictures");
  // The callback can outlive this call, so it holds the board through a QPointer, which turns null
  // once the board is destroyed.
  const QPointer<OpenBoard> alive(&board);
  pictures->resourceDialog(board.getLastState().device, [alive](const PickedPicture& p) {
    ResourceRibbonModel m = makeResourceModel(p.path);
    m.isVip = p.number;
    EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
    // The flag is set on the base model as well as on the resource model inside it, so that both
    // carry the same value.
    w.isVip = p.number;
    addToBoard(alive, w);
  });
}

}  // namespace

// Adds the material kind to each table in t, with no board hooks of its own. Its insert bar entry
// opens a picker, so an element is made only once a picture has been picked.
void registerResourceKind(const ElementKindTables& t) {
  t.model.add(resourceRibbonKind());
  t.painters.add(RibbonType::resource, render::resourceKindEntry());
  t.boardHooks.add(RibbonType::resource, {});
  t.panels.add(RibbonType::resource, &editResourceToolWidget);
  t.editing.add(materialEditKind());
  t.insertBar.add(RibbonType::resource, InsertBarEntry{.order = 50,
                                                       .key = nameKey(RibbonType::resource),
                                                       .icon = QStringLiteral("editor_new_icon"),
                                                       .add = &addPickedMaterial});
}
