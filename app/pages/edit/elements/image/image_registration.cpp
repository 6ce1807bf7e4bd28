// The image kind's registration: its rows in every layer.
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/image/image_kinds.h"
#include "app/pages/edit/elements/image/image_panel.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/render/kind_entries.h"

#include <QPointer>

namespace {

// A picture from the image catalog or the user's files, after the picker.
void addPickedImage(OpenBoard& board) {
  EditorPictures* pictures = editorServices().pictures();
  if (!pictures) return logMissingService("pictures");
  // The dialog's answer may come after the board has closed, so the callback holds a guarded
  // pointer instead of the reference.
  const QPointer<OpenBoard> alive(&board);
  pictures->imageMaterialDialog(board.getLastState().localUUID, [alive](const PickedPicture& p) {
    // The service is fetched anew, as the pointer read before the dialog opened may have been
    // replaced by now.
    if (!alive || !editorServices().pictures()) return;
    // The prefix matches both http and https addresses; any other path is treated as a file, which
    // newImage copies and offers for cropping.
    const bool isLocal = !p.path.startsWith(QLatin1String("http"));
    editorServices().pictures()->newImage(*alive, p, isLocal);
  });
}

}  // namespace

// Fills one row in each table for the same kind, so a change to the kind's key has to reach all of
// them.
void registerImageKind(const ElementKindTables& t) {
  t.model.add(imageRibbonKind());
  t.painters.add(RibbonType::image, render::imageKindEntry());
  // The image kind has no board behaviour of its own, hence the empty hooks.
  t.boardHooks.add(RibbonType::image, {});
  t.panels.add(RibbonType::image, &editImageToolWidget);
  t.editing.add(imageEditKind());
  t.insertBar.add(RibbonType::image, InsertBarEntry{.order = 40,
                                                    .key = nameKey(RibbonType::image),
                                                    .icon = QStringLiteral("editor_new_image"),
                                                    .add = &addPickedImage});
}
