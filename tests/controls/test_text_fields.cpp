/*
 * Drives three text inputs through real focus changes, clicks and key presses, and checks what
 * reaches the TextEditingController and the callbacks. Most tests follow one order: create
 * controller and counters, fill the settings, put the field into a FieldHost window beside another
 * focusable widget and a plain label, wait until the window is active, then act. The wait matters
 * because Qt gives keyboard focus to a widget only in an active window. Controller and counters
 * stand before the host, so they are destroyed after it.
 */
#include "app/controls/text_input_fields.h"
#include "support/field_host.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

namespace text_fields_test {
using Host = ztest::FieldHost;

// Counts and records the callbacks of a TextInputBox.
struct BoxCounts {
  int gained = 0, lost = 0;
  QStringList outside, changed;
  // The callbacks capture this, so the BoxCounts object must stay where it is and outlive the box
  // that received the settings.
  TextInputBoxSettings settings(TextEditingController* c) {
    TextInputBoxSettings s;
    s.controller = c;
    s.placeholder = QStringLiteral("type here");
    s.onFocusGained = [this] { ++gained; };
    s.onFocusLost = [this] { ++lost; };
    s.onTapOutside = [this](const QString& t) { outside << t; };
    s.onChanged = [this](const QString& t) { changed << t; };
    return s;
  }
};
}  // namespace text_fields_test
using text_fields_test::BoxCounts;
using text_fields_test::Host;

class TextInputBoxTest : public QObject {
  Q_OBJECT
 private slots:
  void placeholderUntilTyping() {
    TextEditingController ctrl;
    BoxCounts n;
    auto* box = new TextInputBox(n.settings(&ctrl));
    Host host(box);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    QVERIFY(box->showsPlaceholder());
    // Clicks the box itself close to its corner, not the editor inside it; the keys are then sent
    // to the editor.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(box->editor(), Qt::Key_A);
    QVERIFY(!box->showsPlaceholder());
    // One report with the whole text so far, and the controller holds the same text.
    QCOMPARE(n.changed, QStringList{"a"});
    QCOMPARE(ctrl.text(), QStringLiteral("a"));
    // Enter breaks the line.
    QTest::keyClick(box->editor(), Qt::Key_Return);
    QCOMPARE(ctrl.text(), QStringLiteral("a\n"));
  }

  void tapOnEmptyBoxPutsCaretAtStart() {
    TextEditingController ctrl;
    // A new controller has no valid selection until the box is used; the tap below has to turn
    // that into a caret at 0.
    QVERIFY(!ctrl.selection().isValid());
    BoxCounts n;
    auto* box = new TextInputBox(n.settings(&ctrl));
    Host host(box);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    // Mouse events for a QPlainTextEdit belong to its viewport, so the click is sent there and not
    // to the editor. The text is empty, so the caret can only land at 0, wherever the point is.
    QTest::mouseClick(box->editor()->viewport(), Qt::LeftButton, {}, QPoint(50, 5));
    QVERIFY(box->editor()->hasFocus());
    QCOMPARE(ctrl.selection(), TextSelection::collapsed(0));
    QCOMPARE(n.gained, 1);
  }

