/*
 * Checks how a number that remembers whether it is whole or fractional is written, rounded, read
 * and compared, and how two text filters treat an edit. Table checks come in pairs: a slot ending
 * in _data fills the rows, and QTest calls the slot of the same name once per row, where QFETCH
 * reads the columns by name and type. The kind matters in the results, since 5 and 5.0 are written
 * differently. The filters receive the old and the new edit state and return what the field is to
 * hold.
 */
#include "app/controls/qty_number.h"
#include "app/controls/text_input_formatter.h"
#include "support/test_registry.h"

#include <QTest>

Q_DECLARE_METATYPE(QtyNumber)

class QtyNumberTest : public QObject {
  Q_OBJECT
 private slots:
  void textForm_data() {
    QTest::addColumn<QtyNumber>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("int") << QtyNumber(5) << "5";
    QTest::newRow("whole double") << QtyNumber(5.0) << "5.0";
    QTest::newRow("tenth") << QtyNumber(0.1) << "0.1";
    // The sum is not the double nearest to 0.3, and the text keeps the digits needed to read the
    // same double back.
    QTest::newRow("sum 0.1+0.2") << QtyNumber(0.1 + 0.2) << "0.30000000000000004";
    QTest::newRow("tiny") << QtyNumber(1.5e-7) << "1.5e-7";
    QTest::newRow("1e-7") << QtyNumber(1e-7) << "1e-7";
    QTest::newRow("1e-6") << QtyNumber(1e-6) << "0.000001";
    QTest::newRow("negative") << QtyNumber(-2.5) << "-2.5";
    QTest::newRow("large") << QtyNumber(1e21) << "1e+21";
    QTest::newRow("1e20") << QtyNumber(1e20) << "100000000000000000000.0";
  }
  void textForm() {
    QFETCH(QtyNumber, value);
    QFETCH(QString, text);
    QCOMPARE(value.toString(), text);
  }

  void countDecimalPlaces_data() {
    QTest::addColumn<QtyNumber>("value");
    QTest::addColumn<int>("places");
    QTest::newRow("0.1") << QtyNumber(0.1) << 1;
    QTest::newRow("10") << QtyNumber(10) << 0;
    QTest::newRow("10.0") << QtyNumber(10.0) << 1;
    QTest::newRow("1e-7") << QtyNumber(1e-7) << 7;
    // One digit after the point plus seven from the exponent: 0.00000015 has 8 places.
    QTest::newRow("1.5e-7") << QtyNumber(1.5e-7) << 8;
    QTest::newRow("100") << QtyNumber(100) << 0;
    QTest::newRow("100.0") << QtyNumber(100.0) << 1;
    QTest::newRow("0.05") << QtyNumber(0.05) << 2;
    QTest::newRow("1e21 has none") << QtyNumber(1e21) << 0;
  }
  void countDecimalPlaces() {
    QFETCH(QtyNumber, value);
    QFETCH(int, places);
    // The leading :: reaches the free function; inside the class the slot of the same name hides
    // it.
    QCOMPARE(::countDecimalPlaces(value), places);
  }

  void precisionArithmetic() {
    QCOMPARE(addWithPrecision(0.2, 0.1, 1), 0.3);
    QCOMPARE(redWithPrecision(0.3, 0.1, 1), 0.2);
    QCOMPARE(addWithPrecision(1.0, 0.05, 2), 1.05);
    QCOMPARE(redWithPrecision(2.37, 0, 2), 2.37);
    // Halves go away from zero.
    QCOMPARE(addWithPrecision(0.25, 0, 1), 0.3);
    QCOMPARE(addWithPrecision(-0.25, 0, 1), -0.3);
    // A negative place count does not round to thousands, which would turn 3 into 0; the sum is
    // left as it is.
    QCOMPARE(addWithPrecision(1, 2, -3), 3.0);
  }

