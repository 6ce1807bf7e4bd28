#include "app/core/json_reader.h"
#include "app/core/json_writer.h"
#include "support/test_registry.h"

#include <QTest>

#include <string>

namespace {
std::string jrNested(int levels, const char* open, const char* close, const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  text += inner;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}
}  // namespace

class JsonReaderTest : public QObject {
  Q_OBJECT

 private slots:
  // Read and written back, a text keeps its key order; a repeated key keeps
  // its first place and takes its last value, in small and in large objects.
  void keepsOrder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("order") << R"({"b":1,"a":{"z":[1,2.5,"x"],"y":null},"c":true})"
                           << R"({"b":1,"a":{"z":[1,2.5,"x"],"y":null},"c":true})";
    QTest::newRow("repeated key") << R"({"k":1,"j":2,"k":3})"
                                  << R"({"k":3,"j":2})";
    QString many = "{";
    QString manyOut = "{";
    for (int i = 0; i < 40; ++i) {
      many += QStringLiteral("\"k%1\":%1,").arg(39 - i);
      manyOut += QStringLiteral("\"k%1\":%2,").arg(39 - i).arg(i == 5 ? 100 : 39 - i);
    }
    // Repeats of an early key after the object has grown large.
    many += "\"k34\":100}";
    manyOut.chop(1);
    manyOut += "}";
    QTest::newRow("repeated key in a large object") << many << manyOut;
    QTest::newRow("scalar") << "-12" << "-12";
    QTest::newRow("empty containers") << R"({"a":{},"b":[]})"
                                      << R"({"a":{},"b":[]})";
  }
  void keepsOrder() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    const auto value = readJson(text.toStdString()).value();
    QCOMPARE(writeCompactJsonText(value), written);
    // Lookups still work on what the reader built.
    if (value.is_object() && value.contains("k34")) QCOMPARE(value.at("k34").get<int>(), 100);
  }

  void refusesWhatIsNotJson_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("cut") << R"({"a":[1,2)";
    QTest::newRow("trailing text") << R"({"a":1} x)";
    QTest::newRow("bare word") << "hello";
  }
  void refusesWhatIsNotJson() {
    QFETCH(QString, text);
    const JsonRead read = readJson(text.toStdString());
    QVERIFY(!read);
    QCOMPARE(read.kind(), JsonFailure::notJson);
    // The parser's own sentence, as the exception it replaces gave it.
    const QString why = failureText(read.failure());
    QVERIFY2(why.startsWith("[json.exception.parse_error.101] parse error at line 1, column "), qPrintable(why));
    QVERIFY(readJsonOrDiscarded(text.toStdString()).is_discarded());
  }

  void depthLimit_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("at the limit, arrays") << kJsonMaxDepth << true;
    QTest::newRow("one past the limit") << kJsonMaxDepth + 1 << false;
    QTest::newRow("10000 levels") << 10000 << false;
    QTest::newRow("a million levels") << 1000000 << false;
  }
  void depthLimit() {
    QFETCH(int, levels);
    QFETCH(bool, accepted);
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"x\":", "}"}}) {
      const std::string text = jrNested(levels, open, close);
      const JsonRead read = readJson(text);
      if (accepted) {
        QVERIFY(read);
        QCOMPARE(writeCompactJson(*read), text);
      } else {
        QVERIFY(!read);
        QCOMPARE(read.kind(), JsonFailure::tooDeep);
        QCOMPARE(failureText(read.failure()), QStringLiteral("JSON text nested deeper than 512 levels"));
        QVERIFY(readJsonOrDiscarded(text).is_discarded());
      }
    }
  }

  // A value built in the program deeper than any text the reader takes is
  // a bug: the writer refuses it instead of overflowing the stack.
  void writerRefusesTooDeepValues() {
    nlohmann::ordered_json root = nlohmann::ordered_json::array();
    nlohmann::ordered_json* at = &root;
    for (int i = 1; i < 20000; ++i) {
      at->push_back(nlohmann::ordered_json::array());
      at = &at->back();
    }
    QVERIFY_THROWS_EXCEPTION(std::logic_error, writeCompactJson(root));
  }
};

ZANTRO_TEST(JsonReaderTest)
#include "test_json_reader.moc"
