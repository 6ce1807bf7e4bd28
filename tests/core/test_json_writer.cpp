/*
 * Checks the exact text the JSON writer produces, first for single doubles through jsonNumberText,
 * then for whole values through the compact writers. Most rows pair an input with its full
 * expected text, so a change in number format, escaping or key order shows at once.
 */
#include "app/core/json_writer.h"
#include "support/test_registry.h"

#include <QTest>
#include <cmath>
#include <limits>

class JsonWriterTest : public QObject {
  Q_OBJECT

 private slots:
  // A whole double keeps ".0", which marks it as a real. Digits stay plain from 1e-6 up to below
  // 1e21; the rows outside that range take an exponent.
  void numberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 50.0 << "50.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("4.4") << 4.4 << "4.4";
    QTest::newRow("35.2 from 4.4 x 8") << 4.4 * 8 << "35.2";
    // 0.3 is a different double from this sum, so the long tail is needed to read the same value
    // back.
    QTest::newRow("sum with tail") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("negative") << -7.25 << "-7.25";
    QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992.0";
    QTest::newRow("1e20 still plain") << 1e20 << "100000000000000000000.0";
    QTest::newRow("1e21 exponent") << 1e21 << "1e+21";
    QTest::newRow("1.5e300") << 1.5e300 << "1.5e+300";
    QTest::newRow("1e-6 plain") << 0.000001 << "0.000001";
    QTest::newRow("1e-7 exponent") << 1e-7 << "1e-7";
    QTest::newRow("-1.25e-9") << -1.25e-9 << "-1.25e-9";
    QTest::newRow("smallest") << 5e-324 << "5e-324";
    // jsonNumberText names non-finite values, but the writer puts null for them, as
    // nonFiniteIsNull shows.
    QTest::newRow("nan") << std::nan("") << "NaN";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "Infinity";
  }
  void numberText() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(jsonNumberText(value)), expected);
  }

  // Every finite text reads back as the same double.
  void numberTextRoundTrips() {
    const double values[] = {0.1,  1.0 / 3, 2.0 / 3 * 1e-5,     123456.789,
                             1e22, 4.35,    29.999999999999996, 1.7976931348623157e308};
    for (const double v : values) {
      const std::string text = jsonNumberText(v);
      QCOMPARE(std::stod(text), v);
    }
  }

  void compactText_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("key order kept, no blanks") << R"({ "z": 1, "a": [ 1.0, 2.5, true, null ], "m": {"k": ""} })"
                                               << R"({"z":1,"a":[1.0,2.5,true,null],"m":{"k":""}})";
    // 18446744073709551615 is 2^64 - 1; passing through a double would lose its last digits.
    QTest::newRow("integers stay integers") << R"([90, -3, 18446744073709551615])" << "[90,-3,18446744073709551615]";
    QTest::newRow("reals keep their fraction") << "[50.0, 40.00, 1e2]" << "[50.0,40.0,100.0]";
    QTest::newRow("quote and backslash") << "[\"a\\\"b\\\\c\"]" << "[\"a\\\"b\\\\c\"]";
    QTest::newRow("control characters") << R"(["\n\t\r\b\f\u0001\u001f"])"
                                        << R"(["\n\t\r\b\f\u0001\u001f"])";
    // Escapes in the input come out as plain UTF-8, and the surrogate pair becomes one character.
    QTest::newRow("slash and non-ASCII as they are")
        << R"(["a/b", "\u53cc击", "\ud83d\ude00"])" << QString::fromUtf8("[\"a/b\",\"双击\",\"😀\"]");
    QTest::newRow("empty containers") << "[{}, []]" << "[{},[]]";
  }
  void compactText() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // ordered_json keeps "z" ahead of "a"; the library's default json type would sort the keys.
    const auto value = nlohmann::ordered_json::parse(input.toStdString());
    QCOMPARE(writeCompactJsonText(value), expected);
  }

  void nonFiniteIsNull() {
    nlohmann::ordered_json v = nlohmann::ordered_json::array({std::nan(""), -std::numeric_limits<double>::infinity()});
    QCOMPARE(QString::fromStdString(writeCompactJson(v)), QString("[null,null]"));
  }

  void appendAddsToText() {
    std::string out = "[";
    appendCompactJson(out, nlohmann::ordered_json{{"a", 1.5}});
    // The "[" already in the string stays in front, and nothing closes it.
    QCOMPARE(QString::fromStdString(out), QString(R"([{"a":1.5})"));
  }
};

ZANTRO_TEST(JsonWriterTest)
#include "test_json_writer.moc"
