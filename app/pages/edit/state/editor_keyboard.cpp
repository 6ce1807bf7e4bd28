/*
 * Turns key presses, and wheel turns with Ctrl or Alt held, into calls on the open boards or on
 * the caller's hooks. A press reaches event(), which tracks the held keys, looks for the table row
 * that matches them exactly and runs its intent; a release takes the key out again. Wheel events
 * come through a filter on the whole application, which reads the Ctrl and Alt flags set by the
 * key handlers. Both paths are gated by listening_, which rebuild() sets afresh at each change of
 * the focus switch.
 */
#include "app/pages/edit/state/editor_keyboard.h"

#include "app/core/llog.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/open_boards.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdlib>

namespace {

// X11 key symbols of the right-hand Control and Meta keys; every other
// Control or Meta press (the left keys, or a platform that names none)
// counts as the left one.
constexpr quint32 kKeyboardControlR = 0xffe4;
constexpr quint32 kKeyboardMetaR = 0xffe8;
constexpr quint32 kKeyboardSuperR = 0xffec;

// Modifier keys stay out of held_, because its size is compared with the number of keys in a row:
// Ctrl+C must count as one held key, not two.
bool keyboardIsModifierKey(int key) {
  return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

}  // namespace

const QList<KeyboardKeySet>& keyboard_key_set() {
  using K = KeyIntent;
  // No two rows share both the Ctrl flag and the keys, so at most one can match and their order is
  // free. The rows of several arrows are there to swallow the press: with Left held, pressing Down
  // makes two held keys, which no single-arrow row accepts.
  static const QList<KeyboardKeySet> sets{
      {"copyKeySet", true, {Qt::Key_C}, K::copy},
      {"pasteKeySet", true, {Qt::Key_V}, K::paste},
      {"lockKeySet", true, {Qt::Key_L}, K::lock},
      {"selectAllRibbonKeySet", true, {Qt::Key_A}, K::selectAll},
      {"textBlodKeySet", true, {Qt::Key_B}, K::textBold},
      {"textItalicKeySet", true, {Qt::Key_I}, K::textItalic},
      {"textUnderlineKeySet", true, {Qt::Key_U}, K::textUnderline},
      {"ribbonRotationKeySet", true, {Qt::Key_T}, K::rotation},
      {"undoKeySet", true, {Qt::Key_Z}, K::undo},
      {"redoKeySet", true, {Qt::Key_Y}, K::redo},
      {"deleteRibbonKeySet", true, {Qt::Key_Backspace}, K::deleteRibbon},
      {"deleteRibbon2KeySet", true, {Qt::Key_Delete}, K::deleteRibbon},
      {"cancelSelectRibbonKeySet", false, {Qt::Key_Escape}, K::cancelSelect},
      {"moveLeftRibbonKeySet", false, {Qt::Key_Left}, K::moveLeft},
      {"moveRightRibbonKeySet", false, {Qt::Key_Right}, K::moveRight},
      {"moveTopRibbonKeySet", false, {Qt::Key_Up}, K::moveTop},
      {"moveDownRibbonKeySet", false, {Qt::Key_Down}, K::moveDown},
      {"saveKeySet", true, {Qt::Key_S}, K::save},
      {"closeKeySet", true, {Qt::Key_W}, K::close},
      {"printKeySet", true, {Qt::Key_P}, K::print},
      {"zoomInKeySet", true, {Qt::Key_Equal}, K::zoomIn},
      {"zoomOutKeySet", true, {Qt::Key_Minus}, K::zoomOut},
      {"cutRibbonKeySet", true, {Qt::Key_X}, K::cut},
      {"newTemplateKeySet", true, {Qt::Key_N}, K::newTemplate},
      {"leftDownRibbonKeySet", false, {Qt::Key_Left, Qt::Key_Down}, K::consumed},
      {"rightDownRibbonKeySet", false, {Qt::Key_Right, Qt::Key_Down}, K::consumed},
      {"leftUpRibbonKeySet", false, {Qt::Key_Left, Qt::Key_Up}, K::consumed},
      {"rightUpRibbonKeySet", false, {Qt::Key_Right, Qt::Key_Up}, K::consumed},
      {"upDownRibbonKeySet", false, {Qt::Key_Up, Qt::Key_Down}, K::consumed},
      {"leftDownUpRibbonKeySet", false, {Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}, K::consumed},
      {"rightDownUpRibbonKeySet", false, {Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}, K::consumed},
  };
  return sets;
}

KeyboardListenerWidget::KeyboardListenerWidget(QWidget* child, EditGlobalScope& global, EditorShortcutHooks hooks,
                                               QWidget* parent)
    : QWidget(parent), global_(global), hooks_(std::move(hooks)) {
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) layout->addWidget(child);
  // The filter sits on the application because a wheel event goes first to the widget under the
  // pointer, which may use it up before this parent sees it.
  qApp->installEventFilter(this);
  connect(&global_.keyboardFocus(), &KeyboardInEditorBoardFocus::changed, this, &KeyboardListenerWidget::rebuild);
  // The signal tells only of later changes, so the switch's present state is read once by hand.
  rebuild();
}

