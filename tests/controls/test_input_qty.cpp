/*
 * Drives a number field with plus and minus buttons through mouse and key events, then checks
 * which numbers its callbacks report and what text it shows. QtyRig puts a QtyRecord's callbacks
 * into the settings before building the control, so a test clicks or types and compares the
 * recorded lists with the field. Typing and finishing differ: an accepted key reports the number
 * as typed, while Return or leaving the field rounds it, clamps it or falls back. The later tests
 * reach the same control through inputNumWidget and inputNumSettings. Typing tests need an active
 * window first; the hold test runs on AppTimer's virtual clock.
 */
#include "app/controls/input_num_widget.h"
#include "app/controls/input_qty.h"
#include "app/core/app_timer.h"
#include "support/field_host.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace input_qty_test {
using QtyHost = ztest::FieldHost;

// Keeps one list per callback, so a test can check both the values and how often each callback
// ran. The lambdas hold this record's address, so it must stay in place and outlive the control
// they are given to.
struct QtyRecord {
  QList<QtyNumber> changed, up, down;
  QList<std::optional<QtyNumber>> done, outside;
  void attach(InputQtySettings& s) {
    s.onValueChanged = [this](QtyNumber n) { changed << n; };
    s.onQtyUpChanged = [this](QtyNumber n) { up << n; };
    s.onQtyDownChanged = [this](QtyNumber n) { down << n; };
    s.onInputDone = [this](std::optional<QtyNumber> n) { done << n; };
    s.onTapOutsideDone = [this](std::optional<QtyNumber> n) { outside << n; };
  }
};

// The control under test in its window, its callbacks recorded.
struct QtyRig {
  // Declared first and so destroyed last: callbacks that run while the host goes still find their
  // lists.
  QtyRecord rec;
  InputQty* qty;
  std::unique_ptr<QtyHost> host;
  // Takes the settings by value, so the callbacks go into the rig's own copy. They have to be
  // attached before the control is built from that copy.
  explicit QtyRig(InputQtySettings s) {
    rec.attach(s);
    qty = new InputQty(s);
    host = std::make_unique<QtyHost>(qty);
  }
  // Waits for the window to take the keyboard.
  bool shown() { return QTest::qWaitForWindowActive(&host->window, ::ztest::kWaitMs); }
};

InputQtySettings qtyWhole(QtyNumber initial, QtyNumber min = 0, QtyNumber max = 100) {
  InputQtySettings s;
  s.initialValue = initial;
  s.minValue = min;
  s.maxValue = max;
  s.outputType = OutputType::integer;
  return s;
}

InputQtySettings qtyDecimal(QtyNumber initial, QtyNumber step, int fixedPlaces) {
  InputQtySettings s;
  s.initialValue = initial;
  s.step = step;
  s.fixedPlaces = fixedPlaces;
  s.maxValue = 100;
  s.minValue = 0;
  s.outputType = OutputType::double_;
  s.qtyDecoration.qtyStyle = QtyStyle::btnOnRight;
  return s;
}

// Replaces the text key by key. Emptying the field first reports nothing, so typing 500 records
// exactly 5, 50 and 500.
void qtyTypeInto(QLineEdit* field, const QString& text) {
  field->setFocus(Qt::MouseFocusReason);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}
}  // namespace input_qty_test
using input_qty_test::qtyDecimal;
using input_qty_test::QtyHost;
using input_qty_test::QtyRecord;
using input_qty_test::QtyRig;
using input_qty_test::qtyTypeInto;
using input_qty_test::qtyWhole;

class InputQtyTest : public QObject {
  Q_OBJECT
 private slots:
  // As plain doubles 0.2 + 0.1 gives 0.30000000000000004; the step has to report and show 0.3.
  void plusStepsExactly() {
    auto s = qtyDecimal(0.2, 0.1, 1);
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QCOMPARE(qty->text(), QStringLiteral("0.2"));
    QTest::mouseClick(qty->plusButton(), Qt::LeftButton);
    QCOMPARE(rec.changed.size(), 1);
    QCOMPARE(rec.changed[0], QtyNumber(0.3));
    QCOMPARE(rec.up, rec.changed);
    QCOMPARE(qty->text(), QStringLiteral("0.3"));
    QTest::mouseClick(qty->minusButton(), Qt::LeftButton);
    QCOMPARE(rec.changed.last(), QtyNumber(0.2));
    QCOMPARE(rec.down.size(), 1);
  }

