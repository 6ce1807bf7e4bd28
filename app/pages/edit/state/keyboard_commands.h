#pragma once
// The keyboard's lock, copy, cut and paste on the current board, over the
// one in-app clipboard of element wrappers that all boards share, and the
// hooks that connect them to the shortcut layer.
#include "app/pages/edit/state/editor_keyboard.h"

class OpenBoardsViewModel;

namespace OpenBoardsKeyboard {
inline constexpr qint64 kPasteRefillMs = 130;

void keyboardLockRibbon(OpenBoardsViewModel& boards);
// The clipboard gets the selected elements (every element with nothing
// selected); with isCut they are then deleted with one undo step.
void keyboardCopyOrCutRibbon(OpenBoardsViewModel& boards, bool isCut = false);
// Adds the clipboard as copies 30 dots away, empties it, and 130 ms later
// fills it with what is selected then (the pasted copies).
void keyboardPasteRibbon(OpenBoardsViewModel& boards);
}  // namespace OpenBoardsKeyboard

// Lock, copy, cut and paste for the shortcut layer; newTemplate opens the
// new-label dialog through the given action.
EditorShortcutHooks editorShortcutHooks(OpenBoardsViewModel& boards, std::function<void()> newTemplate = {});
