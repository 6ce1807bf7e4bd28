/*
 * Checks how response text becomes typed envelopes and how numeric return codes map to enum
 * entries. The decode tests feed literal JSON to the envelope decoders, mostly with a converter
 * for the payload, then look at the parsed fields, the text form, the log or the thrown
 * DecodeError. The code table tests need no JSON: they compare table positions, keys and lookups
 * with fixed values.
 */
#include "app/net/network_code.h"
#include "app/net/response_base.h"
#include "net_test_kit.h"
#include "support/test_registry.h"

#include <QTest>

using Json = nlohmann::ordered_json;

namespace {
// Small payload for the decoders. The expected texts below contain both its record name and its
// toString() output, so a change to either must be carried into them.
struct Item {
  static constexpr const char* kRecordName = "Item";
  qint64 id = 0;
  bool operator==(const Item&) const = default;
  QString toString() const { return QStringLiteral("Item(id: %1)").arg(id); }
  size_t hashCode() const { return std::hash<qint64>{}(id); }
};

// Both checks must come before the index: operator[] on a const JSON value requires the key to
// exist, and a missing one would be undefined behavior instead of an exception. An id given as
// text still throws, from get().
Item itemFrom(const Json& j) {
  if (!j.is_object() || !j.contains("id")) throw std::runtime_error("no id");
  return Item{j["id"].get<qint64>()};
}
}  // namespace

class ResponseDecodeTest : public QObject {
  Q_OBJECT
 private slots:
  void envelopeReadsRetMsgData() {
    // A fractional ret is cut, not rounded: 200.9 must give 200, where rounding would give 201.
    auto r = responseDecode<Item>(R"({"ret":200.9,"msg":"ok","data":{"id":3}})", itemFrom);
    QCOMPARE(r.ret, 200);
    QCOMPARE(r.msg, QStringLiteral("ok"));
    QVERIFY(r.data.has_value());
    QCOMPARE(r.data->id, 3);
    QCOMPARE(r.toString(), QStringLiteral("ResponseBase<Item>(ret: 200, msg: ok, data: Item(id: 3))"));
  }

  void nullOrMissingDataIsAbsent() {
    QVERIFY(!responseDecode(R"({"ret":200,"msg":"","data":null})").data);
    QVERIFY(!responseDecode<Item>(R"({"ret":200,"msg":""})", itemFrom).data);
    QCOMPARE(responseDecode(R"({"ret":200,"msg":"","data":null})").toString(),
             QStringLiteral("ResponseBase<dynamic>(ret: 200, msg: , data: null)"));
  }

  void scalarDataKeptAndMissingBlockLogged() {
    NetWatch watch;
    QVERIFY(*responseDecode(R"({"ret":200,"msg":"","data":"abc"})").data == Json("abc"));
    QVERIFY(watch.logs.isEmpty());
    // An object decoded without a converter is still returned, but leaves a notice in the log. The
    // token value in the payload proves that the notice does not carry the payload itself.
    auto r = responseDecode(R"({"ret":200,"msg":"","data":{"accessToken":"TOK","n":1}})");
    QVERIFY((*r.data)["n"] == 1);
    QVERIFY(watch.logged(QStringLiteral("!! 缺了block.  解析的data 是 map/list 类型 ")));
    QVERIFY(!watch.logged(QStringLiteral("TOK")));
  }