KeyboardListenerWidget::~KeyboardListenerWidget() { qApp->removeEventFilter(this); }

void KeyboardListenerWidget::rebuild() {
  // Every switch makes a new listener: nothing is held.
  held_.clear();
  ctrlHeld_ = false;
  altHeld_ = false;
  wheel_.reset();
  const KeyboardInEditorBoardFocus& focus = global_.keyboardFocus();
  listening_ = focus.isOn();
  if (listening_ && focus.wantsFocus()) setFocus(Qt::OtherFocusReason);
}

// Keys typed into a focused child arrive here only if the child ignored them. While listening, a
// press without a matching row is ignored and passed on to the parent, and QWidget's own key
// handling, such as Tab moving the focus, is bypassed.
bool KeyboardListenerWidget::event(QEvent* event) {
  if (listening_ && event->type() == QEvent::KeyPress) {
    if (handleKeyPress(static_cast<QKeyEvent*>(event))) return true;
    event->ignore();
    return false;
  }
  if (listening_ && event->type() == QEvent::KeyRelease) {
    handleKeyRelease(static_cast<QKeyEvent*>(event));
    event->ignore();
    return false;
  }
  return QWidget::event(event);
}

bool KeyboardListenerWidget::handleKeyPress(QKeyEvent* e) {
  const int key = e->key();
  // A repeat leaves the held state as it is but still goes on to the table, so a held arrow key
  // keeps moving the selection.
  if (!e->isAutoRepeat()) {
    if (key == Qt::Key_Control || key == Qt::Key_Meta) {
      const quint32 native = e->nativeVirtualKey();
      // A right-hand key does not switch the wheel to zooming. The shortcuts below read the
      // event's modifiers instead, so they work with either Control key.
      const bool right = native == kKeyboardControlR || native == kKeyboardMetaR || native == kKeyboardSuperR;
      if (!right) {
        global_.keyboardOnControl().setState(true);
        ctrlHeld_ = true;
      }
    }
    if (key == Qt::Key_Alt) altHeld_ = true;
    if (!keyboardIsModifierKey(key)) held_.insert(key);
  }
  if (keyboardIsModifierKey(key)) return false;

  // Other flags are masked off: macOS marks the arrow keys as keypad keys, and with that flag left
  // in they would never equal NoModifier. The comparison is exact, so Ctrl+Shift+C does not run
  // the copy row.
  const Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  for (const KeyboardKeySet& set : keyboard_key_set()) {
    if (mods != (set.ctrl ? Qt::ControlModifier : Qt::NoModifier)) continue;
    // Equal size together with every key of the row being held means that held_ is exactly the
    // row's set. A further key held down, say Q during Ctrl+C, blocks the row.
    if (!set.keys.contains(key) || held_.size() != set.keys.size()) continue;
    bool all = true;
    for (int k : set.keys) all = all && held_.contains(k);
    if (!all) continue;
    run(set.intent);
    return true;
  }
  return false;
}

void KeyboardListenerWidget::handleKeyRelease(QKeyEvent* e) {
  // Some platforms send a release before each repeated press. Taking it would empty held_, and the
  // repeat, which adds nothing to held_, would no longer match its row.
  if (e->isAutoRepeat()) return;
  held_.remove(e->key());
  // Any key-up clears both, even while Control stays down.
  global_.keyboardOnControl().setState(false);
  ctrlHeld_ = false;
  altHeld_ = false;
}