  void handlesOnlyForPointerSelections() {
    TextEditingController ctrl(QStringLiteral("hello world"));
    BoxCounts n;
    auto* box = new TextInputBox(n.settings(&ctrl));
    Host host(box);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    auto* vp = box->editor()->viewport();
    QTextCursor start(box->editor()->document());
    start.setPosition(0);
    // The caret rectangle before the first letter. Six pixels to the right of its centre lies
    // within the first word, so the double click selects "hello" whatever the font's exact
    // metrics.
    const QRect first = box->editor()->cursorRect(start);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, first.center() + QPoint(6, 0));
    QVERIFY(box->editor()->textCursor().hasSelection());
    QVERIFY(box->showsSelectionHandles());
    // The controller follows the editor's selection: "hello" runs from 0 to 5.
    QCOMPARE(ctrl.selection().end() - ctrl.selection().start(), 5);
    // End drops the selection and puts the caret behind the last letter. The two Shift+Left
    // presses then select "ld" from the keyboard, which must not bring the handles back.
    QTest::keyClick(box->editor(), Qt::Key_End);
    QVERIFY(!box->showsSelectionHandles());
    QTest::keyClick(box->editor(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(box->editor(), Qt::Key_Left, Qt::ShiftModifier);
    QVERIFY(box->editor()->textCursor().hasSelection());
    QVERIFY(!box->showsSelectionHandles());
  }

  void leavingCallsTapOutsideTwiceFocusLostOnce_data() {
    QTest::addColumn<bool>("ontoFocusable");
    // A click on another field moves the focus by itself; a plain label takes none, so in the
    // second row the box has to give its focus up because of the tap alone.
    QTest::newRow("another field") << true;
    QTest::newRow("a plain label") << false;
  }
  void leavingCallsTapOutsideTwiceFocusLostOnce() {
    QFETCH(bool, ontoFocusable);
    TextEditingController ctrl(QStringLiteral("abc"));
    BoxCounts n;
    auto* box = new TextInputBox(n.settings(&ctrl));
    Host host(box);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    QTest::mouseClick(box->editor()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(box->editor()->hasFocus());
    // The cast gives both operands of the conditional a common pointer type.
    QTest::mouseClick(ontoFocusable ? static_cast<QWidget*>(host.other) : host.plain, Qt::LeftButton);
    // The double report of a tap outside is the expected behaviour here, both times with the
    // current text, while the loss of focus is reported once.
    QCOMPARE(n.outside, (QStringList{"abc", "abc"}));
    QCOMPARE(n.lost, 1);
    QVERIFY(!box->editor()->hasFocus());
  }
};

class OneLineTextFieldTest : public QObject {
  Q_OBJECT
 private slots:
  void readOnlyShowsTwoBlanksAndText() {
    TextEditingController ctrl(QStringLiteral("abc"));
    OneLineTextFieldSettings s;
    s.borderColor = Qt::gray;
    s.controller = &ctrl;
    s.enable = false;
    OneLineTextField f(s);
    // With enable off there is no line edit at all; the text is shown by a label, with two blanks
    // put in front.
    QVERIFY(!f.input());
    QCOMPARE(f.readOnlyText()->text(), QStringLiteral("  abc"));
    // The default size, taken without a layout or a window.
    QCOMPARE(f.size(), QSize(200, 50));
  }

  void cleanButtonEmptiesWithoutOnChanged() {
    TextEditingController ctrl(QStringLiteral("abc"));
    QStringList changed;
    OneLineTextFieldSettings s;
    s.borderColor = Qt::gray;
    s.controller = &ctrl;
    s.showCleanBtn = true;
    s.onChanged = [&](const QString& t) { changed << t; };
    auto* f = new OneLineTextField(s);
    Host host(f);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    QVERIFY(f->cleanButton());
    // Emptying by the button changes controller and line edit together but bypasses onChanged, so
    // a caller that needs to know must watch the controller.
    QTest::mouseClick(f->cleanButton(), Qt::LeftButton);
    QCOMPARE(ctrl.text(), QString());
    QCOMPARE(f->input()->text(), QString());
    QVERIFY(changed.isEmpty());
    f->input()->setFocus();
    // Shows that onChanged is connected, so the empty list above comes from the button and not
    // from a callback that is never called.
    QTest::keyClicks(f->input(), QStringLiteral("x"));
    QCOMPARE(changed, QStringList{"x"});
  }

  void focusLossCompletesEditingAndRightItemTaps() {
    TextEditingController ctrl;
    int completed = 0, rightTaps = 0;
    OneLineTextFieldSettings s;
    s.borderColor = Qt::gray;
    s.controller = &ctrl;
    s.height = 40;
    s.onEditingComplete = [&] { ++completed; };
    s.onTapRightWidget = [&] { ++rightTaps; };
    s.leftWidget = [] { return new QLabel(QStringLiteral("@")); };
    s.rightWidget = [] { return new QLabel(QStringLiteral("o")); };
    auto* f = new OneLineTextField(s);
    Host host(f);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    // Each side item takes 30 of the 200, which leaves the input from 30 to 170. QRect::right() is
    // the last column inside, hence the + 1.
    QCOMPARE(f->input()->geometry().left(), 30);
    QCOMPARE(f->input()->geometry().right() + 1, 200 - 30);
    QTest::mouseClick(f->input(), Qt::LeftButton);
    QVERIFY(f->input()->hasFocus());
    // Gaining the focus must not count as completed editing; only the click on the other widget
    // ends it.
    QCOMPARE(completed, 0);
    QTest::mouseClick(host.other, Qt::LeftButton);
    QCOMPARE(completed, 1);
    QTest::mouseClick(f->rightItem(), Qt::LeftButton);
    QCOMPARE(rightTaps, 1);
  }

  void obscuredTextShowsBullets() {
    TextEditingController ctrl(QStringLiteral("secret"));
    OneLineTextFieldSettings s;
    s.borderColor = Qt::gray;
    s.controller = &ctrl;
    s.obscureText = true;
    OneLineTextField f(s);
    QCOMPARE(f.input()->echoMode(), QLineEdit::Password);
    // One bullet for each of the six letters. QLineEdit takes the password character from the
    // style, so the check also depends on a style that uses U+2022.
    QCOMPARE(f.input()->displayText(), QString(6, QChar(0x2022)));
  }
};

class InputTextFieldTest : public QObject {
  Q_OBJECT
 private slots:
  void focusReports() {
    TextEditingController ctrl;
    int began = 0, lost = 0;
    QStringList changed;
    InputTextFieldSettings s;
    s.borderColor = Qt::gray;
    s.controller = &ctrl;
    s.onChanged = [&](const QString& t) { changed << t; };
    s.onFocusLost = [&] { ++lost; };
    s.onBeginFocus = [&] { ++began; };
    // The field takes the focus without a click. That may happen a little after the window becomes
    // active, so the test polls for it below.
    s.autofocus = true;
    auto* f = new InputTextField(s);
    Host host(f);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    QCOMPARE(f->size(), QSize(200, 30));
    QTRY_VERIFY(f->input()->hasFocus());
    QCOMPARE(began, 1);
    QTest::keyClicks(f->input(), QStringLiteral("ab"));
    // One report per key, each with the full text and not just the new letter.
    QCOMPARE(changed, (QStringList{"a", "ab"}));
    QTest::mouseClick(host.other, Qt::LeftButton);
    QCOMPARE(lost, 1);
    // Losing the focus must not be counted as another beginning.
    QCOMPARE(began, 1);
  }
};

ZANTRO_TEST(TextInputBoxTest)
ZANTRO_TEST(OneLineTextFieldTest)
ZANTRO_TEST(InputTextFieldTest)
#include "test_text_fields.moc"