  void badEnvelopesThrow_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no msg") << R"({"ret":200,"data":null})";
    QTest::newRow("msg not text") << R"({"ret":200,"msg":5})";
    QTest::newRow("no ret") << R"({"msg":""})";
    QTest::newRow("ret as text") << R"({"ret":"200","msg":""})";
    QTest::newRow("not JSON") << "<html>";
    QTest::newRow("array") << "[1]";
    QTest::newRow("empty") << "";
  }
  void badEnvelopesThrow() {
    QFETCH(QString, text);
    // The single decoder accepts null or missing data, so a throw here can come only from the
    // envelope. The list decoder would refuse the null data of the "no msg" row anyway.
    QVERIFY_THROWS_EXCEPTION(netenv::DecodeError, responseDecode(text));
    QVERIFY_THROWS_EXCEPTION(netenv::DecodeError, responseListDecode<Item>(text, itemFrom));
    QVERIFY_THROWS_EXCEPTION(netenv::DecodeError, responseRowDataDecode<Item>(text, itemFrom));
  }

  void listDecodeKeepsOrder() {
    // The ids are out of order on purpose of the check: sorting would put 1 first, while the text
    // order keeps 2 there.
    auto r = responseListDecode<Item>(R"({"ret":200,"msg":"","data":[{"id":2},{"id":1},{"id":9}]})", itemFrom);
    QCOMPARE(r.data->size(), 3);
    QCOMPARE(r.data->at(0).id, 2);
    QCOMPARE(r.data->at(2).id, 9);
    // A list has no absent form: an object and even null are refused, though the single decoder
    // turns null into an empty optional.
    QVERIFY_THROWS_EXCEPTION(netenv::DecodeError,
                             responseListDecode<Item>(R"({"ret":200,"msg":"","data":{}})", itemFrom));
    QVERIFY_THROWS_EXCEPTION(netenv::DecodeError,
                             responseListDecode<Item>(R"({"ret":200,"msg":"","data":null})", itemFrom));
  }

  void rowDataDecode() {
    auto r = responseRowDataDecode<Item>(
        R"({"ret":200,"msg":"","data":{"total":81.7,"pageCount":3,"rows":[{"id":5},{"id":6}]}})", itemFrom);
    QCOMPARE(r.data->total, 81);
    QCOMPARE(r.data->pageCount, 3);
    QCOMPARE(r.data->rows.size(), 2);
    QCOMPARE(r.data->toString(),
             QStringLiteral("RowDataModel<List<Item>>(total: 81, pageCount: 3, rows: [Item(id: 5), Item(id: 6)])"));
    // Unlike the two counts, rows has no fallback, so a page without it is refused.
    QVERIFY_THROWS_EXCEPTION(
        netenv::DecodeError,
        responseRowDataDecode<Item>(R"({"ret":200,"msg":"","data":{"total":1,"pageCount":1}})", itemFrom));
    QVERIFY_THROWS_EXCEPTION(
        netenv::DecodeError,
        responseRowDataDecode<Item>(R"({"ret":200,"msg":"","data":{"total":"1","pageCount":1,"rows":[]}})", itemFrom));
  }

  // A page without a count keeps its rows; a count given in the wrong kind
  // still refuses the page.
  void rowDataMissingCounts_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("pageCount");
    QTest::addColumn<int>("rows");
    // A missing or null pageCount becomes 1 as soon as there are rows. A missing total becomes the
    // number of rows received, so three rows without a total give 3.
    QTest::newRow("no pageCount") << R"({"total":7,"rows":[{"id":1},{"id":2}]})" << qint64(7) << qint64(1) << 2;
    QTest::newRow("null pageCount") << R"({"total":7,"pageCount":null,"rows":[{"id":1}]})" << qint64(7) << qint64(1)
                                    << 1;
    QTest::newRow("no total") << R"({"pageCount":4,"rows":[{"id":1},{"id":2},{"id":3}]})" << qint64(3) << qint64(4)
                              << 3;
    QTest::newRow("no counts") << R"({"rows":[{"id":1},{"id":2}]})" << qint64(2) << qint64(1) << 2;
    // With no rows the page count falls back to 0, not 1.
    QTest::newRow("no counts, no rows") << R"({"rows":[]})" << qint64(0) << qint64(0) << 0;
  }
  void rowDataMissingCounts() {
    QFETCH(QString, data);
    QFETCH(qint64, total);
    QFETCH(qint64, pageCount);
    QFETCH(int, rows);
    // Each data row holds only the inner object; the literal leaves the envelope open and the
    // appended brace closes it.
    const auto r =
        responseRowDataDecode<Item>(QStringLiteral(R"({"ret":200,"msg":"","data":)") + data + u'}', itemFrom);
    QCOMPARE(r.data->total, total);
    QCOMPARE(r.data->pageCount, pageCount);
    QCOMPARE(r.data->rows.size(), rows);
    QVERIFY_THROWS_EXCEPTION(
        netenv::DecodeError,
        responseRowDataDecode<Item>(R"({"ret":200,"msg":"","data":{"total":1,"pageCount":"1","rows":[]}})", itemFrom));
  }

  void nullableEnvelopeSkipsConverterOnMissingData() {
    int calls = 0;
    // The counter is captured by reference, so it has to outlive the converter. It tells a skipped
    // call apart from one whose result was dropped.
    NetConverter<Item> counting = [&calls](const Json& j) {
      ++calls;
      return itemFrom(j);
    };
    auto r = responseNullDecode<Item>(R"({"ret":200,"msg":""})", counting);
    QVERIFY(!r.data);
    QCOMPARE(calls, 0);
    QCOMPARE(r.toString(), QStringLiteral("ResponseBaseNull<Item>(ret: 200, msg: , data: null)"));
  }

  void equalityIsDeep() {
    // The nesting matters: the text decoded into c differs only in the innermost number, 3 instead
    // of 2, so a comparison that stopped at the outer level would call them equal.
    const QString text = R"({"ret":200,"msg":"","data":{"a":[1,{"b":2}]}})";
    auto a = responseDecode(text, NetConverter<Json>([](const Json& j) { return j; }));
    auto b = responseDecode(text, NetConverter<Json>([](const Json& j) { return j; }));
    QVERIFY(a == b);
    // Equal values must hash alike. The reverse is not checked for c, since different values may
    // share a hash.
    QCOMPARE(a.hashCode(), b.hashCode());
    // An untyped data value shows as compact JSON.
    QCOMPARE(a.toString(), QStringLiteral(R"(ResponseBase<dynamic>(ret: 200, msg: , data: {"a":[1,{"b":2}]}))"));
    auto c = responseDecode(R"({"ret":200,"msg":"","data":{"a":[1,{"b":3}]}})",
                            NetConverter<Json>([](const Json& j) { return j; }));
    QVERIFY(!(a == c));
  }
};

