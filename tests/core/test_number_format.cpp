/*
 * Pins down how numbers become text or rounded values, mostly at points where binary storage and
 * rounding rules give surprising results. Each data table feeds the test of the same name, which
 * makes one call per row and compares the result. Ties go away from zero throughout, unlike the
 * usual printf() rounding to even.
 */
#include "app/core/number_format.h"
#include "support/test_registry.h"

#include <QTest>
#include <cmath>

class NumberFormatTest : public QObject {
  Q_OBJECT

 private slots:
  void stringToIntOrDouble_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 50.0 << "50";
    // Wholeness is judged before rounding: 50.04 rounds to 50.0 but keeps its decimal, while an
    // exact 50.0 prints as 50.
    QTest::newRow("just above whole") << 50.04 << "50.0";
    QTest::newRow("rounds up into next unit") << 12.96 << "13.0";
    // 0.25 has an exact binary form, so this is a real tie; rounding to even would give 0.2.
    QTest::newRow("exact tie away from zero") << 0.25 << "0.3";
    QTest::newRow("one decimal") << 12.3 << "12.3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative whole") << -7.0 << "-7";
    QTest::newRow("negative tie") << -0.25 << "-0.3";
    // Too large for a 32-bit integer, and it must not switch to exponent form.
    QTest::newRow("large whole") << 1e16 << "10000000000000000";
    QTest::newRow("carry through nines") << 99.96 << "100.0";
  }
  void stringToIntOrDouble() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(doubleExtension::stringToIntOrDouble(x), text);
  }

  void toFixed_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // 12.345 is stored just above the tie, 1.005 just below it.
    QTest::newRow("stored above tie") << 12.345 << 12.35;
    QTest::newRow("stored below tie") << 1.005 << 1.0;
    QTest::newRow("exact tie") << 0.125 << 0.13;
    QTest::newRow("negative exact tie") << -0.125 << -0.13;
    QTest::newRow("already two decimals") << 3.14 << 3.14;
    QTest::newRow("kilobytes") << 1536.0 / 1024 << 1.5;
  }
  void toFixed() {
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(doubleExtension::toFixed(x), expected);
  }

  void measurementFix_data() {
    QTest::addColumn<double>("mm");
    QTest::addColumn<bool>("isInch");
    QTest::addColumn<QString>("text");
    QTest::newRow("one inch") << 25.4 << true << "1";
    // 30 / 25.4 is about 1.18, which one decimal turns into 1.2. The row above divides to exactly
    // 1 and so drops its decimal.
    QTest::newRow("30 mm in inches") << 30.0 << true << "1.2";
    QTest::newRow("millimetres") << 30.0 << false << "30";
    QTest::newRow("fraction of a millimetre") << 12.34 << false << "12.3";
  }
  void measurementFix() {
    QFETCH(double, mm);
    QFETCH(bool, isInch);
    QFETCH(QString, text);
    QCOMPARE(doubleExtension::measurementFix(mm, isInch), text);
  }

  void formatFixedEdges_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("no decimals tie") << 2.5 << 0 << "3";
    QTest::newRow("smallest subnormal") << 4.9406564584124654e-324 << 3 << "0.000";
    // Twenty digits reach past the short form and show the stored binary value, which lies
    // slightly above 0.1.
    QTest::newRow("many decimals") << 0.1 << 20 << "0.10000000000000000555";
    // No tie is possible for an integer: the C library's exact digits serve.
    QTest::newRow("huge") << 1e300 << 1 << QString::asprintf("%.1f", 1e300);
    QTest::newRow("nan") << std::nan("") << 1 << "NaN";
    // The number of decimals has no effect on infinity or NaN, but the sign of infinity is kept.
    QTest::newRow("infinity") << -double(INFINITY) << 1 << "-Infinity";
  }
  void formatFixedEdges() {
    QFETCH(double, x);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    const QString got = formatFixed(x, decimals);
    QCOMPARE(got, text);
  }
};

ZANTRO_TEST(NumberFormatTest)
#include "test_number_format.moc"
