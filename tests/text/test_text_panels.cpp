// The text panels with real clicks and keys on a virtual clock, over a
// real document.
#include "app/controls/button_widget.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/segmented_control.h"
#include "app/controls/slider_drop_widget.h"
#include "app/controls/text_input_fields.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/pages/edit/elements/text/custom_time_picker.h"
#include "app/pages/edit/elements/text/font_picker.h"
#include "app/pages/edit/elements/text/text_panels.h"
#include "app/pages/edit/elements/text/text_view_models.h"
#include "edit_state/edit_state_fixture.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QCalendarWidget>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimeEdit>

using namespace estest;

namespace {

// Checks how the editing panels for text, time and serial-number elements change the element they
// are bound to, and when each change becomes an undo step. Builder functions make one element, and
// TextPanelBench places it alone in an 80 x 60 label and builds the matching panel in a test
// window. The tests then send mouse and key events to child widgets found by type or object name,
// and read the outcome from the element's stored JSON, its location state and the number of undo
// records. Delays run on AppTimer, which settle() advances, so a test can stop one millisecond
// before a step is due and then let it happen.
EditRibbonBaseModel panelText(const QString& content, qint64 dir, double wMm, double hMm) {
  TextRibbonModel m = makeTextModel();
  m.x = 2;
  m.y = 2;
  m.width = wMm;
  m.height = hMm;
  m.fontSize = 3;
  m.textDir = dir;
  m.content = content;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = 0;
  return w;
}

// Each format code goes into both the format field and its Type twin, so the element starts with
// the two in agreement. The timestamp is in seconds since the epoch.
EditRibbonBaseModel panelTime(qint64 timeFormat, qint64 dateFormat, bool realTime, qint64 timestamp) {
  TimeRibbonModel m = makeTimeModel();
  m.x = 2;
  m.y = 2;
  m.width = 40;
  m.height = 20;
  m.fontSize = 3;
  m.timeFormat = m.timeFormatType = timeFormat;
  m.dateFormat = m.dateFormatType = dateFormat;
  m.realTime = realTime;
  m.timestamp = timestamp;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = 0;
  return w;
}

// The start value is passed as a string, so a leading zero, as in "01", is kept.
EditRibbonBaseModel panelSerial(const QString& start) {
  SerialRibbonModel m = makeSerialModel();
  m.x = m.y = 2;
  m.width = 30;
  m.height = 4;
  m.fontSize = 3;
  m.startValue = start;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = 0;
  return w;
}

// One window, one document and one panel per bench. Tests make it as a local, so every data row
// starts with a fresh element and its own undo records.
struct TextPanelBench {
  // The wrapper's kind and the factory must match: the default builds the text panel, so time and
  // serial elements have to pass their own factory.
  explicit TextPanelBench(EditRibbonBaseModel wrapper,
                          QWidget* (*make)(const RibbonPanelContext&) = &editTextToolWidget)
      : doc(labelTemplate({std::move(wrapper)}, 80, 60)) {
    // The context must be filled in before make() runs, since the panel gets its element and
    // document from it.
    context.allRibbon = doc.allRibbon();
    context.global = &EditGlobalScope::instance();
    // The template holds just the one wrapper, so front() is the element under test.
    context.ribbon = doc.allRibbon()->state().front();
    panel = make(context);
    panel->setParent(win.root.get());
    panel->setGeometry(20, 20, 420, 760);
    // A second place for the keyboard focus, outside the panel, so that a test can make a panel
    // field lose it.
    elsewhere = new QLineEdit(win.root.get());
    elsewhere->setGeometry(700, 20, 200, 30);
    // setParent() leaves a widget hidden, so the panel has to be shown explicitly after it.
    panel->show();
    elsewhere->show();
    // Widgets get keyboard focus only in the active window, and the hasFocus() checks in the tests
    // rely on this. The result of the wait is dropped, so a window that never activates shows up
    // in those checks instead.
    win.root->activateWindow();
    (void)QTest::qWaitForWindowActive(win.root.get(), ::ztest::kWaitMs);
  }
  RibbonLocationViewModel& location() { return context.ribbon->location(); }
  // Parsed afresh from the stored JSON at each call. The result is a snapshot: read it again after
  // an action, and don't expect changes to it to reach the element.
  TextRibbonModel model() { return textRibbonModelFromJson(context.ribbon->getRibbonModel().data); }
  TimeRibbonModel time() { return timeRibbonModelFromJson(context.ribbon->getRibbonModel().data); }
  SerialRibbonModel serial() { return serialRibbonModelFromJson(context.ribbon->getRibbonModel().data); }
  // Opens the named drop-down and clicks the entry with that title.
  void choose(const QString& dropDown, const QString& title) {
    auto* button = panel->findChild<ArrowListButton*>(dropDown);
    // The check macros return from this helper only. The test is marked as failed but carries on
    // with its next line.
    QVERIFY2(button, qPrintable(dropDown));
    QTest::mouseClick(button, Qt::LeftButton);
    // The opened list is looked up in the window's layer by the button's tag, not among the
    // panel's children.
    QWidget* list = win.layer->openContent(button->openedTag());
    QVERIFY(list);
    QWidget* rows = list->findChild<QWidget*>(QStringLiteral("dropDownRows"));
    QVERIFY(rows);
    for (int i = 0; i < rows->layout()->count(); ++i) {
      QWidget* row = rows->layout()->itemAt(i)->widget();
      // Layout items that are spacers or nested layouts have no widget.
      if (!row) continue;
      for (TextLocalize* t : row->findChildren<TextLocalize*>())
        if (t->shownText().trimmed() == title) {
          // The click may close the list, and settle() then carries out pending deletions, so the
          // loop has to end here and not touch the rows again.
          QTest::mouseClick(row, Qt::LeftButton);
          settle();
          return;
        }
    }
    QFAIL(qPrintable("no entry " + title));
  }
  // Returns the titles in layout order and closes the list again, so that a later choose() can
  // open it with its own click. A missing button or list gives an empty result, not a failure.
  QStringList entries(const QString& dropDown) {
    auto* button = panel->findChild<ArrowListButton*>(dropDown);
    if (!button) return {};
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget* list = win.layer->openContent(button->openedTag());
    QWidget* rows = list ? list->findChild<QWidget*>(QStringLiteral("dropDownRows")) : nullptr;
    QStringList titles;
    for (int i = 0; rows && i < rows->layout()->count(); ++i)
      if (QWidget* row = rows->layout()->itemAt(i)->widget())
        for (TextLocalize* t : row->findChildren<TextLocalize*>()) titles << t->shownText().trimmed();
    dismissDialog(button->openedTag());
    settle();
    return titles;
  }
  // Gives an empty string when no toast is up, so a test can compare the result with QString() to
  // show that nothing was reported.
  QString toast() {
    auto* box = dynamic_cast<ToastTextBox*>(win.layer->openContent(kToastTag));
    return box ? box->textView()->shownText() : QString();
  }
  void clickSegment(const QString& name, int index) {
    auto* d = panel->findChild<SlidingSegmentedControl*>(name);
    QVERIFY(d);
    QTest::mouseClick(d, Qt::LeftButton, {}, d->segmentRect(index).center().toPoint());
    settle();
  }
  // Tests compare this with a count taken earlier, never with a fixed number, so records made
  // while the bench is set up don't matter.
  int steps() { return int(doc.allRibbon()->recordProvider().state().size()); }
  // The order matters: the clock runs first so that due timers fire, then the events they posted
  // are handled, then widgets given to deleteLater() are destroyed. The last call is needed
  // because processEvents() alone can leave those deletions waiting, and findChild() would still
  // find the old widgets. With 0 ms no delay moves on.
  void settle(qint64 ms = 0) {
    AppTimer::instance().advance(ms);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The direction value is also the segment's index: 0 straight, 1 vertical, 2 arc. Unlike
  // clickSegment() this doesn't settle, so the caller sees what the click changed at once, before
  // any posted event is handled.
  void chooseDirection(int value) {
    auto* d = panel->findChild<SlidingSegmentedControl*>(QStringLiteral("textDirection"));
    QVERIFY(d);
    QTest::mouseClick(d, Qt::LeftButton, {}, d->segmentRect(value).center().toPoint());
  }
  QPlainTextEdit* editor() {
    auto* box = panel->findChild<TextInputBox*>();
    return box ? box->editor() : nullptr;
  }

  // Declared first, so the window is built before the document and destroyed after it. The panel
  // and the extra field are plain pointers to children that the window's root owns.
  ztest::LayerWindow win;
  DocumentScope doc;
  RibbonPanelContext context;
  QWidget* panel = nullptr;
  QLineEdit* elsewhere = nullptr;
};

}  // namespace

class TextPanelsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  TextPanelsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // Qt Test calls this after every test function and every data row, when the test's local bench
  // is already gone. Deletions still pending are carried out before the scope ends.
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // Vertical to straight: width and height change places, then the height
  // follows the text; one undo step 100 ms later.
  void verticalToStraightSwaps() {
    TextPanelBench b(panelText(QStringLiteral("中文标签"), 1, 8, 30));
    const EditRibbonLocationModel before = b.location().state();
    const int steps = b.steps();
    b.chooseDirection(0);
    QCOMPARE(b.model().textDir, 0);
    const EditRibbonLocationModel after = b.location().state();
    // From 8 x 30 the new width is 30. The height does not simply become the old 8: it is what
    // fitSize() gives for a width of 30.
    QCOMPARE(after.width, before.height);
    auto vm = textLikeViewModel(b.doc, b.context.ribbon);
    QCOMPARE(after.height, vm->fitSize(after.width).height());
    // Advancing 99 ms and then 1 ms pins the delay from both sides: no step a millisecond early,
    // and one as soon as 100 ms are reached. The other tests use the same pattern.
    b.settle(99);
    QCOMPARE(b.steps(), steps);
    b.settle(1);
    QCOMPARE(b.steps(), steps + 1);
  }

