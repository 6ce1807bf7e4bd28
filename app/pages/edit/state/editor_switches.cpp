#include "app/pages/edit/state/editor_switches.h"

void KeyboardInEditorBoardFocus::requestFocus() {
  on_ = true;
  wantsFocus_ = true;
  ++node_;
  emit changed();
}

void KeyboardInEditorBoardFocus::unfocus() {
  on_ = false;
  wantsFocus_ = false;
  ++node_;
  emit changed();
}

void HomeEditorBoardSwitchViewModel::showHome(bool home) {
  // The focus step first, then the state; both on every call, equal or not.
  if (home)
    focus_.unfocus();
  else
    focus_.requestFocus();
  home_ = home;
  emit changed(home);
}