  void fixedNotation_data() {
    QTest::addColumn<QtyNumber>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");
    // Rounding goes by the stored double, not the typed digits: 1.05 is held slightly above the
    // half and goes up, 1.15 slightly below it and goes down, so both give 1.1.
    QTest::newRow("1.05 to 1") << QtyNumber(1.05) << 1 << "1.1";
    QTest::newRow("1.15 below half") << QtyNumber(1.15) << 1 << "1.1";
    QTest::newRow("exact half up") << QtyNumber(0.5) << 0 << "1";
    QTest::newRow("exact half 2.5") << QtyNumber(2.5) << 0 << "3";
    QTest::newRow("negative half") << QtyNumber(-0.5) << 0 << "-1";
    QTest::newRow("int to one place") << QtyNumber(3) << 1 << "3.0";
    QTest::newRow("carry") << QtyNumber(9.96) << 1 << "10.0";
    QTest::newRow("0.3") << QtyNumber(0.1 + 0.2) << 1 << "0.3";
    QTest::newRow("negative small") << QtyNumber(-0.04) << 1 << "-0.0";
  }
  void fixedNotation() {
    QFETCH(QtyNumber, value);
    QFETCH(int, places);
    QFETCH(QString, text);
    QCOMPARE(value.toStringAsFixed(places), text);
  }

  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("isInt");
    QTest::addColumn<double>("value");
    QTest::newRow("int") << "12" << true << true << 12.0;
    QTest::newRow("negative int") << "-3" << true << true << -3.0;
    QTest::newRow("double") << "2.37" << true << false << 2.37;
    QTest::newRow("trailing point") << "12." << true << false << 12.0;
    QTest::newRow("leading point") << ".5" << true << false << 0.5;
    QTest::newRow("exponent") << "1e3" << true << false << 1000.0;
    QTest::newRow("blanks") << " 4 " << true << true << 4.0;
    QTest::newRow("minus alone") << "-" << false << false << 0.0;
    QTest::newRow("empty") << "" << false << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << false << 0.0;
    QTest::newRow("letters") << "1a" << false << false << 0.0;
    QTest::newRow("nan") << "NaN" << false << false << 0.0;
    // The digits exceed the qint64 maximum of 9223372036854775807, so the number is kept as a
    // double instead of being refused.
    QTest::newRow("huge int becomes double") << "99999999999999999999" << true << false << 1e20;
  }
  void parse() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(bool, isInt);
    QFETCH(double, value);
    const auto n = QtyNumber::tryParse(text);
    QCOMPARE(n.has_value(), ok);
    // A refused text leaves the optional empty, and reading through it would be undefined; the
    // last two columns of such rows are only fillers.
    if (!ok) return;
    QCOMPARE(n->isInt(), isInt);
    QCOMPARE(n->toDouble(), value);
  }

  void kindsCompareByValue() {
    QVERIFY(QtyNumber(100) <= QtyNumber(100.0));
    QVERIFY(QtyNumber(100) >= QtyNumber(100.0));
    // Order looks at the value alone, but equality also looks at the kind, so a <= b together with
    // a >= b does not imply a == b.
    QVERIFY(!(QtyNumber(100) == QtyNumber(100.0)));
    QVERIFY(QtyNumber(99.9) < QtyNumber(100));
    // Cuts towards zero; rounding down would give -3.
    QCOMPARE(QtyNumber(-2.7).toInt(), qint64(-2));
  }
};

class DecimalTextInputFormatterTest : public QObject {
  Q_OBJECT
 private slots:
  // The filter sees text that is still being typed, so unfinished forms must pass: the empty text
  // and a lone minus are accepted here although QtyNumber::tryParse refuses both.
  void acceptRefuse_data() {
    QTest::addColumn<bool>("allowNegative");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("12") << false << "12" << true;
    QTest::newRow("12.") << false << "12." << true;
    QTest::newRow(".5") << false << ".5" << true;
    QTest::newRow("empty") << false << "" << true;
    QTest::newRow("-1 refused") << false << "-1" << false;
    QTest::newRow("1.2.3 refused") << false << "1.2.3" << false;
    QTest::newRow("1a refused") << false << "1a" << false;
    // Unicode counts U+0663 as a digit, so a check by QChar::isDigit would let it through.
    QTest::newRow("arabic digit refused") << false << QString::fromUtf8("\u0663") << false;
    QTest::newRow("neg minus") << true << "-" << true;
    QTest::newRow("neg -0.5") << true << "-0.5" << true;
    QTest::newRow("neg minus inside refused") << true << "1-2" << false;
    QTest::newRow("neg double minus refused") << true << "--1" << false;
  }
  void acceptRefuse() {
    QFETCH(bool, allowNegative);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const DecimalTextInputFormatter f(allowNegative);
    // No row types 7, so getting this value back can only mean a refusal, and the comparison
    // covers the caret as well as the text.
    const TextEditingValue oldValue{QStringLiteral("7"), TextSelection::collapsed(1)};
    const TextEditingValue newValue{typed, TextSelection::collapsed(int(typed.size()))};
    const TextEditingValue out = f.formatEditUpdate(oldValue, newValue);
    QCOMPARE(out, accepted ? newValue : oldValue);
  }

  void digitsOnlyKeepsTheDigits() {
    const DigitsOnlyTextInputFormatter f;
    const TextEditingValue out = f.formatEditUpdate({QStringLiteral("1"), TextSelection::collapsed(1)},
                                                    {QStringLiteral("1a2."), TextSelection::collapsed(4)});
    QCOMPARE(out.text, QStringLiteral("12"));
    // The caret moves back with the dropped characters: from 4 behind "1a2." to 2 behind "12".
    QCOMPARE(out.selection, TextSelection::collapsed(2));
  }
};

ZANTRO_TEST(QtyNumberTest)
ZANTRO_TEST(DecimalTextInputFormatterTest)
#include "test_qty_number.moc"