  // Arc: the angle becomes 180 at once, the element takes the arc's size
  // 50 ms later and the step follows 100 ms after that.
  void arcTakesItsSizeLater() {
    TextPanelBench b(panelText(QStringLiteral("ARCHED TEXT"), 0, 30, 4));
    const EditRibbonLocationModel before = b.location().state();
    const int steps = b.steps();
    b.chooseDirection(2);
    QCOMPARE(b.model().textDir, 2);
    QCOMPARE(b.model().angle, 180.0);
    // The arc's box is already worked out at the click, while the element keeps its old rectangle
    // for another 50 ms.
    const QSizeF arc = b.location().circularRect.size();
    QVERIFY(!arc.isEmpty());
    b.settle(49);
    QCOMPARE(b.location().state().getRect(), before.getRect());
    b.settle(1);
    QCOMPARE(b.location().state().getRect().size(), arc);
    // The 100 ms start when the size is applied, so the step comes 150 ms after the click.
    b.settle(99);
    QCOMPARE(b.steps(), steps);
    b.settle(1);
    QCOMPARE(b.steps(), steps + 1);
    // Arc again changes nothing and records nothing.
    b.chooseDirection(2);
    // 300 ms is twice the 150 ms a real change needs, so a late step would show up here.
    b.settle(300);
    QCOMPARE(b.steps(), steps + 1);

    // Dragging the angle redraws at every move; one step after release.
    auto* slider = b.panel->findChild<SliderDropWidget*>(QStringLiteral("arcAngle"));
    QVERIFY(slider && slider->isVisible());
    const QPoint start = slider->handleCentre().toPoint();
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    // Four moves of 10 pixels, each followed by 16 ms and a round of events, so the model's angle
    // follows while the button is still down.
    for (int dx = 10; dx <= 40; dx += 10) {
      QTest::mouseMove(slider, start + QPoint(dx, 0));
      b.settle(16);
    }
    const double dragged = b.model().angle;
    QVERIFY(dragged > 180);
    // The stored angle has already changed, but no step is recorded before the button is released.
    QCOMPARE(b.steps(), steps + 1);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(40, 0));
    // The delay is counted from the release, and here it is 150 ms.
    b.settle(149);
    QCOMPARE(b.steps(), steps + 1);
    b.settle(1);
    QCOMPARE(b.steps(), steps + 2);
    // The longer wait shows that the four moves left nothing behind that would add steps of their
    // own.
    b.settle(500);
    QCOMPARE(b.steps(), steps + 2);
  }

  // Typing grows the element at every key; the undo step comes on blur.
  void typingGrowsPerKeyOneStepOnBlur() {
    TextPanelBench b(panelText(QStringLiteral("a"), 0, 12, 4));
    const int steps = b.steps();
    QPlainTextEdit* e = b.editor();
    QVERIFY(e);
    // A QPlainTextEdit is a scroll area and takes mouse events through its viewport, so the click
    // goes there.
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(e->hasFocus());
    // The click puts the cursor wherever it lands; the words have to follow the initial "a".
    e->moveCursor(QTextCursor::End);
    double height = b.location().state().height;
    int grew = 0;
    for (const char* word : {" long", " words", " wrap", " onto", " more", " lines"}) {
      QTest::keyClicks(e, QString::fromLatin1(word));
      b.settle();
      const double now = b.location().state().height;
      // The comparison adds 1 for each word that made the element taller than before.
      grew += now > height;
      height = now;
    }
    // Where lines break depends on the font's metrics, so only a lower bound is checked, not one
    // growth per word.
    QVERIFY2(grew >= 2, qPrintable(QString::number(grew)));
    QCOMPARE(b.model().content, QStringLiteral("a long words wrap onto more lines"));
    // Half a second without a step shows that the record waits for the focus to leave, not for a
    // timer.
    b.settle(500);
    QCOMPARE(b.steps(), steps);
    // Delete edits the text only: the element stays.
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_Delete);
    b.settle(200);
    QCOMPARE(b.doc.allRibbon()->state().size(), 1);
    // Home and Delete took away the leading "a", so the text now starts with the space. Home goes
    // to the start of the visible line, so this relies on the text fitting on one line of the
    // editor.
    QCOMPARE(b.model().content, QStringLiteral(" long words wrap onto more lines"));
    // Moving the focus away ends the edit. The six words and the deletion together make a single
    // step.
    b.elsewhere->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(b.elsewhere->hasFocus());
    b.settle();
    QCOMPARE(b.steps(), steps + 1);
  }

  // The format lists in their order; a choice refits and records one step
  // 100 ms later; both formats at none is refused with the toast.
  void timeFormatChoices_data() {
    QTest::addColumn<qint64>("timeFormat");
    QTest::addColumn<qint64>("dateFormat");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<qint64>("timeAfter");
    QTest::addColumn<qint64>("dateAfter");
    // Each row gives the starting time and date codes, the list to open, the entry to click and
    // the codes expected afterwards. Code 0 means none.
    QTest::newRow("mm:ss is code 3") << qint64(1) << qint64(1) << "timeFormat" << "mm:ss" << qint64(3) << qint64(1);
    QTest::newRow("date may go while time stays") << qint64(1) << qint64(1) << "dateFormat"
                                                  << "无" << qint64(1) << qint64(0);
    QTest::newRow("time may go while date stays") << qint64(1) << qint64(1) << "timeFormat"
                                                  << "无" << qint64(0) << qint64(1);
    // One format is already 0 here, so setting the other to 0 is refused and the expected codes
    // equal the starting ones. The test recognises a refusal by that equality.
    QTest::newRow("not the date too") << qint64(0) << qint64(1) << "dateFormat" << "无" << qint64(0) << qint64(1);
    QTest::newRow("not the time too") << qint64(1) << qint64(0) << "timeFormat" << "无" << qint64(1) << qint64(0);
  }
  void timeFormatChoices() {
    QFETCH(qint64, timeFormat);
    QFETCH(qint64, dateFormat);
    QFETCH(QString, list);
    QFETCH(QString, entry);
    QFETCH(qint64, timeAfter);
    QFETCH(qint64, dateAfter);
    TextPanelBench b(panelTime(timeFormat, dateFormat, false, 1700000000), &editTimeToolWidget);
    // "无" stands last in the list but is stored as 0, so an entry's place in the list is not its
    // code.
    QCOMPARE(b.entries(QStringLiteral("timeFormat")),
             (QStringList{"HH:mm:ss", "HH:mm", "mm:ss", "HH时mm分ss秒", "无"}));
    const int steps = b.steps();
    b.choose(list, entry);
    QCOMPARE(b.time().timeFormat, timeAfter);
    QCOMPARE(b.time().dateFormat, dateAfter);
    const bool refused = timeAfter == timeFormat && dateAfter == dateFormat;
    // Read before the clock moves on, since choose() settles with 0 ms.
    QCOMPARE(b.toast(), refused ? QStringLiteral("日期格式和时间格式不能同时为无") : QString());
    b.settle(99);
    QCOMPARE(b.steps(), steps);
    b.settle(1);
    QCOMPARE(b.steps(), steps + (refused ? 0 : 1));
    // A refused choice changes nothing, so there is no new fit to check.
    if (refused) return;
    auto vm = textLikeViewModel(b.doc, b.context.ribbon);
    QCOMPARE(b.location().state().height, vm->fitSize(b.location().state().width).height());
  }

  // "Current Time" stores the present moment without refitting; "Fixed
  // Time" keeps it and offers the custom time, whose pickers start today
  // and reach 10,000 days either way.
  void timeTypeAndCustomTime() {
    // 946684800 is the start of the year 2000 in UTC, far from the present, so a timestamp that
    // was not replaced would fail the range check below.
    TextPanelBench b(panelTime(1, 1, false, 946684800), &editTimeToolWidget);
    const EditRibbonLocationModel before = b.location().state();
    QVERIFY(b.panel->findChild<QWidget*>(QStringLiteral("setCustomDate")));
    int steps = b.steps();
    // The present moment comes from the system clock, not the virtual one, so the stored value is
    // checked against readings taken just before and just after the click.
    const qint64 from = QDateTime::currentSecsSinceEpoch();
    b.clickSegment(QStringLiteral("timeKind"), 0);
    const qint64 to = QDateTime::currentSecsSinceEpoch();
    QVERIFY(b.time().realTime);
    QVERIFY(b.time().timestamp >= from && b.time().timestamp <= to);
    QCOMPARE(b.location().state(), before);
    // findChild() also finds hidden children, so a null result means the button is gone from the
    // panel, not merely invisible.
    QVERIFY(!b.panel->findChild<QWidget*>(QStringLiteral("setCustomDate")));
    b.settle(100);
    QCOMPARE(b.steps(), ++steps);
    const qint64 stored = b.time().timestamp;
    b.clickSegment(QStringLiteral("timeKind"), 1);
    QVERIFY(!b.time().realTime);
    QCOMPARE(b.time().timestamp, stored);
    b.settle(100);
    QCOMPARE(b.steps(), ++steps);

    // Cancelled at the time: nothing changes.
    auto* button = b.panel->findChild<QWidget*>(QStringLiteral("setCustomDate"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    auto* picker = b.win.root->findChild<CustomTimePicker*>();
    QVERIFY(picker && picker->isVisible());
    const QDate today = QDate::currentDate();
    QCOMPARE(picker->calendar()->selectedDate(), today);
    QCOMPARE(picker->calendar()->minimumDate(), today.addDays(-10000));
    QCOMPARE(picker->calendar()->maximumDate(), today.addDays(10000));
    // The first confirm() only moves from the date page to the time page. Rejecting there drops
    // the date as well, so nothing is stored until the second confirm().
    picker->confirm();
    QVERIFY(!picker->onDatePage());
    picker->reject();
    b.settle(200);
    QCOMPARE(b.time().timestamp, stored);
    QCOMPARE(b.steps(), steps);

    // 2024-03-05 14:07 local time, seconds 0.
    QTest::mouseClick(b.panel->findChild<QWidget*>(QStringLiteral("setCustomDate")), Qt::LeftButton);
    // The first picker was dismissed and may have been deleted while settling, so it is looked up
    // again and the old pointer is not reused.
    picker = b.win.root->findChild<CustomTimePicker*>();
    QVERIFY(picker);
    picker->calendar()->setSelectedDate(QDate(2024, 3, 5));
    picker->confirm();
    picker->timeEdit()->setTime(QTime(14, 7));
    picker->confirm();
    QCOMPARE(b.time().timestamp, QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::LocalTime).toSecsSinceEpoch());
    auto vm = textLikeViewModel(b.doc, b.context.ribbon);
    // Unlike the switch to the current time, a custom time does refit the height.
    QCOMPARE(b.location().state().height, vm->fitSize(b.location().state().width).height());
    b.settle(100);
    QCOMPARE(b.steps(), steps + 1);
  }

  // An emptied line-spacing field: its plus button steps from 0 in the
  // text panel, from the element's current spacing in the others.
  void lineSpacingFromAnEmptyField_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<double>("expected");
    // The button adds 0.1: from 0 that gives 0.1, and from the current 1.2 it gives 1.3.
    QTest::newRow("text: from 0") << false << 0.1;
    QTest::newRow("serial: from the current 1.2") << true << 1.3;
  }
  void lineSpacingFromAnEmptyField() {
    QFETCH(bool, serial);
    QFETCH(double, expected);
    EditRibbonBaseModel w;
    if (serial) {
      SerialRibbonModel m = makeSerialModel();
      m.x = m.y = 2;
      m.width = 30;
      m.height = 4;
      m.fontSize = 3;
      // Differs from the 1.2 set later. A panel that kept the spacing it was built with would step
      // to 0.8 and fail.
      m.lineSpacing = 0.7;
      w = ribbonTransformTool().getRibbonBaseModel(m);
    } else {
      w = panelText(QStringLiteral("two\nlines"), 0, 30, 8);
    }
    w.position = 0;
    TextPanelBench b(w, serial ? &editSerialToolWidget : &editTextToolWidget);
    auto vm = textLikeViewModel(b.doc, b.context.ribbon);
    // The spacing changes after the panel was built.
    vm->updatelineSpacing(1.2);
    b.settle();
    auto* input = b.panel->findChild<InputNumWidget*>(QStringLiteral("lineSpacing"));
    QVERIFY(input);
    auto* edit = input->findChild<QLineEdit*>();
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(edit->text().isEmpty());
    // Called directly, without a mouse click that might first take the focus from the emptied
    // field.
    input->qty()->plus();
    b.settle();
    // QCOMPARE compares doubles with a small tolerance, so the rounding in 1.2 + 0.1 does no harm.
    QCOMPARE(vm->look().lineSpacing, expected);
  }

  // A picture of the panel with the element drawn beside it, kept when a
  // folder is named (screens under a real X server).
  void panelPicture() {
    const QString dir = qEnvironmentVariable("ZANTRO_TEXT_SHOTS");
    // An unset and an empty variable are treated alike: the test is skipped and no picture is
    // written.
    if (dir.isEmpty()) QSKIP("no picture folder named");
    TextPanelBench b(panelText(QStringLiteral("ARCHED TEXT"), 0, 30, 4));
    b.chooseDirection(2);
    // Longer than the 50 ms until the arc's size is applied and the 100 ms until its step, so the
    // picture shows the final state.
    b.settle(200);
    QDir().mkpath(dir);
    QVERIFY(b.win.shot().save(dir + QStringLiteral("/text-panel-arc.png")));
    // The date/time panel of a fixed moment: its kind, custom-time button,
    // both format lists, then the style group with the font row.
    TextPanelBench t(panelTime(1, 1, false, 1700000000), &editTimeToolWidget);
    t.panel->setGeometry(20, 20, 420, 1100);
    // The panel now reaches down to 1120, so the window is made taller to hold all of it.
    t.win.root->resize(900, 1160);
    t.settle(300);
    QVERIFY(t.win.waitSettled());
    QVERIFY(t.win.shot().save(dir + QStringLiteral("/time-panel.png")));
    // The text panel with its font list open under the font button.
    TextPanelBench f(panelText(QStringLiteral("Label"), 0, 30, 4));
    f.win.root->resize(1200, 900);
    f.settle();
    auto* button = f.panel->findChild<FontSelectButton*>();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(f.win.layer->openContent(button->openedTag()));
    f.settle(200);
    QVERIFY(f.win.waitSettled());
    QVERIFY(f.win.shot().save(dir + QStringLiteral("/font-list-panel.png")));
  }

  // The direction already chosen, chosen again: no size changes, one undo
  // step 100 ms later all the same.
  void sameDirectionStillRecords_data() {
    QTest::addColumn<qint64>("dir");
    QTest::newRow("horizontal") << qint64(0);
    QTest::newRow("vertical") << qint64(1);
  }
  void sameDirectionStillRecords() {
    QFETCH(qint64, dir);
    TextPanelBench b(panelText(QStringLiteral("Label"), dir, 30, 8));
    b.settle(400);  // the view's first fits
    // Taken after the 400 ms, so a size change or step from building the panel is not mistaken for
    // an effect of the click.
    const EditRibbonLocationModel before = b.location().state();
    const int steps = b.steps();
    // Straight and vertical differ from arc here: choosing arc a second time records nothing.
    b.chooseDirection(int(dir));
    QCOMPARE(b.model().textDir, dir);
    b.settle(99);
    QCOMPARE(b.steps(), steps);
    b.settle(1);
    QCOMPARE(b.steps(), steps + 1);
    QCOMPARE(b.location().state().getRect(), before.getRect());
  }

  // The start value keeps digits only while it is typed; emptied, it shows
  // and stores 1 at once.
  void serialStartKeepsDigits() {
    TextPanelBench b(panelSerial(QStringLiteral("01")), &editSerialToolWidget);
    auto* field = b.panel->findChild<QWidget*>(QStringLiteral("startValue"));
    QVERIFY(field);
    auto* edit = field->findChild<QLineEdit*>();
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    // The cursor goes behind "01", so of the typed "a1" the letter is refused and the digit is
    // appended, giving "011".
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("a1"));
    b.settle();
    QCOMPARE(edit->text(), QStringLiteral("011"));
    QCOMPARE(b.serial().startValue, QStringLiteral("011"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    b.settle();
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QCOMPARE(b.serial().startValue, QStringLiteral("1"));
    // Both characters are refused, and Return then leaves the fallback value 1 in place.
    QTest::keyClicks(edit, QStringLiteral("x-"));
    QTest::keyClick(edit, Qt::Key_Return);
    b.settle();
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QCOMPARE(b.serial().startValue, QStringLiteral("1"));
  }

  // Keys refused by the start value's filter leave the field, its
  // selection and the stored value as they were, also when the whole text
  // is selected; the digits typed after them replace the selection.
  void serialStartRefusedKeyKeepsSelection_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "a" << "7";
    // The refused "a" leaves "7" selected, so the 1 replaces it and the result is "1". If the
    // refused key dropped the selection, the digit would be added beside the 7.
    QTest::newRow("letter then digit") << "a1" << "1";
    QTest::newRow("signs then digits") << "-.x42" << "42";
    QTest::newRow("digit then letter") << "5b" << "5";
  }
  void serialStartRefusedKeyKeepsSelection() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TextPanelBench b(panelSerial(QStringLiteral("7")), &editSerialToolWidget);
    auto* edit = b.panel->findChild<QWidget*>(QStringLiteral("startValue"))->findChild<QLineEdit*>();
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("7"));
    // The first key is sent on its own, so that text and selection can be checked before the other
    // keys arrive.
    QTest::keyClick(edit, typed[0].toLatin1());
    if (!typed[0].isDigit()) {
      QCOMPARE(edit->text(), QStringLiteral("7"));
      QCOMPARE(edit->selectedText(), QStringLiteral("7"));
    }
    // For the one-letter row nothing is left to type, and the field must still show "7".
    QTest::keyClicks(edit, typed.mid(1));
    b.settle();
    QCOMPARE(edit->text(), shown);
    QCOMPARE(b.serial().startValue, shown);
  }

  // After Enter a number field shows the value as it was stored: one
  // decimal in the text panel, every decimal in the serial-number panel,
  // clamped to the range in both.
  void typedValueShownAsStored_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");
    // In the text panel 1.26 is rounded to 1.3 in both the field and the model, and a font size of
    // 45 is cut to the upper limit and shown as "40.0". The serial row keeps 1.25, where rounding
    // to one decimal would lose a digit.
    QTest::newRow("text line spacing") << false << "lineSpacing" << "1.26" << "1.3" << 1.3;
    QTest::newRow("text font size") << false << "fontSize" << "2.37" << "2.4" << 2.4;
    QTest::newRow("text font size above 40") << false << "fontSize" << "45" << "40.0" << 40.0;
    QTest::newRow("text word spacing") << false << "wordSpacing" << "0.26" << "0.3" << 0.3;
    QTest::newRow("serial line spacing") << true << "lineSpacing" << "1.25" << "1.25" << 1.25;
  }
  void typedValueShownAsStored() {
    QFETCH(bool, serial);
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, stored);
    // Both choices hang on the same flag, so that the element and the panel built for it match.
    TextPanelBench b(serial ? panelSerial(QStringLiteral("01")) : panelText(QStringLiteral("Label"), 0, 30, 8),
                     serial ? &editSerialToolWidget : &editTextToolWidget);
    auto* number = b.panel->findChild<InputNumWidget*>(input);
    QVERIFY(number);
    auto* edit = number->findChild<QLineEdit*>();
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    b.settle();
    QCOMPARE(edit->text(), shown);
    auto vm = textLikeViewModel(b.doc, b.context.ribbon);
    const render::TextLook l = vm->look();
    // Any name other than the first two falls through to the word spacing, so a row for another
    // field needs its own branch here.
    const double now = input == QLatin1String("lineSpacing") ? l.lineSpacing
                       : input == QLatin1String("fontSize")  ? l.fontSize
                                                             : l.wordSpacing;
    QCOMPARE(now, stored);
  }

  // The switch row shows no underline or strike-through while vertical.
  void verticalHidesDecorations() {
    TextPanelBench b(panelText(QStringLiteral("中"), 1, 8, 30));
    // The switch must not exist at all while the text is vertical; a hidden one would still be
    // found.
    QVERIFY(!b.panel->findChild<QWidget*>(QStringLiteral("style:underline")));
    QVERIFY(b.panel->findChild<QWidget*>(QStringLiteral("style:bold")));
    b.chooseDirection(0);
    b.settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(b.panel->findChild<QWidget*>(QStringLiteral("style:underline")));
    // Looked up only after the direction change and the pending deletions, so the click reaches
    // the switch now in the panel and not one about to be destroyed.
    auto* bold = b.panel->findChild<QWidget*>(QStringLiteral("style:bold"));
    QTest::mouseClick(bold, Qt::LeftButton);
    QVERIFY(b.model().isBold);
  }
};

ZANTRO_TEST(TextPanelsTest)
#include "test_text_panels.moc"
