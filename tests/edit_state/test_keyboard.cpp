/*
 * Sends key and wheel events to the editor's listener widget and checks what they do to the open
 * board. init() opens a label with two texts, tag 0 at 808, 848 and tag 1 at 840, 880, and puts
 * stack_ inside the listener area_. Results are read from the element list, its history or view_,
 * which records the zooms and drags asked of it. Deletion, undo, saving and history steps finish
 * later, so clock_ is advanced before they are checked.
 */
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "edit_state_fixture.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace estest;

namespace {

// Qt reports both Control keys as Key_Control, and the native symbol is what tells left from
// right.
constexpr quint32 kKeysControlL = 0xffe3;
constexpr quint32 kKeysControlR = 0xffe4;

// A key event with the native key symbol a desktop session reports.
void keysSend(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 native = 0,
              bool repeat = false) {
  // QTest's key helpers take neither a native symbol nor an auto-repeat flag, so the event is
  // built by hand. sendEvent delivers it before it returns.
  QKeyEvent event(type, key, mods, 0, native, 0, QString(), repeat);
  QApplication::sendEvent(to, &event);
}

void keysWheel(QWidget* over, QPoint angle) {
  QWheelEvent event(QPointF(10, 10), over->mapToGlobal(QPointF(10, 10)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(over, &event);
}

}  // namespace

class EditKeyboardTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  void init() {
    startScope();
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate({textAt(1, 1, 10, 3, 0), textAt(5, 5, 10, 3, 1)}));
    global.homeSwitch().showHome(false);
    board_ = editorBoards(global).currentBoard();
    // A fresh recorder keeps the zooms and drags of an earlier test out of the counts. The board
    // gets a pointer to this member, so it has to stay in place while the board is open.
    view_ = RecordingBoardView();
    board_->setView(&view_);
    stack_ = new QWidget;
    area_.reset(editorConsumerWidget(stack_));
    area_->resize(600, 400);
    area_->show();
    QVERIFY(QTest::qWaitForWindowExposed(area_.get(), ::ztest::kWaitMs));
  }
  void cleanup() {
    // The listener widget goes first, while the board and the scope it works with still exist.
    area_.reset();
    board_ = nullptr;
    endScope();
  }

  void keySetTable() { QCOMPARE(keyboard_key_set().size(), 31); }

  void arrowKeys_data() {
    QTest::addColumn<QList<int>>("held");  // pressed in order, then released
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPointF>("moved");
    QTest::newRow("Left") << QList<int>{Qt::Key_Left} << int(Qt::NoModifier) << QPointF(-5, 0);
    QTest::newRow("Down") << QList<int>{Qt::Key_Down} << int(Qt::NoModifier) << QPointF(0, 5);
    // The first arrow held wins: Down pressed while Left is still down moves nothing, so the total
    // is one step of 5 to the left.
    QTest::newRow("Left, then Down while Left is held")
        << QList<int>{Qt::Key_Left, Qt::Key_Down} << int(Qt::NoModifier) << QPointF(-5, 0);
    QTest::newRow("Shift+Left") << QList<int>{Qt::Key_Left} << int(Qt::ShiftModifier) << QPointF(0, 0);
    QTest::newRow("Ctrl+Left") << QList<int>{Qt::Key_Left} << int(Qt::ControlModifier) << QPointF(0, 0);
    QTest::newRow("Alt+Left") << QList<int>{Qt::Key_Left} << int(Qt::AltModifier) << QPointF(0, 0);
  }
  void arrowKeys() {
    QFETCH(QList<int>, held);
    QFETCH(int, modifiers);
    QFETCH(QPointF, moved);
    EditAllRibbon& list = *board_->allRibbon();
    list.updateTapRibbonUI({list.getTapRibbon(0)});
    const QPointF start = list.getTapRibbon(0)->location().state().getRect().topLeft();
    const auto mods = Qt::KeyboardModifiers(modifiers);
    for (int key : held) QTest::keyPress(area_.get(), Qt::Key(key), mods);
    for (int key : held) QTest::keyRelease(area_.get(), Qt::Key(key), mods);
    QCOMPARE(list.getTapRibbon(0)->location().state().getRect().topLeft() - start, moved);
    // Tag 1 is not selected and stays at its opening place, 800 + 5 * 8 and 840 + 5 * 8.
    QCOMPARE(list.getTapRibbon(1)->location().state().getRect().topLeft(), QPointF(840, 880));
  }

