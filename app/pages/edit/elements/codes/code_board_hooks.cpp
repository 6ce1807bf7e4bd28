// The in-place field of the code elements: while a code is typed in on the
// board (never when bound to a spreadsheet), a field the size of the element
// stands where the code was, and every change goes into the content. A 2-D
// code keeps its width here; only the panel's typing re-sizes a PDF417.
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/board/in_place_field.h"
#include "app/pages/edit/editor/state_board_document.h"
#include "app/pages/edit/elements/codes/code_kinds.h"
#include "app/pages/edit/elements/codes/code_panels.h"
#include "app/pages/edit/elements/codes/code_view_models.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/open_boards.h"

namespace {

RibbonElementPtr hooksElement(board::BoardCanvas& canvas, qint64 tag) {
  auto* doc = qobject_cast<StateBoardDocument*>(canvas.document());
  OpenBoard* board = doc ? doc->editorBoard() : nullptr;
  EditAllRibbon* list = board ? board->allRibbon() : nullptr;
  return list ? list->getTapRibbon(tag) : nullptr;
}

template <class ViewModel>
QObject* hooksField(board::BoardCanvas& canvas, qint64 tag) {
  const RibbonElementPtr element = hooksElement(canvas, tag);
  if (!element || element->content()->hasBindExcel()) return nullptr;
  auto* vm = new ViewModel(element);
  auto* controller = new TextEditingController(vm->getContent());
  auto* field = new board::ElementInputField(&canvas, tag, controller,
                                             [vm](const QString& text) { vm->updateContent(text); }, {});
  vm->setParent(field);
  controller->setParent(field);
  return field;
}

}  // namespace

board::ElementHooks barcodeBoardHooks() {
  board::ElementHooks hooks;
  hooks.inPlaceEditor = &hooksField<EditBarcodeRibbonViewModel>;
  return hooks;
}

board::ElementHooks qrBoardHooks() {
  board::ElementHooks hooks;
  hooks.inPlaceEditor = &hooksField<EditQrRibbonViewModel>;
  return hooks;
}
