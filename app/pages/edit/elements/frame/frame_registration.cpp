// The frame kind's registration: its rows in every layer.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/frame/frame_kind.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/render/kind_entries.h"

#include <QPointer>

namespace {

// A border of the printer model's frame catalog, fitted to the label's
// width, after the picker.
void addPickedFrame(OpenBoard& board) {
  // Without the picture service there is nothing to pick from, so the missing service is logged
  // and the board stays unchanged.
  EditorPictures* pictures = editorServices().pictures();
  if (!pictures) return logMissingService("pictures");
  const TemplateModel t = board.getLastState();
  // The picker answers through a callback, by which time the board may be closed; the guarded
  // pointer then reads null instead of dangling.
  const QPointer<OpenBoard> alive(&board);
  // Copied now because the callback must not reach into the board: the frame is fitted to the
  // width the label had when the picker opened.
  const double width = t.width;
  pictures->frameDialog(t.device, [alive, width](const PickedPicture& p) {
    const FrameRibbonModel m = makeLabelFrameModel(p.path, width, QSizeF(p.size), p.number);
    EditRibbonBaseModel w =
        ribbonTransformTool().makeBaseModel(ribbonModelToJson(RibbonModel{m}), value(RibbonType::frame));
    // The wrapper needs the flag itself: decoding a framed kind overwrites the model's isVip with
    // the wrapper's.
    w.isVip = p.number;
    addToBoard(alive, w);
  });
}

}  // namespace

void registerFrameKind(const ElementKindTables& t) {
  t.model.add(frameRibbonKind());
  t.painters.add(RibbonType::frame, render::frameKindEntry());
  // A frame adds no board hooks, but its empty entry keeps the kind present in the table.
  t.boardHooks.add(RibbonType::frame, {});
  t.panels.add(RibbonType::frame, &editFrameToolWidget);
  t.editing.add(frameEditKind());
  t.insertBar.add(RibbonType::frame, InsertBarEntry{.order = 60,
                                                    .key = nameKey(RibbonType::frame),
                                                    .icon = QStringLiteral("editor_new_frame"),
                                                    .add = &addPickedFrame});
}