  void heldArrowRepeats() {
    EditAllRibbon& list = *board_->allRibbon();
    list.updateTapRibbonUI({list.getTapRibbon(0)});
    const double x = list.getTapRibbon(0)->location().state().x;
    keysSend(area_.get(), QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // Auto-repeat presses move the element too: one press and three repeats of 5 units make 20.
    for (int i = 0; i < 3; ++i) keysSend(area_.get(), QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, 0, true);
    keysSend(area_.get(), QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QCOMPARE(list.getTapRibbon(0)->location().state().x, x - 20);
  }

  void oneStepPerPress() {
    EditAllRibbon& list = *board_->allRibbon();
    list.updateTapRibbonUI(list.state());
    EditRecord& history = list.recordProvider();
    QTest::keyClick(area_.get(), Qt::Key_Right);
    // The move has been made, but its history step waits for the delay, so only the opening step
    // is there. The two elements moved share the one step that follows.
    QCOMPARE(history.state().size(), 1);
    clock_->advance(100);
    QCOMPARE(history.state().size(), 2);
    QVERIFY(history.isDirty());
    QCOMPARE(list.getTapRibbon(1)->location().state().x, 845.0);
  }

  void deleteAndUndo() {
    EditAllRibbon& list = *board_->allRibbon();
    list.updateTapRibbonUI({list.getTapRibbon(1)});
    QTest::keyClick(area_.get(), Qt::Key_Delete);
    QTest::keyClick(area_.get(), Qt::Key_Backspace);
    QCOMPARE(list.state().size(), 2);
    // Delete takes effect with Ctrl held. The deletion is complete after zero-delay work, while
    // undo and redo below need 50 on the clock.
    QTest::keyClick(area_.get(), Qt::Key_Delete, Qt::ControlModifier);
    clock_->advance(0);
    QCOMPARE(tagsOf(list.state()), (QList<qint64>{0}));
    QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
    clock_->advance(50);
    QCOMPARE(tagsOf(list.state()), (QList<qint64>{0, 1}));
    // Undo brings the element back but does not select it.
    QVERIFY(board_->selection()->state().isEmpty());
    QTest::keyClick(area_.get(), Qt::Key_Y, Qt::ControlModifier);
    clock_->advance(50);
    QCOMPARE(tagsOf(list.state()), (QList<qint64>{0}));
  }

  void controlSides() {
    TempBoxes boxes;
    BoolViewModel& ctrl = EditGlobalScope::instance().keyboardOnControl();
    QSignalSpy saved(board_, &OpenBoard::saveFinished);
    // The right Control does not switch the Ctrl state on, and neither does the Ctrl modifier that
    // arrives with S. The save shortcut works all the same.
    keysSend(area_.get(), QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, kKeysControlR);
    QVERIFY(!ctrl.state());
    keysSend(area_.get(), QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!ctrl.state());
    keysSend(area_.get(), QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    keysSend(area_.get(), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, kKeysControlR);
    // Saving finishes later, so the clock is advanced until the signal arrives; its first argument
    // is expected to be true.
    QVERIFY(advanceUntil([&] { return saved.count() == 1; }));
    QCOMPARE(saved[0][0].toBool(), true);

    keysSend(area_.get(), QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, kKeysControlL);
    QVERIFY(ctrl.state());
    keysWheel(stack_, QPoint(0, -120));  // towards the user
    keysWheel(stack_, QPoint(0, 120));
    QCOMPARE(view_.zooms.size(), 2);
    // A notch towards the user gives 0.8 and one away returns to 1.0. The comparison is fuzzy
    // because such steps are not exact in binary.
    QVERIFY(qFuzzyCompare(view_.zooms[0], 0.8) && qFuzzyCompare(view_.zooms[1], 1.0));
    // Any key-up ends the Ctrl state although Control stays down.
    keysSend(area_.get(), QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    keysSend(area_.get(), QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(!ctrl.state());
    keysWheel(stack_, QPoint(0, 120));
    QCOMPARE(view_.zooms.size(), 2);
  }

  void altWheelMovesTheBoard() {
    keysSend(area_.get(), QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    keysWheel(stack_, QPoint(120, 0));  // the toolkit's Alt wheel is horizontal
    keysWheel(stack_, QPoint(-120, 0));
    // A wheel event without movement has no direction and asks for no drag, so two entries remain:
    // true for 120 and false for -120.
    keysWheel(stack_, QPoint(0, 0));
    QCOMPARE(view_.drags, (QList<bool>{true, false}));
    QVERIFY(view_.zooms.isEmpty());
  }

  void focusedFieldKeepsItsKeys() {
    auto* field = new QLineEdit(stack_);
    field->show();
    field->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return field->hasFocus(); }, ::ztest::kWaitMs));
    EditAllRibbon& list = *board_->allRibbon();
    list.updateTapRibbonUI({list.getTapRibbon(0)});
    // This step gives the board something that Ctrl+Z could undo. As the field has the focus,
    // Ctrl+Z empties the field instead, the history stays at index 1, and Left does not move the
    // element from 808 + 8 = 816.
    editStep(list, [&] { list.getTapRibbon(0)->location().updateDX(8); });
    clock_->advance(0);
    QTest::keyClicks(field, "ab");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(field->text(), QString());
    QCOMPARE(list.recordProvider().currentIndex(), 1);
    QCOMPARE(list.getTapRibbon(0)->location().state().x, 816.0);
  }

  void offWhileSwitchedOff() {
    EditAllRibbon& list = *board_->allRibbon();
    list.updateTapRibbonUI({list.getTapRibbon(0)});
    // With the board's keyboard focus off the arrow is ignored and x stays at 808. After
    // requestFocus() the same key moves it to 803.
    EditGlobalScope::instance().keyboardFocus().unfocus();
    QTest::keyClick(area_.get(), Qt::Key_Left);
    QCOMPARE(list.getTapRibbon(0)->location().state().x, 808.0);
    EditGlobalScope::instance().keyboardFocus().requestFocus();
    QTest::keyClick(area_.get(), Qt::Key_Left);
    QCOMPARE(list.getTapRibbon(0)->location().state().x, 803.0);
  }

  void ctrlWAsksBeforeClosing() {
    ztest::LayerWindow window;
    OpenBoardsViewModel& boards = editorBoards();
    // Unsaved changes make Ctrl+W ask and keep the board open. With the mark cleared, the same key
    // closes the board without a question.
    board_->record()->setDirty(true);
    QTest::keyClick(area_.get(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(window.layer->isOpen("checkNeedSave"));
    QCOMPARE(boards.openBoards().size(), 1);
    board_->record()->setDirty(false);
    dismissDialog("checkNeedSave");
    QTest::keyClick(area_.get(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(boards.openBoards().isEmpty());
  }

  void styleKeysRecordAStep() {
    EditAllRibbon& list = *board_->allRibbon();
    list.updateTapRibbonUI(list.state());
    QTest::keyClick(area_.get(), Qt::Key_B, Qt::ControlModifier);
    clock_->advance(0);
    // One press makes both texts bold in a single step. Pressing again when they are bold clears
    // it, and undoing that second press brings bold back.
    for (const auto& v : list.state()) QCOMPARE(v->content()->textStyle(RibbonTextStyle::bold), std::optional(true));
    QCOMPARE(list.recordProvider().state().size(), 2);
    QTest::keyClick(area_.get(), Qt::Key_B, Qt::ControlModifier);
    clock_->advance(0);
    for (const auto& v : list.state()) QCOMPARE(v->content()->textStyle(RibbonTextStyle::bold), std::optional(false));
    QTest::keyClick(area_.get(), Qt::Key_Z, Qt::ControlModifier);
    clock_->advance(50);
    for (const auto& v : list.state()) QCOMPARE(v->content()->textStyle(RibbonTextStyle::bold), std::optional(true));
  }

 private:
  RecordingBoardView view_;
  // Borrowed from the open boards; cleanup() clears it before the scope ends.
  OpenBoard* board_ = nullptr;
  QWidget* stack_ = nullptr;
  std::unique_ptr<KeyboardListenerWidget> area_;
};

ZANTRO_TEST(EditKeyboardTest)
#include "test_keyboard.moc"
