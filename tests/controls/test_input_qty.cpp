#include "app/controls/input_num_widget.h"
#include "app/controls/input_qty.h"
#include "app/shell/app_timer.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace input_qty_test {
// A window holding the control under test and another field to click into.
struct QtyHost {
  QWidget window;
  QLineEdit* other = nullptr;
  explicit QtyHost(QWidget* control) {
    auto* lay = new QVBoxLayout(&window);
    lay->addWidget(control);
    other = new QLineEdit(&window);
    lay->addWidget(other);
    window.resize(300, 120);
    other->setFocus();  // the window's first focus goes here
    window.show();
    window.activateWindow();
  }
};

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

void qtyTypeInto(QLineEdit* field, const QString& text) {
  field->setFocus(Qt::MouseFocusReason);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}
}  // namespace input_qty_test
using input_qty_test::QtyHost;
using input_qty_test::QtyRecord;
using input_qty_test::qtyDecimal;
using input_qty_test::qtyTypeInto;

class InputQtyTest : public QObject {
  Q_OBJECT
 private slots:
  void plusStepsExactly() {
    QtyRecord rec;
    auto s = qtyDecimal(0.2, 0.1, 1);
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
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
    QtyRecord rec;
    auto s = qtyDecimal(1, 0.05, 1);
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
    QTest::mouseClick(qty->plusButton(), Qt::LeftButton);
    QCOMPARE(rec.changed.last(), QtyNumber(1.05));
    QCOMPARE(qty->text(), QStringLiteral("1.1"));
    // The next step starts from the shown text.
    QTest::mouseClick(qty->plusButton(), Qt::LeftButton);
    QCOMPARE(rec.changed.last(), QtyNumber(1.15));
  }

  void stepAtLimitKeepsLimitAndReports() {
    QtyRecord rec;
    auto s = qtyDecimal(99.95, 0.1, 1);
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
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
    QtyRecord rec;
    auto s = qtyDecimal(1.0, 0.1, 1);
    s.textFileCheckDecimalPlaces = true;
    s.inputFormatters = {std::make_shared<DecimalTextInputFormatter>(false)};
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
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
    QtyRecord rec;
    InputQtySettings s;
    s.initialValue = 10;
    s.maxValue = 100;
    s.outputType = OutputType::integer;
    s.inputFormatters = {std::make_shared<DigitsOnlyTextInputFormatter>()};
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    qtyTypeInto(qty->field(), QStringLiteral("500"));
    QCOMPARE(rec.changed, (QList<QtyNumber>{5, 50, 500}));
    QTest::keyClick(qty->field(), Qt::Key_Return);
    QCOMPARE(qty->text(), QStringLiteral("100"));
    QCOMPARE(rec.done.value(0), std::optional<QtyNumber>(100));
  }

  void integerRefusesPointKeyByKey() {
    QtyRecord rec;
    InputQtySettings s;
    s.initialValue = 1;
    s.outputType = OutputType::integer;
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    qtyTypeInto(qty->field(), QStringLiteral("12"));
    QTest::keyClick(qty->field(), Qt::Key_Period);
    QCOMPARE(qty->text(), QStringLiteral("12"));
    QCOMPARE(qty->field()->cursorPosition(), 2);
    QCOMPARE(rec.changed, (QList<QtyNumber>{1, 12}));
  }

  void minusOrEmptyCallsNothingThenFallsBack() {
    QtyRecord rec;
    InputQtySettings s;
    s.initialValue = 7;
    s.minValue = -10;
    s.outputType = OutputType::integer;
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    qtyTypeInto(qty->field(), QStringLiteral("-"));
    QVERIFY(rec.changed.isEmpty());
    QTest::keyClick(qty->field(), Qt::Key_Backspace);
    QVERIFY(rec.changed.isEmpty());
    QTest::keyClick(qty->field(), Qt::Key_Return);
    QCOMPARE(qty->text(), QStringLiteral("7"));
    QCOMPARE(rec.done.value(0), std::optional<QtyNumber>(7));
  }

  void tapOutsideSettlesThenFocusLossReports() {
    QtyRecord rec;
    InputQtySettings s;
    s.initialValue = 5;
    s.maxValue = 20;
    s.outputType = OutputType::integer;
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    qtyTypeInto(qty->field(), QStringLiteral("30"));
    QTest::mouseClick(host.other, Qt::LeftButton);
    QCOMPARE(rec.outside.size(), 1);
    QCOMPARE(rec.outside[0], std::optional<QtyNumber>(20));
    QVERIFY(rec.done.isEmpty());
    QTRY_COMPARE(rec.done.size(), 1);
    QCOMPARE(rec.done[0], std::optional<QtyNumber>(20));
  }

  void holdingPlusRepeatsEvery80ms() {
    AppTimer::instance().setVirtualClock(true);
    QtyRecord rec;
    InputQtySettings s;
    s.initialValue = 0;
    s.maxValue = 5;
    s.outputType = OutputType::integer;
    rec.attach(s);
    auto* qty = new InputQty(s);
    QtyHost host(qty);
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
    QVERIFY(qty->isRepeating());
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

class InputNumWigetTest : public QObject {
  Q_OBJECT
 private slots:
  void wholeModeIgnoresLettersAndPoints() {
    QList<QtyNumber> changes;
    auto* w = inputNumWiget(3, 10, 0, {}, [&](QtyNumber n) { changes << n; }, {}, 120, 1);
    QtyHost host(w);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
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
    QTest::newRow("min -5") << -5.0 << "-";
    QTest::newRow("min 0.3") << 0.3 << "";
  }
  void leadingMinusOnlyBelowZero() {
    QFETCH(double, minimum);
    QFETCH(QString, after);
    InputNumOptions o;
    o.canDecimal = true;
    auto* w = inputNumWiget(1.0, 10, minimum, {}, {}, {}, 120, 0.1, o);
    QtyHost host(w);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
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
    auto* w = inputNumWiget(
        3, 10, 0, [&](std::optional<QtyNumber> n) { finished << n; }, [&](QtyNumber n) { changes << n; }, {}, 120, 1);
    QtyHost host(w);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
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
    auto* w = inputNumWiget(9, 10, 0, {}, [&](QtyNumber n) { changes << n; }, {}, 120, 1, o);
    QtyHost host(w);
    QTest::mouseClick(w->qty()->plusButton(), Qt::LeftButton);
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
    auto* dec = dynamic_cast<const DecimalTextInputFormatter*>(s.inputFormatters.at(0).get());
    QVERIFY(dec && dec->allowNegative());
    o.canDecimal = false;
    const auto whole = inputNumSettings(1, 5, 0, {}, {}, {}, 1, o);
    QCOMPARE(whole.fixedPlaces, 0);
    QVERIFY(!whole.textFileCheckDecimalPlaces);
    QVERIFY(dynamic_cast<const DigitsOnlyTextInputFormatter*>(whole.inputFormatters.at(0).get()));
  }
};

ZANTRO_TEST(InputQtyTest)
ZANTRO_TEST(InputNumWigetTest)
#include "test_input_qty.moc"