  void plusShowsFixedPlacesButReportsExact() {
    auto s = qtyDecimal(1, 0.05, 1);
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QTest::mouseClick(qty->plusButton(), Qt::LeftButton);
    QCOMPARE(rec.changed.last(), QtyNumber(1.05));
    // 1.05 rounds up to 1.1 for display at one place, while the callback got the full 1.05.
    QCOMPARE(qty->text(), QStringLiteral("1.1"));
    // The next step starts from the shown text.
    QTest::mouseClick(qty->plusButton(), Qt::LeftButton);
    // 1.1 + 0.05 gives 1.15; counting on from the reported 1.05 would give 1.10.
    QCOMPARE(rec.changed.last(), QtyNumber(1.15));
  }

  void stepAtLimitKeepsLimitAndReports() {
    auto s = qtyDecimal(99.95, 0.1, 1);
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QVERIFY(qty->plusButton()->hasAction());
    QTest::mouseClick(qty->plusButton(), Qt::LeftButton);
    QCOMPARE(rec.changed.last(), QtyNumber(100.0));
    QCOMPARE(rec.up.last(), QtyNumber(100.0));
    QVERIFY(!qty->plusButton()->hasAction());
    // A disabled button ignores taps.
    QTest::mouseClick(qty->plusButton(), Qt::LeftButton);
    QCOMPARE(rec.changed.size(), 1);
    // The step itself still clamps and reports at the limit.
    qty->plus();
    QCOMPARE(rec.changed.size(), 2);
    QCOMPARE(rec.up.last(), QtyNumber(100.0));
  }