class NetworkCodeTest : public QObject {
  Q_OBJECT
 private slots:
  void tableOrderAndKeys() {
    QCOMPARE(NetworkCodes::kTable.size(), size_t(23));
    // Each entry must sit at the index equal to its enum value, so a new code needs the same place
    // in both the enum and the table.
    for (size_t i = 0; i < NetworkCodes::kTable.size(); ++i)
      QCOMPARE(static_cast<size_t>(NetworkCodes::kTable[i].code), i);
    QCOMPARE(NetworkCodes::ret(NetworkCode::tokenError_4002), 4002);
    QCOMPARE(NetworkCodes::messageKey(NetworkCode::success), QStringLiteral("成功"));
    QCOMPARE(NetworkCodes::messageKey(NetworkCode::errorCode_4003), QStringLiteral("NetworkCode4003"));
    QCOMPARE(NetworkCodes::toString(NetworkCode::errorCode_2018), QStringLiteral("NetworkCode.errorCode_2018"));
  }

  void fromCode_data() {
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("position");
    // The second column is the enum value, which is also the table index; with 23 entries, 4004 at
    // 22 is the last.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("6") << 6 << 1;
    QTest::newRow("200") << 200 << 2;
    QTest::newRow("2009") << 2009 << 12;
    QTest::newRow("2020") << 2020 << 17;
    QTest::newRow("4004") << 4004 << 22;
  }
  void fromCode() {
    QFETCH(int, ret);
    QFETCH(int, position);
    QCOMPARE(static_cast<int>(NetworkCodes::fromCode(ret)), position);
  }

  // 2010 lies between the known codes 2009 and 2020, so a plain range check would wrongly accept
  // it.
  void unknownCodeFails() { QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NetworkCodes::fromCode(2010)); }
};

ZANTRO_TEST(ResponseDecodeTest)
ZANTRO_TEST(NetworkCodeTest)
#include "test_response_base.moc"
