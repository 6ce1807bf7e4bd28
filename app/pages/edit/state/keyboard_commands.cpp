/*
 * Runs the shortcuts for lock, copy, cut and paste against the current board and the clipboard the
 * boards share. A paste empties the clipboard and refills it from the new copies after a short
 * wait, so a following paste starts from them. The hooks and the timer watch the boards object
 * rather than own it.
 */
#include "app/pages/edit/state/keyboard_commands.h"

#include "app/core/app_timer.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/element_commands.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"

#include <QPointer>

namespace OpenBoardsKeyboard {

namespace {
// The state is "-1" while no board is shown; a board without its element list or selection counts
// as none too, so callers use both unchecked.
OpenBoard* keyboardCurrent(OpenBoardsViewModel& boards) {
  if (boards.state() == QLatin1String("-1")) return nullptr;
  OpenBoard* board = boards.currentBoard();
  return board && board->allRibbon() && board->selection() ? board : nullptr;
}
}  // namespace

void keyboardLockRibbon(OpenBoardsViewModel& boards) {
  OpenBoard* board = keyboardCurrent(boards);
  if (!board) return;
  EditAllRibbonCommands::lockRibbon(*board->allRibbon(), board->selection()->getTapRibbonsTags());
}

void keyboardCopyOrCutRibbon(OpenBoardsViewModel& boards, bool isCut) {
  OpenBoard* board = keyboardCurrent(boards);
  if (!board) return;
  const QList<qint64> tags = board->selection()->getTapRibbonsTags();
  // The wrappers are taken before a cut deletes the elements they come from.
  boards.clipboard() = board->allRibbon()->getAllRibbonModel(tags);
  if (isCut) board->allRibbon()->deleteRibbon(tags);
}

void keyboardPasteRibbon(OpenBoardsViewModel& boards) {
  OpenBoard* board = keyboardCurrent(boards);
  if (!board || boards.clipboard().isEmpty()) return;
  // Counted before the clipboard is cleared, as the count is what finds the copies below.
  const qsizetype count = boards.clipboard().size();
  board->allRibbon()->addNewRibbon(boards.clipboard(), {.isCopy = true});
  boards.clipboard().clear();
  // The copies are the last elements of the list now.
  QList<std::weak_ptr<EditRibbonElement>> copies;
  const RibbonList& all = board->allRibbon()->state();
  // With 5 elements and 2 pasted, the list has 7 and the copies start at index 5.
  for (qsizetype i = std::max<qsizetype>(0, all.size() - count); i < all.size(); ++i) copies.push_back(all[i]);
  const QPointer<OpenBoardsViewModel> alive(&boards);
  AppTimer::instance().singleShot(kPasteRefillMs, [alive, copies] {
    if (!alive) return;
    // The pasted copies as they are now, even when the selection was
    // emptied meanwhile: copying "everything" would make the next paste
    // duplicate the whole board.
    QList<EditRibbonBaseModel> wrappers;
    // Weak pointers let a copy deleted during the wait drop out.
    for (const auto& w : copies)
      if (RibbonElementPtr v = w.lock()) wrappers.push_back(v->getRibbonModel());
    alive->clipboard() = wrappers;
  });
}

}  // namespace OpenBoardsKeyboard

EditorShortcutHooks editorShortcutHooks(OpenBoardsViewModel& boards, std::function<void()> newTemplate) {
  // The hooks may be called after the boards object is gone; they then do nothing.
  const QPointer<OpenBoardsViewModel> b(&boards);
  using namespace OpenBoardsKeyboard;
  EditorShortcutHooks hooks;
  hooks.copy = [b] {
    if (b) keyboardCopyOrCutRibbon(*b);
  };
  hooks.cut = [b] {
    if (b) keyboardCopyOrCutRibbon(*b, true);
  };
  hooks.paste = [b] {
    if (b) keyboardPasteRibbon(*b);
  };
  hooks.lock = [b] {
    if (b) keyboardLockRibbon(*b);
  };
  hooks.newTemplate = std::move(newTemplate);
  return hooks;
}