  void finishRoundsTypedDecimals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("reported");
    QTest::newRow("2.37") << "2.37" << "2.4" << 2.4;
    QTest::newRow("3") << "3" << "3.0" << 3.0;
    QTest::newRow("0.05 rounds up") << "0.05" << "0.1" << 0.1;
  }
  void finishRoundsTypedDecimals() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, reported);
    auto s = qtyDecimal(1.0, 0.1, 1);
    s.textFileCheckDecimalPlaces = true;
    s.inputFormatters = {std::make_shared<DecimalTextInputFormatter>(false)};
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QVERIFY(rig.shown());
    qtyTypeInto(qty->field(), typed);
    QTest::keyClick(qty->field(), Qt::Key_Return);
    QCOMPARE(qty->text(), shown);
    QVERIFY(!rec.done.isEmpty());
    QCOMPARE(rec.done[0]->toDouble(), reported);
    QVERIFY(!rec.done[0]->isInt());
    // Enter reports once at once and once more when the focus has left.
    QTRY_COMPARE(rec.done.size(), 2);
    QCOMPARE(rec.done[1]->toDouble(), reported);
  }

  void typingAboveMaximumClampsAtTheEnd() {
    InputQtySettings s = qtyWhole(10);
    s.inputFormatters = {std::make_shared<DigitsOnlyTextInputFormatter>()};
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QVERIFY(rig.shown());
    qtyTypeInto(qty->field(), QStringLiteral("500"));
    // Values over the maximum of 100 do reach onValueChanged during typing; the end of input
    // brings them into range.
    QCOMPARE(rec.changed, (QList<QtyNumber>{5, 50, 500}));
    QTest::keyClick(qty->field(), Qt::Key_Return);
    QCOMPARE(qty->text(), QStringLiteral("100"));
    QCOMPARE(rec.done.value(0), std::optional<QtyNumber>(100));
  }

  void integerRefusesPointKeyByKey() {
    // No input formatter is set here, so refusing the point does not depend on the caller
    // supplying one.
    InputQtySettings s = qtyWhole(1);
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QVERIFY(rig.shown());
    qtyTypeInto(qty->field(), QStringLiteral("12"));
    QTest::keyClick(qty->field(), Qt::Key_Period);
    QCOMPARE(qty->text(), QStringLiteral("12"));
    QCOMPARE(qty->field()->cursorPosition(), 2);
    // The refused point adds no report. The 1 is reported although it equals the initial value, as
    // the field was emptied before.
    QCOMPARE(rec.changed, (QList<QtyNumber>{1, 12}));
  }

  void minusOrEmptyCallsNothingThenFallsBack() {
    // A minimum of -10 allows negative numbers, but a minus on its own is not yet a number to
    // report.
    InputQtySettings s = qtyWhole(7, -10);
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QVERIFY(rig.shown());
    qtyTypeInto(qty->field(), QStringLiteral("-"));
    QVERIFY(rec.changed.isEmpty());
    QTest::keyClick(qty->field(), Qt::Key_Backspace);
    QVERIFY(rec.changed.isEmpty());
    QTest::keyClick(qty->field(), Qt::Key_Return);
    // Nothing was left to parse, so finishing restores the initial 7 and reports that rather than
    // an empty optional.
    QCOMPARE(qty->text(), QStringLiteral("7"));
    QCOMPARE(rec.done.value(0), std::optional<QtyNumber>(7));
  }

  void tapOutsideSettlesThenFocusLossReports() {
    InputQtySettings s = qtyWhole(5, 0, 20);
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QVERIFY(rig.shown());
    qtyTypeInto(qty->field(), QStringLiteral("30"));
    QTest::mouseClick(rig.host->other, Qt::LeftButton);
    QCOMPARE(rec.outside.size(), 1);
    QCOMPARE(rec.outside[0], std::optional<QtyNumber>(20));
    // The focus-loss report arrives through the event loop, so it is still absent straight after
    // the click. QTRY_COMPARE below runs the loop until it lands, carrying the 20 that 30 was
    // clamped to.
    QVERIFY(rec.done.isEmpty());
    QTRY_COMPARE(rec.done.size(), 1);
    QCOMPARE(rec.done[0], std::optional<QtyNumber>(20));
  }

  void holdingPlusRepeatsEvery80ms() {
    // Set before the press so that the hold is timed by advance() rather than by real time. The
    // clock belongs to the shared AppTimer, so the end of the test switches it back.
    AppTimer::instance().setVirtualClock(true);
    InputQtySettings s = qtyWhole(0, 0, 5);
    QtyRig rig(s);
    auto& rec = rig.rec;
    InputQty* qty = rig.qty;
    QTest::mousePress(qty->plusButton(), Qt::LeftButton);
    // Nothing before the long press is recognised, then one step at once
    // and one every 80 ms; past the maximum it keeps reporting the maximum.
    AppTimer::instance().advance(BuildBtn::kLongPressMs - 1);
    QVERIFY(rec.changed.isEmpty());
    AppTimer::instance().advance(1);
    QCOMPARE(rec.changed, QList<QtyNumber>{1});
    AppTimer::instance().advance(79);
    QCOMPARE(rec.changed.size(), 1);
    AppTimer::instance().advance(1);
    QCOMPARE(rec.changed.size(), 2);
    // Six more repeats: 3, 4 and 5, then 5 three times over, which with the earlier 1 and 2 makes
    // eight reports.
    AppTimer::instance().advance(80 * 6);
    QCOMPARE(rec.changed, (QList<QtyNumber>{1, 2, 3, 4, 5, 5, 5, 5}));
    QCOMPARE(rec.up, rec.changed);
    QTest::mouseRelease(qty->plusButton(), Qt::LeftButton);
    QVERIFY(!qty->isRepeating());
    AppTimer::instance().advance(400);
    QCOMPARE(rec.changed.size(), 8);
    // A long press ends without a tap step.
    QCOMPARE(qty->text(), QStringLiteral("5"));
    // A repeat on a disabled button does nothing; removing the control mid-repeat is safe.
    QTest::mousePress(qty->plusButton(), Qt::LeftButton);
    AppTimer::instance().advance(BuildBtn::kLongPressMs + 160);
    QCOMPARE(rec.changed.size(), 8);
    // The hold itself still counts as repeating at the maximum; it just no longer steps.
    QVERIFY(qty->isRepeating());
    // rig.qty dangles from here on, so nothing after this may use it. The clock then runs on by
    // 400 ms to give a leftover repeat the chance to fire.
    delete qty;
    AppTimer::instance().advance(400);
    AppTimer::instance().setVirtualClock(false);
  }

  void enumerationTexts() {
    QCOMPARE(toString(QtyStyle::btnOnRight), QStringLiteral("QtyStyle.btnOnRight"));
    QCOMPARE(toString(BorderShapeBtn::arrow), QStringLiteral("BorderShapeBtn.arrow"));
    QCOMPARE(toString(OutputType::double_), QStringLiteral("_OutputType.double"));
    const auto plusRight = setupBorderRadiusDefault(true, QtyStyle::btnOnRight);
    QVERIFY(plusRight.topRight > 0 && plusRight.topLeft == 0 && plusRight.bottomRight == 0);
    const auto minusLeft = setupBorderRadiusDefault(false, QtyStyle::btnOnLeft);
    QVERIFY(minusLeft.bottomLeft > 0 && minusLeft.topLeft == 0);
  }
};