bool KeyboardListenerWidget::eventFilter(QObject* watched, QEvent* event) {
  if (!listening_ || event->type() != QEvent::Wheel) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // The filter also sees the window object, which is no QWidget. isAncestorOf() stops at the
  // window's border, so dialogs and popups keep their wheel.
  if (!w || (w != this && !isAncestorOf(w))) return false;
  if (!ctrlHeld_ && !altHeld_) {
    wheel_.reset();
    return false;
  }
  auto* wheel = static_cast<QWheelEvent*>(event);
  // With Alt held the toolkit turns a vertical wheel into a horizontal one.
  const int dy = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : (altHeld_ ? wheel->angleDelta().x() : 0);
  // The filter sees the event again at every parent it is passed on to:
  // it is taken here, at its first receiver, so one notch is one step.
  const int notches = wheel_.feed(dy);
  OpenBoardsViewModel& boards = editorBoards(global_);
  // The sign gives the direction and the size the number of steps: -2 makes two steps with away
  // false. At 0 nothing moves, yet the event is still taken, so a small turn with the key held
  // does not scroll what lies under the pointer.
  for (int i = 0; i < std::abs(notches); ++i) {
    const bool away = notches > 0;
    if (ctrlHeld_) boards.zoomTemplate(away);
    if (altHeld_) {
      if (OpenBoard* board = boards.currentBoard(); board && board->view()) board->view()->dragLabelY(away);
    }
  }
  return true;
}

void KeyboardListenerWidget::run(KeyIntent intent) {
  OpenBoardsViewModel& boards = editorBoards(global_);
  // An empty hook is passed over, but the key still counts as handled, since handleKeyPress()
  // returns true after any run().
  auto hook = [](const std::function<void()>& f, const char* log) {
    if (log) llog().d(QString::fromLatin1(log));
    if (f) f();
  };
  using K = KeyIntent;
  switch (intent) {
    case K::copy: hook(hooks_.copy, "keyborad 点击copy"); break;
    case K::cut: hook(hooks_.cut, nullptr); break;
    case K::paste: hook(hooks_.paste, "keyborad 点击onPaste"); break;
    case K::lock: hook(hooks_.lock, "keyborad onlock"); break;
    case K::selectAll: boards.keyboardSelectAllRibbon(); break;
    case K::textBold: boards.keyboardTextStyleRibbon(true, false, false); break;
    case K::textItalic: boards.keyboardTextStyleRibbon(false, true, false); break;
    case K::textUnderline: boards.keyboardTextStyleRibbon(false, false, true); break;
    case K::rotation: boards.rotationSelectRibbon(); break;
    case K::undo: boards.redoAndUndo(true); break;
    case K::redo: boards.redoAndUndo(false); break;
    case K::deleteRibbon: boards.deleteSelectRibbon(); break;
    case K::cancelSelect: boards.cancelSelectRibbon(); break;
    case K::moveLeft: boards.selectRibbonMoveLRTD(-5, 0); break;
    case K::moveRight: boards.selectRibbonMoveLRTD(5, 0); break;
    case K::moveTop: boards.selectRibbonMoveLRTD(0, -5); break;
    case K::moveDown: boards.selectRibbonMoveLRTD(0, 5); break;
    case K::save: boards.saveTemplate(); break;
    case K::print: boards.printTemplate(); break;
    case K::zoomIn: boards.zoomTemplate(true); break;
    case K::zoomOut: boards.zoomTemplate(false); break;
    case K::close:
      // While the home page is shown this does nothing, even when there is a current board.
      if (!global_.homeSwitch().state())
        if (OpenBoard* board = boards.currentBoard()) boards.closeBoard(board->id(), std::nullopt, false);
      break;
    case K::newTemplate:
      // A given hook replaces the built-in way; the board's own view is asked only without one.
      if (hooks_.newTemplate)
        hooks_.newTemplate();
      else if (OpenBoard* board = boards.currentBoard(); board && board->view())
        board->view()->showAddNewLabel();
      break;
    case K::consumed: break;
  }
}

// The listener is made without a parent, so it belongs to the caller until it is put into a layout
// or given one. boardStack becomes its child.
KeyboardListenerWidget* editorConsumerWidget(QWidget* boardStack, EditorShortcutHooks hooks) {
  return new KeyboardListenerWidget(boardStack, EditGlobalScope::instance(), std::move(hooks));
}
