#pragma once
// The editor's shortcuts: the key sets, the listener that follows the held
// keys (Ctrl and Alt for the wheel), and the editor area that wraps the
// board stack in it (editorConsumerWidget). Shortcuts act on the current
// board through OpenBoardsViewModel; they are off while
// KeyboardInEditorBoardFocus is off (home page, panel text fields, in-place
// editing).
#include "app/core/wheel_notches.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

class EditGlobalScope;
class QKeyEvent;

enum class KeyIntent {
  copy,
  paste,
  lock,
  selectAll,
  textBold,
  textItalic,
  textUnderline,
  rotation,
  undo,
  redo,
  deleteRibbon,
  cancelSelect,
  moveLeft,
  moveRight,
  moveTop,
  moveDown,
  save,
  close,
  print,
  zoomIn,
  zoomOut,
  cut,
  newTemplate,
  consumed,  // held arrow combinations: swallowed, no action
};

struct KeyboardKeySet {
  const char* name;
  bool ctrl;        // either Control key
  QList<int> keys;  // Qt::Key values held together, the last pressed
  KeyIntent intent;
};

// The 31 key sets, in one table.
const QList<KeyboardKeySet>& keyboard_key_set();

// Callbacks the editor area runs for the actions the editing state does
// not own (copy, cut, paste, lock, new label); each may be empty.
struct EditorShortcutHooks {
  std::function<void()> copy, cut, paste, lock, newTemplate;
};

class KeyboardListenerWidget : public QWidget {
  Q_OBJECT
 public:
  KeyboardListenerWidget(QWidget* child, EditGlobalScope& global, EditorShortcutHooks hooks = {},
                         QWidget* parent = nullptr);
  ~KeyboardListenerWidget() override;

  bool isListening() const { return listening_; }
  bool ctrlHeld() const { return ctrlHeld_; }
  bool altHeld() const { return altHeld_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  bool handleKeyPress(QKeyEvent* event);
  void handleKeyRelease(QKeyEvent* event);
  void run(KeyIntent intent);

  EditGlobalScope& global_;
  EditorShortcutHooks hooks_;
  bool listening_ = false;
  bool ctrlHeld_ = false;
  bool altHeld_ = false;
  QSet<int> held_;
  WheelNotches wheel_;
};

// The editor area: the board stack inside the shortcut listener.
KeyboardListenerWidget* editorConsumerWidget(QWidget* boardStack, EditorShortcutHooks hooks = {});