// Covers the inputNumWidget wrapper. Its numbers go in as initial, maximum, minimum, with the
// bounds the other way round from qtyWhole; then come the finish and change callbacks, where {}
// leaves one out.
class InputNumWidgetTest : public QObject {
  Q_OBJECT
 private slots:
  void wholeModeIgnoresLettersAndPoints() {
    QList<QtyNumber> changes;
    auto* w = inputNumWidget(
        3, 10, 0, {}, [&](QtyNumber n) { changes << n; }, {}, 120, 1);
    QtyHost host(w);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    auto* field = w->qty()->field();
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("a."));
    QCOMPARE(field->text(), QStringLiteral("3"));
    QVERIFY(changes.isEmpty());
  }

  void leadingMinusOnlyBelowZero_data() {
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QString>("after");
    // Below zero the minus may start a number and stays; with a minimum of 0.3 no negative value
    // could be valid, so the key is refused.
    QTest::newRow("min -5") << -5.0 << "-";
    QTest::newRow("min 0.3") << 0.3 << "";
  }
  void leadingMinusOnlyBelowZero() {
    QFETCH(double, minimum);
    QFETCH(QString, after);
    InputNumOptions o;
    o.canDecimal = true;
    auto* w = inputNumWidget(1.0, 10, minimum, {}, {}, {}, 120, 0.1, o);
    QtyHost host(w);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    auto* field = w->qty()->field();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Minus);
    QCOMPARE(field->text(), after);
  }

  void finishReportsMaximum() {
    QList<QtyNumber> changes;
    QList<std::optional<QtyNumber>> finished;
    auto* w = inputNumWidget(
        3, 10, 0, [&](std::optional<QtyNumber> n) { finished << n; }, [&](QtyNumber n) { changes << n; }, {}, 120, 1);
    QtyHost host(w);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    qtyTypeInto(w->qty()->field(), QStringLiteral("42"));
    QCOMPARE(changes.last(), QtyNumber(42));
    QTest::keyClick(w->qty()->field(), Qt::Key_Return);
    QCOMPARE(w->qty()->text(), QStringLiteral("10"));
    QCOMPARE(finished.value(0), std::optional<QtyNumber>(10));
  }

  void plusAtMaximumStillReports() {
    QList<QtyNumber> changes, ups;
    InputNumOptions o;
    o.onQtyUpChanged = [&](QtyNumber n) { ups << n; };
    auto* w = inputNumWidget(
        9, 10, 0, {}, [&](QtyNumber n) { changes << n; }, {}, 120, 1, o);
    QtyHost host(w);
    QTest::mouseClick(w->qty()->plusButton(), Qt::LeftButton);
    // The click went from 9 to 10 and so reached the maximum; calling plus() directly bypasses the
    // button and reports 10 again.
    w->qty()->plus();
    QCOMPARE(changes, (QList<QtyNumber>{10, 10}));
    QCOMPARE(ups, changes);
    QCOMPARE(w->qty()->text(), QStringLiteral("10"));
  }

  void settingsForDecimalMode() {
    InputNumOptions o;
    o.canDecimal = true;
    o.textFileCheckDecimalPlaces = true;
    const auto s = inputNumSettings(1.0, 5, -1, {}, {}, {}, 0.1, o);
    QCOMPARE(s.fixedPlaces, 1);
    QVERIFY(s.outputType == OutputType::double_);
    QVERIFY(s.textFileCheckDecimalPlaces);
    QVERIFY(s.qtyDecoration.qtyStyle == QtyStyle::btnOnRight);
    // The pointer is borrowed from the shared_ptr in s. The cast gives null for another formatter
    // type, which the check below catches before asking for allowNegative, expected here with a
    // minimum of -1.
    auto* dec = dynamic_cast<const DecimalTextInputFormatter*>(s.inputFormatters.at(0).get());
    QVERIFY(dec && dec->allowNegative());
    // Only canDecimal changes in o: it still asks for the decimal places check, and whole mode has
    // to drop that.
    o.canDecimal = false;
    const auto whole = inputNumSettings(1, 5, 0, {}, {}, {}, 1, o);
    QCOMPARE(whole.fixedPlaces, 0);
    QVERIFY(!whole.textFileCheckDecimalPlaces);
    QVERIFY(dynamic_cast<const DigitsOnlyTextInputFormatter*>(whole.inputFormatters.at(0).get()));
  }
};

ZANTRO_TEST(InputQtyTest)
ZANTRO_TEST(InputNumWidgetTest)
#include "test_input_qty.moc"
