/*
 * Runs the catalog, share, material, font and spreadsheet calls of the network service against a
 * loopback HTTP double, checking the exact request sent and the value or failure read back. A
 * table of rows pairs each expected request with a canned reply, a call and a part of the expected
 * result; the table is replayed under good, failing, cancelled and count-less replies. Results of
 * different types are flattened to JSON so that one loop can compare them. A second test class
 * covers spreadsheet parsing, uploads and downloads with temporary folders. Downloads depend on
 * the application settings instance, which the tests that change it set back to defaults.
 */
#include "app/core/app_settings.h"
#include "app/net/cancel_token.h"
#include "app/net/font_requests.h"
#include "app/net/net_service.h"
#include "app/net/net_service_account.h"
#include "app/net/net_service_catalog.h"
#include "app/net/net_service_frames.h"
#include "app/net/net_service_material.h"
#include "net_test_kit.h"
#include "support/cloud_double.h"
#include "support/layer_kinds.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

namespace {
// Every key of `part` is in `whole` with a matching value (arrays element by
// element, objects recursively).
bool catalogSubset(const Json& part, const Json& whole) {
  // Extra keys in `whole` are ignored, so a row states just the fields it cares about. An empty
  // object as `part` therefore matches any object, which is how the device list and Excel list
  // rows ask for one entry without naming its fields.
  if (part.is_object()) {
    if (!whole.is_object()) return false;
    for (auto it = part.begin(); it != part.end(); ++it)
      if (!whole.contains(it.key()) || !catalogSubset(it.value(), whole.at(it.key()))) return false;
    return true;
  }
  if (part.is_array()) {
    // Unlike objects, arrays must have equal length: expecting one row fails when two come back,
    // and an expected empty array matches nothing but an empty array.
    if (!whole.is_array() || whole.size() != part.size()) return false;
    for (size_t i = 0; i < part.size(); ++i)
      if (!catalogSubset(part[i], whole[i])) return false;
    return true;
  }
  // Scalars compare by JSON value, and nlohmann compares integers and floats numerically, so 40
  // matches 40.0. A dropped fraction still shows: an expected 2 does not match 2.7.
  return part == whole;
}

// A failure as {"failed": kind, "status", "code"}.
Json failureJson(CloudFailureKind kind, int status = 0, qint64 code = 0) {
  // The defaults of 0 describe a failure with no HTTP answer behind it: unreachable, timed out and
  // cancelled calls are expected with status 0 and code 0.
  return {{"failed", cloudFailureKindName(kind).toStdString()}, {"status", status}, {"code", code}};
}

// Gives calls with different result types one common type, so they can sit in the same table. The
// task is taken by value and moved into the await, which keeps it alive for as long as this
// coroutine waits. On failure the kind, status and code are kept and the message is dropped;
// failureOf keeps the message for tests that need it.
template <class T>
QCoro::Task<Json> asJson(QCoro::Task<CloudOutcome<T>> task) {
  const CloudOutcome<T> got = co_await std::move(task);
  if (!got) co_return failureJson(got.kind(), got.failure().status, got.failure().code);
  co_return rec::toJsonValue(*got);
}

// The failure of a call; none when it succeeded.
template <class T>
QCoro::Task<std::optional<CloudFailure>> failureOf(QCoro::Task<CloudOutcome<T>> task) {
  // Returns the whole CloudFailure instead of a JSON summary, because the unreadable-file test
  // also looks into its message.
  const CloudOutcome<T> got = co_await std::move(task);
  if (got) co_return std::nullopt;
  co_return got.failure();
}

using Call = std::function<QCoro::Task<Json>(NetService&)>;

// One service call with the request it must produce and the reply it is given. `path` holds the
// percent-encoded form that goes over the wire, while the double is registered with the decoded
// path without its query, so the tests derive the second from the first.
struct CatalogRow {
  QByteArray method;
  QString path;     // with the query as sent, when there is one
  QByteArray body;  // exactly as sent; empty: none
  Json data;        // "data" of the good reply
  // Run several times, each time with a different NetService, so it must take the service from its
  // argument and not capture one.
  Call call;
  Json good;  // a part of the result of the good reply
};

// Carries the fields a template row needs to be readable; wrongShapeIsABadReply shows that leaving
// out "name" spoils the whole page.
Json templateRow(qint64 id) { return {{"id", id}, {"preview", "p.png"}, {"name", "T"}, {"width", 40}, {"height", 30}}; }
// Wraps rows as a paged reply. The "pageCount" key also marks a row of the table as paged:
// pagesWithoutCountsKeepTheirRows picks its rows by it.
Json page(Json rows) { return {{"total", rows.size()}, {"pageCount", 1}, {"rows", rows}}; }
// Goes through the model's own toJson, so the reply has the full set of fields the reader expects.
// The storage type is 0 here; fetchedTemplateIsACloudOne changes it before replying.
Json templateJson() { return makeTemplateModel(QStringLiteral("T")).copyWith({.localStorageType = 0}).toJson(); }

// Builds the table in the order method, path, body, reply data, call, expected part. A new entry
// is picked up by the request test and the failure test without further code, and by the count
// test if its data comes from page().
QList<CatalogRow> catalogRows() {
  using namespace NetServiceTemplate;
  // Shared by the rows whose calls take a token. The lambdas capture it by value because they
  // outlive this function, and no row cancels it, so it does not influence the other rows.
  const auto token = CancelToken::create();
  const Json emptyList = Json::array();
  // Bodies are compared as bytes, so key order and left-out keys count. The expected parts show
  // what the readers change: cableLength 2.7 becomes 2, fontTypeIdList 1.9 becomes 1, and a border
  // sent with isFrame false comes back true. In a path segment "M/1" is sent as M%2F1 and "P 1" as
  // P%201, while in a query "M 1" is sent as M+1.
  QList<CatalogRow> rows{
      {"POST", "/api/templateVip/getTmpl2", R"({"dev":"M 1","pageNo":2,"pageSize":40,"orderBy":0,"searchName":"x"})",
       page({templateRow(7)}), [](NetService& n) { return asJson(getCloudTemplate(n, "M 1", 2, "x")); },
       Json::array({{{"id", 7}, {"isLengthFixed", 1}, {"version", 0}, {"device", ""}}})},
      {"POST", "/api/templateVip/getTmpl2",
       R"({"dev":"M","pageNo":1,"pageSize":40,"orderBy":0,"sizeIdStrings":["1","2"]})", page(Json::array()),
       [](NetService& n) {
         // The empty search text leaves "searchName" out of the body altogether, unlike the row
         // above, where "x" is sent. The resource list differs: it sends its empty "word" as "".
         return asJson(getCloudTemplate(n, "M", 1, "", QStringList{"1", "2"}));
       },
       emptyList},
      {"POST", "/api/templateVip/getSysTmpl2",
       R"({"dev":"M","pageNo":3,"pageSize":12,"typeId":5,"sizeIdStrings":["9"],"searchName":"s"})",
       page({templateRow(8)}),
       [](NetService& n) { return asJson(getNetTemplate(n, "M", 3, "s", QStringList{"9"}, 5)); },
       Json::array({{{"id", 8}}})},
      {"GET",
       "/api/templateVip/getSysTmpl2/12",
       "",
       templateJson(),
       [](NetService& n) { return asJson(getTemplateInfo(n, 12)); },
       {{"name", "T"}}},
      {"GET",
       "/api/templateVip/getTmpl2/12",
       "",
       templateJson(),
       [](NetService& n) { return asJson(getTemplateInfo(n, 12, false)); },
       {{"name", "T"}}},
      {"POST", "/api/templateVip/myTmpl2", R"({"name":"T","id":0})", 55,
       [](NetService& n) {
         // The JSON goes out as handed in, with "name" before "id". The ordered Json type keeps
         // insertion order; a sorting type would put "id" first and the byte comparison would
         // fail.
         return asJson(editMyTmpl(n, Json{{"name", "T"}, {"id", 0}}));
       },
       55},
      {"POST", "/api/templateVip/addSysTmpl", R"({"name":"T"})", 56,
       [](NetService& n) {
         return asJson(addSysTmpl(n, Json{{"name", "T"}}));
       },
       56},
      {"POST", "/api/templateVip/delMyTmpl", R"({"ids":[9]})", 1, [](NetService& n) { return asJson(delMyTmpl(n, 9)); },
       1},
      {"POST", "/api/templateVip/updateMyTmplName", R"({"id":9,"name":"New"})", true,
       [](NetService& n) { return asJson(updateMyTmplName(n, 9, "New")); }, true},
      {"GET", "/api/templateVip/getSizeCategory/M%2F1", "",
       Json::array({{{"width", 40}, {"height", 30}, {"idString", "40x30"}}}),
       [](NetService& n) { return asJson(getTemplateSizeCategory(n, "M/1")); },
       Json::array({{{"idString", "40x30"}, {"isAllSize", false}, {"width", 40.0}}})},
      {"GET", "/api/templateVip/getPersonalSizeCategory/M", "", Json::array(),
       [](NetService& n) { return asJson(getTemplateSizeCategory(n, "M", false)); }, emptyList},
      {"GET", "/api/templateVip/getCategory/M", "",
       Json::array({{{"id", 3}, {"name", "c"}, {"children", Json::array()}}}),
       [](NetService& n) { return asJson(getCategory(n, "M")); },
       Json::array({{{"id", 0}, {"name", "all_tag"}}, {{"id", 3}, {"pid", 0}}})},
      {"GET", "/api/templateVip/getDeskTemplateTypeList", "",
       Json::array({{{"id", 3}, {"name", "c"}, {"children", Json::array()}}}),
       [](NetService& n) { return asJson(getDeskTemplateTypeList(n)); }, Json::array({{{"id", 3}}})},
      {"GET", "/api/templateVip/getDeviceList", "", Json::array({PrinterInfoModel{}.toJson()}),
       [](NetService& n) { return asJson(getDeviceList(n)); }, Json::array({Json::object()})},
      {"POST", "/api/templateVip/getQALink", R"({"device":"M","lang":"en","type":0})", "https://help.test/q",
       [](NetService& n) { return asJson(getQALink(n, "M", "en", 0)); }, "https://help.test/q"},
      {"POST", "/api/banner/list", R"({"dev":"M","position":2})", Json::array({{{"id", 1}, {"image", "b.png"}}}),
       [](NetService& n) { return asJson(getBanner(n, "M", 2)); }, Json::array({{{"id", 1}, {"link", nullptr}}})},
      {"GET", "/api/label/getTypeList/P%201", "", Json::array({{{"id", 2.0}, {"typeName", "t"}}}),
       [](NetService& n) { return asJson(NetServiceUser::getTypeList(n, "P 1")); },
       Json::array({{{"id", 2}, {"isAllSize", false}}})},
      {"POST", "/api/label/getLabelList", R"({"dev":"M","pageNo":1,"pageSize":40,"typeId":4})",
       page({{{"labelWidth", 40}, {"cableLength", 2.7}}}),
       [](NetService& n) { return asJson(NetServiceUser::getLabelList(n, "M", 1, 4)); },
       Json::array({{{"labelWidth", 40.0}, {"cableLength", 2}, {"bg", Json::array()}}})},
      {"GET",
       "/api/share/v2/getShareTemplate/a%2Fb%3Fc",
       "",
       templateJson(),
       [](NetService& n) { return asJson(NetServiceShare::getShareTemplate(n, "a/b?c")); },
       {{"name", "T"}}},
      {"POST", "/api/share/getShareCodeByDevId",
       R"({"accessKeyId":"K","cableLength":0,"cableRotation":0,"dev":"M","devId":"D","gap":0.0,"height":30.0,"isCable":0,"isLengthFixed":1,"name":"N","paperCode":null,"paperType":0,"preview":"p","ribbonData":"[]","rotation":0,"version":6,"width":40.0,"isVip":0})",
       "✪CODE✪",
       [](NetService& n) {
         // Members not set here still have to appear in the body: the row expects version 6, gap
         // 0.0, an explicit null for paperCode and zeros for the cable fields. A changed default
         // in the model therefore breaks this row.
         ShareCodeByDevIdModel m;
         m.width = 40;
         m.height = 30;
         m.accessKeyId = "K";
         m.dev = "M";
         m.devId = "D";
         m.isLengthFixed = 1;
         m.name = "N";
         m.preview = "p";
         m.ribbonData = "[]";
         return asJson(NetServiceShare::getShareCodeByDevId(n, m));
       },
       "✪CODE✪"},
      {"POST", "/api/share/v2/getShareCodeById", R"({"templateId":"12","dev":"M","devId":"D"})", "S",
       [](NetService& n) {
         // Designated initialisers must follow declaration order, so dev and devId are declared
         // before templateId. The expected body starts with templateId, so the order on the wire
         // is not the order of the members.
         return asJson(
             NetServiceShare::getShareCodeById(n, ShareCodeByIdModel{.dev = "M", .devId = "D", .templateId = "12"}));
       },
       "S"},
      {"POST",
       "/api/firmware/verifyForDesk",
       R"({"versionName":"1.2.0"})",
       {{"hasNewVersion", true}, {"version", "2"}},
       [](NetService& n) { return asJson(NetServiceFirmware::verifyForDesk(n, "1.2.0")); },
       {{"hasNewVersion", true}, {"showDialog", true}}},
      {"GET", "/api/materialVip/typeList?model=M+1", "", Json::array(),
       [](NetService& n) { return asJson(NetServiceMaterialVip::getMaterialCategory(n, "M 1")); },
       Json::array({{{"name", "all_tag"}}})},
      {"POST", "/api/materialVip/materialList",
       R"({"pageNo":1,"pageSize":40,"functionId":0,"model":"M","typeId":3,"word":"w"})", page({{{"id", 4}}}),
       [token](NetService& n) { return asJson(NetServiceMaterialVip::getMaterialList(n, token, "M", 1, 3, "w")); },
       Json::array({{{"id", 4}}})},
      {"POST", "/api/materialVip/getMyFavoriteMaterialList", R"({"pageNo":2,"pageSize":40})", page({{{"id", 5}}}),
       [token](NetService& n) { return asJson(NetServiceMaterialVip::getMyFavoriteMaterialList(n, token, 2)); },
       Json::array({{{"id", 5}}})},
      {"PUT", "/api/materialVip/favorite/6", "", true,
       [](NetService& n) { return asJson(NetServiceMaterialVip::collectMaterial(n, 6)); }, true},
      {"POST", "/api/fontVip/getFontList", R"({"pageNo":1,"pageSize":40,"typeId":0})",
       page({{{"id", 1}, {"name", "F"}, {"fontTypeIdList", {1.9, 2}}}}),
       [](NetService& n) { return asJson(getFontList(n, 1)); },
       Json::array({{{"name", "F"}, {"fontTypeIdList", {1, 2}}}})},
      {"GET",
       "/api/fontVip/getFontInfoByName?name=My+Font",
       "",
       {{"id", 1}, {"name", "My Font"}},
       [](NetService& n) { return asJson(getFontModel(n, "My Font")); },
       {{"name", "My Font"}}},
      {"GET", "/api/templateVip/getResourceTypeList?model=M", "", Json::array({{{"id", 1}, {"name", "r"}}}),
       [](NetService& n) { return asJson(getResourceTypeList(n, "M")); }, Json::array({{{"name", "r"}}})},
      {"POST", "/api/templateVip/getResourceList", R"({"model":"M","pageNo":1,"pageSize":80,"typeId":0,"word":""})",
       page({{{"id", 1}, {"image", "i"}}}),
       [token](NetService& n) { return asJson(getResourceList(n, token, "M", 1, 0, "")); },
       Json::array({{{"isFrame", false}}})},
      {"GET", "/api/templateVip/getBorderTypeList?device=M", "", Json::array({{{"id", 1}, {"name", "f"}}}),
       [](NetService& n) { return asJson(getFrameTypeList(n, "M")); }, Json::array({{{"id", 1}}})},
      {"POST", "/api/templateVip/getBorderList", R"({"device":"M","pageNo":2,"pageSize":80,"typeId":7,"word":"z"})",
       page({{{"id", 1}, {"image", "i"}, {"isFrame", false}}}),
       [token](NetService& n) { return asJson(getFrameList(n, token, "M", 2, 7, "z")); },
       Json::array({{{"isFrame", true}}})},
      {"POST", "/api/templateVip/getExcelList", R"({"pageNo":1,"pageSize":999})", page({CloudExcelItem{}.toJson()}),
       [](NetService& n) { return asJson(NetServiceTemplateExcel::getExcelList(n, 1)); },
       Json::array({Json::object()})},
      {"POST", "/api/templateVip/getTemplateExcelList", R"({"pageNo":1,"pageSize":-1})", page(Json::array()),
       [](NetService& n) { return asJson(NetServiceTemplateExcel::getTemplateExcelList(n, -1)); }, emptyList},
      {"POST", "/api/templateVip/delMyExcel", R"({"ids":[3]})", 1,
       [](NetService& n) { return asJson(NetServiceTemplateExcel::delExcel(n, 3)); }, 1},
  };
  return rows;
}
}  // namespace

// Checks the catalog calls, partly by looping over catalogRows() and partly with single cases. The
// slots share no members: each one sets up its own double and service, so they can run alone or in
// any order. The row's method and path go into the failure messages, since one slot covers many
// rows.
class CloudCatalogTest : public QObject {
  Q_OBJECT

  static QString rowName(const CatalogRow& row) { return QString::fromLatin1(row.method) + " " + row.path; }

 private slots:
  // Plays each row three times and checks the request in all three rounds, not just the good one.
  // A failed QVERIFY2 or QCOMPARE returns from the slot, so the first bad row hides those after
  // it.
  void everyRowSendsItsRequestAndReadsItsReply() {
    NetWatch watch;
    const auto rows = catalogRows();
    for (const CatalogRow& row : rows) {
      const QString name = rowName(row);
      // The query is cut off before decoding, and the order matters: "a%2Fb%3Fc" decodes to
      // "a/b?c", and cutting at '?' after decoding would lose the "?c" that belongs to the path.
      const QString bare = row.path.section('?', 0, 0);
      // A good reply, HTTP 404, and a rejected result code.
      for (int round = 0; round < 3; ++round) {
        // A new double for each round starts with an empty request list, which the count of
        // exactly one request below relies on.
        CloudDouble cloud;
        NetService net(cloud.baseUrl(), {});
        cloud.on(row.method, QUrl::fromPercentEncoding(bare.toUtf8()),
                 round == 0   ? CloudReply::envelope(200, "", row.data)
                 : round == 1 ? CloudReply::withStatus(404)
                              : CloudReply::envelope(4003, "too big"));
        const Json result = ztest::runTask(row.call(net));
        // Also proves that a 404 or a rejected code is not tried again, since a second attempt
        // would make the count 2.
        QVERIFY2(cloud.requests().size() == 1, qPrintable(name));
        const auto& r = cloud.requests()[0];
        QCOMPARE(r.method, row.method);
        // Put together from the raw parts, so wrong escaping shows up here. The decoded path would
        // look the same for "M%2F1" and "M/1".
        const QString sentPath = r.rawQuery.isEmpty() ? r.rawPath : r.rawPath + "?" + r.rawQuery;
        QVERIFY2(sentPath == row.path, qPrintable(name + " sent " + sentPath));
        // A row without a body accepts either no bytes or an empty JSON object.
        if (row.body.isEmpty())
          QVERIFY2(r.body.isEmpty() || r.body == "{}", qPrintable(name));
        else
          QVERIFY2(r.body == row.body, qPrintable(name + " sent " + QString::fromUtf8(r.body)));
        // The good round compares just the stated part, the failing rounds the full failure. A 404
        // gives refused with status 404 and code 0; a result code of 4003 arrives over HTTP 200
        // and gives refused with status 200 and code 4003.
        if (round == 0)
          QVERIFY2(catalogSubset(row.good, result),
                   qPrintable(name + " gave " + QString::fromStdString(result.dump())));
        else
          QVERIFY2(result == (round == 1 ? failureJson(CloudFailureKind::refused, 404)
                                         : failureJson(CloudFailureKind::refused, 200, 4003)),
                   qPrintable(name + " failed as " + QString::fromStdString(result.dump())));
      }
    }
  }

  // The service leaves a page's counts out at times: every paged list still
  // reads the rows it was given.
  void pagesWithoutCountsKeepTheirRows() {
    // Collects toasts during the whole loop; the last check needs it to find none, so a missing
    // count must not be reported to the user.
    NetWatch watch;
    int paged = 0;
    for (const CatalogRow& row : catalogRows()) {
      // Selects the paged rows by their reply and skips the others, whose data is a bare list, a
      // scalar or a single object.
      if (!row.data.is_object() || !row.data.contains("pageCount")) continue;
      ++paged;
      const QString name = rowName(row);
      for (const char* dropped : {"pageCount", "total"}) {
        Json data = row.data;
        data.erase(dropped);
        // The two passes are not symmetric: the first leaves out "pageCount" alone, the second
        // leaves out both counts. The label "without total" in a failure message therefore means
        // that neither count was sent.
        if (QLatin1String(dropped) == QLatin1String("total")) data.erase("pageCount");
        CloudDouble cloud;
        NetService net(cloud.baseUrl(), {});
        cloud.on(row.method, QUrl::fromPercentEncoding(row.path.section('?', 0, 0).toUtf8()),
                 CloudReply::envelope(200, "", data));
        const Json result = ztest::runTask(row.call(net));
        QVERIFY2(catalogSubset(row.good, result),
                 qPrintable(name + " without " + dropped + " gave " + QString::fromStdString(result.dump())));
      }
    }
    // Guards against a filter that matches nothing, which would let the loop pass without testing.
    // The table holds 11 paged rows at present, well above the limit.
    QVERIFY(paged >= 5);
    QVERIFY(watch.toasts.isEmpty());
  }

  // Every call tells how it failed, against the loopback double: nobody
  // listening, an answer that never comes in time, a refusal with its code,
  // a reply that is no JSON, and a cancel (the client going while it waits).
  void everyRowTellsHowItFailed() {
    NetWatch watch;
    // One port with no listener serves all rows, because the first case below never needs a
    // double.
    const quint16 closed = CloudDouble::closedPort();
    for (const CatalogRow& row : catalogRows()) {
      const QString name = rowName(row);
      const QString bare = QUrl::fromPercentEncoding(row.path.section('?', 0, 0).toUtf8());
      {
        NetService net(QStringLiteral("http://127.0.0.1:%1").arg(closed), {});
        const Json result = ztest::runTask(row.call(net));
        QVERIFY2(result == failureJson(CloudFailureKind::unreachable),
                 qPrintable(name + " " + QString::fromStdString(result.dump())));
      }
      {
        CloudDouble cloud;
        // The second limit is cut to 150 ms while the other two stay at 5000 ms, so it is the one
        // that ends the wait for the silent double. It also keeps the loop short, as each row has
        // to wait it out once.
        NetService net(cloud.baseUrl(), {},
                       NetTimeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(150),
                                   std::chrono::milliseconds(5000)});
        cloud.on(row.method, bare, CloudReply::never());
        const Json result = ztest::runTask(row.call(net));
        QVERIFY2(result == failureJson(CloudFailureKind::timedOut),
                 qPrintable(name + " " + QString::fromStdString(result.dump())));
      }
      {
        CloudDouble cloud;
        NetService net(cloud.baseUrl(), {});
        // The HTTP status is 200 and the refusal sits in the envelope, so the failure must carry
        // both numbers: status 200 and code 2001.
        cloud.on(row.method, bare, CloudReply::envelope(2001, "no"));
        const Json result = ztest::runTask(row.call(net));
        QVERIFY2(result == failureJson(CloudFailureKind::refused, 200, 2001),
                 qPrintable(name + " " + QString::fromStdString(result.dump())));
      }
      {
        CloudDouble cloud;
        NetService net(cloud.baseUrl(), {});
        // The status 200 is kept in the failure even though the body cannot be parsed. The code
        // stays 0 because there is no envelope to take it from.
        cloud.on(row.method, bare, CloudReply::raw("<html>busy</html>"));
        const Json result = ztest::runTask(row.call(net));
        QVERIFY2(result == failureJson(CloudFailureKind::badReply, 200),
                 qPrintable(name + " " + QString::fromStdString(result.dump())));
      }
      {
        CloudDouble cloud;
        // Held by pointer so that it can be destroyed while its own call is still waiting.
        auto net = std::make_unique<NetService>(cloud.baseUrl(), NetHeaders{});
        cloud.on(row.method, bare, CloudReply::never());
        auto task = row.call(*net);
        // The QCoro task starts running when it is created, so the request can arrive before
        // runTask is called. Waiting for it here makes sure the service is destroyed with a
        // request in flight and not before anything was sent.
        QVERIFY(cloud.waitForRequests(1));
        // The callback destroys the service while the task is being waited for. The task must
        // still finish, with a cancelled failure of status 0 and code 0, instead of hanging.
        const Json result = ztest::runTask(std::move(task), [&net](QEventLoop&) { net.reset(); });
        QVERIFY2(result == failureJson(CloudFailureKind::cancelled),
                 qPrintable(name + " " + QString::fromStdString(result.dump())));
      }
    }
  }

  // Covers the other way to cancel: through the caller's token while the service lives on. The
  // request must have reached the double first, so that the token stops a waiting call and not one
  // that has yet to start. The outcome is a cancelled failure, and no toast appears.
  void cancelledRowsGiveTheirFailureValueQuietly() {
    NetWatch watch;
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    cloud.on("POST", "/api/materialVip/materialList", CloudReply::never());
    auto token = CancelToken::create();
    auto task = NetServiceMaterialVip::getMaterialList(net, token, "M", 1, 0, "");
    QVERIFY(cloud.waitForRequests(1));
    token->cancel();
    const auto rows = ztest::runTask(std::move(task));
    QCOMPARE(rows.kind(), CloudFailureKind::cancelled);
    QVERIFY(watch.toasts.isEmpty());
  }

  void wrongShapeIsABadReply() {
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    // A row without "name" makes the page unreadable; integer data absent.
    cloud.on("POST", "/api/templateVip/getTmpl2",
             CloudReply::envelope(200, "", page({{{"id", 1}, {"preview", "p"}, {"width", 1}, {"height", 1}}})));
    QCOMPARE(ztest::runTask(NetServiceTemplate::getCloudTemplate(net, "M", 1, "")).kind(), CloudFailureKind::badReply);
    // The envelope is a success without "data". editMyTmpl has no fallback for its integer result,
    // so the call fails instead of giving 0.
    cloud.on("POST", "/api/templateVip/myTmpl2", CloudReply::envelope(200));
    QCOMPARE(ztest::runTask(NetServiceTemplate::editMyTmpl(net, Json::object())).kind(), CloudFailureKind::badReply);
    // Absent data where a default is given.
    cloud.on("POST", "/api/templateVip/delMyTmpl", CloudReply::envelope(200));
    // Here the outcome counts as a success although "data" is missing: delMyTmpl gives -1 and
    // collectMaterial gives false. A caller of these two must look at the value and not just at
    // whether the call succeeded.
    QCOMPARE(ztest::runTask(NetServiceTemplate::delMyTmpl(net, 1)).value(), qint64(-1));
    cloud.on("PUT", "/api/materialVip/favorite/1", CloudReply::envelope(200));
    QCOMPARE(ztest::runTask(NetServiceMaterialVip::collectMaterial(net, 1)).value(), false);
  }

  // A list reply whose "data" is of the wrong shape is a logged bad reply,
  // never an empty list: a catalog's grid then says it failed.
  void wrongShapedListsAreBadReplies_data() {
    // The "call" column is an index into the array in the test function: 0 frame types, 1 resource
    // types, 2 materials, 3 favourites. Both places have to change together.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");  // the reply's "data" as JSON; empty: left out
    QTest::addColumn<int>("call");
    QTest::newRow("frame types without data")
        << QByteArray("GET") << "/api/templateVip/getBorderTypeList" << QByteArray() << 0;
    // The two type lists want a bare array, so an object holding "rows" is wrong for them. The
    // paged lists want exactly such an object, so the bare array in the materials case is wrong
    // there.
    QTest::newRow("frame types as an object")
        << QByteArray("GET") << "/api/templateVip/getBorderTypeList" << QByteArray(R"({"rows":[]})") << 0;
    QTest::newRow("resource types as a text")
        << QByteArray("GET") << "/api/templateVip/getResourceTypeList" << QByteArray(R"("none")") << 1;
    QTest::newRow("materials without data")
        << QByteArray("POST") << "/api/materialVip/materialList" << QByteArray() << 2;
    QTest::newRow("materials as a list") << QByteArray("POST") << "/api/materialVip/materialList"
                                         << QByteArray(R"([{"id":1}])") << 2;
    // Marks the limit of the leniency tested in pagesWithoutCountsKeepTheirRows: the counts may be
    // absent, but "rows" may not.
    QTest::newRow("materials without rows")
        << QByteArray("POST") << "/api/materialVip/materialList" << QByteArray(R"({"total":0})") << 2;
    QTest::newRow("favourites with rows as a text")
        << QByteArray("POST") << "/api/materialVip/getMyFavoriteMaterialList" << QByteArray(R"({"rows":"x"})") << 3;
  }
  void wrongShapedListsAreBadReplies() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, data);
    QFETCH(int, call);
    NetWatch watch;
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    // The envelope is put together by hand so that "data" can be left out entirely, which is a
    // different case from sending it as null or as an empty list.
    Json body = {{"ret", 200}, {"msg", ""}};
    if (!data.isEmpty()) body["data"] = Json::parse(data.toStdString());
    cloud.on(method, path, CloudReply::raw(QByteArray::fromStdString(body.dump())));
    const auto token = CancelToken::create();
    // The order must match the "call" column of the data function. `at` throws for an index past
    // the end, so a wrong number in a new data row does not go unnoticed.
    const std::array<Call, 4> calls{
        [](NetService& n) { return asJson(NetServiceTemplate::getFrameTypeList(n, "M")); },
        [](NetService& n) { return asJson(NetServiceTemplate::getResourceTypeList(n, "M")); },
        [token](NetService& n) { return asJson(NetServiceMaterialVip::getMaterialList(n, token, "M", 1, 0, "")); },
        [token](NetService& n) { return asJson(NetServiceMaterialVip::getMyFavoriteMaterialList(n, token, 1)); }};
    const Json result = ztest::runTask(calls.at(call)(net));
    // Compared as text so that a mismatch prints both sides. The expected status is 200 with code
    // 0: the transport and the envelope were fine, and the shape of the data alone made the reply
    // fail.
    QCOMPARE(QString::fromStdString(result.dump()),
             QString::fromStdString(failureJson(CloudFailureKind::badReply, 200).dump()));
    // The failure has to leave a trace in the log but must not raise a toast; showing it is left
    // to the caller.
    QVERIFY(watch.logged(QStringLiteral("cloud reply not readable")));
    QVERIFY(watch.toasts.isEmpty());
  }

  void fetchedTemplateIsACloudOne() {
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    Json t = templateJson();
    // The reply claims storage type 1 and the model must come out with 2, so the fetch sets the
    // field itself and does not take over what the server sent.
    t["localStorageType"] = 1;
    cloud.on("GET", "/api/templateVip/getSysTmpl2/5", CloudReply::envelope(200, "", t));
    const auto model = ztest::runTask(NetServiceTemplate::getTemplateInfo(net, 5));
    QVERIFY(model);
    QCOMPARE(model->localStorageType, qint64(2));
    QCOMPARE(model->name, QStringLiteral("T"));
  }

  // Checks where the "all" entries go. The top level grows from 2 categories to 3, with the
  // general entry in front. The parent's 3 children become 4, with an entry in front that takes
  // the parent's id 2 and its name as parentName. The leaf must equal its plain parsed form, so a
  // category without children gets no such entry.
  void categoryTreeGetsItsAllEntries() {
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    const Json leaf = {{"id", 1}, {"name", "one"}, {"children", Json::array()}};
    Json children = Json::array();
    for (int i = 0; i < 3; ++i) children.push_back({{"id", 20 + i}, {"name", "k"}, {"children", Json::array()}});
    const Json parent = {{"id", 2}, {"name", "two"}, {"children", children}};
    cloud.on("GET", "/api/templateVip/getCategory/M", CloudReply::envelope(200, "", Json::array({leaf, parent})));
    const auto tree = ztest::runTask(NetServiceTemplate::getCategory(net, "M")).value();
    QCOMPARE(tree.size(), 3);
    QCOMPARE(tree[0], allTagCategory());
    QCOMPARE(tree[1], CategoryModel::fromJson(leaf));
    QCOMPARE(tree[2].children.size(), 4);
    QCOMPARE(tree[2].children[0].name, QStringLiteral("all_tag"));
    QCOMPARE(tree[2].children[0].id, qint64(2));
    QCOMPARE(tree[2].children[0].parentName, std::optional<QString>("two"));
    QCOMPARE(tree[2].children[1].id, qint64(20));
    // A good reply whose ret is 2018 gives no tree.
    cloud.on("GET", "/api/templateVip/getCategory/M", CloudReply::envelope(2018, "", Json::array({leaf})));
    // The reply registered last for a path is the one used. With ret 2018 the outcome is a success
    // holding an empty list, without even the "all" entry, whereas the codes 4003 and 2001 in the
    // row tests make the same call fail.
    QVERIFY(ztest::runTask(NetServiceTemplate::getCategory(net, "M")).value().isEmpty());
  }
};

// Covers turning a parser reply into sheets, the multipart uploads and the download with its
// cache. The temporary folder member supplies the files to upload and is removed with the test
// object.
class SpreadsheetCloudTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // Builds one column as the parser service sends it: `count` cells in rows 0 to count-1 that
  // share one column index. Without a value, the sheet index or name is left out of each cell,
  // which is how the cases for missing names and indexes are made.
  static Json cells(int count, std::optional<int> sheetIndex, std::optional<QString> sheetName, int column = 0) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
      Json cell = {{"rowIndex", i}, {"columnIndex", column}, {"value", "v"}};
      if (sheetIndex) cell["sheetIndex"] = *sheetIndex;
      if (sheetName) cell["sheetName"] = sheetName->toStdString();
      list.push_back(cell);
    }
    return list;
  }
  // Returns text and not Json because excelFromParserReply takes the reply unparsed.
  static QString reply(const Json& data) {
    return QString::fromStdString(Json{{"ret", 200}, {"msg", ""}, {"data", data}}.dump());
  }

 private slots:
  void parserRepliesBecomeSheets_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sheets");  // name:columns
    QTest::addColumn<int>("firstColumnCells");
    // The first and third columns share index 1 and must land in one sheet although another
    // sheet's column lies between them: A gets 2 columns, B gets 1. The last number is the cell
    // count of the first column of the first sheet, here 2.
    QTest::newRow("indexes 1 2 1") << reply(Json::array({cells(2, 1, "A"), cells(1, 2, "B"), cells(3, 1, "A", 1)}))
                                   << QStringList{"A:2", "B:1"} << 2;
    // A sheet without a name is called after its index, giving "sheet3". With no index either, as
    // in the next case, it counts as index 1 and becomes "sheet1".
    QTest::newRow("unnamed index 3") << reply(Json::array({cells(1, 3, std::nullopt)})) << QStringList{"sheet3:1"} << 1;
    QTest::newRow("no index") << reply(Json::array({cells(1, std::nullopt, std::nullopt)})) << QStringList{"sheet1:1"}
                              << 1;
    // A column is cut off at 2000 cells: of the 2500 sent, the last 500 are dropped without an
    // error.
    QTest::newRow("2500 cells") << reply(Json::array({cells(2500, 1, "S")})) << QStringList{"S:1"} << 2000;
    QTest::newRow("empty") << reply(Json::array()) << QStringList{} << 0;
    // Null text stands for a reply that never came. It gives a model without sheets and does not
    // throw, and the file name and path are still filled in.
    QTest::newRow("failed request") << QString() << QStringList{} << 0;
  }
  void parserRepliesBecomeSheets() {
    QFETCH(QString, text);
    QFETCH(QStringList, sheets);
    QFETCH(int, firstColumnCells);
    const ExcelRibbonModel m = NetServiceTemplateExcel::excelFromParserReply("/x/prices.xls", text);
    QCOMPARE(m.fileName, QStringLiteral("prices.xls"));
    QCOMPARE(m.filePath, std::optional<QString>("/x/prices.xls"));
    QStringList got;
    for (const auto& s : m.sheetModelList) got << s.name + ":" + QString::number(s.cells.size());
    QCOMPARE(got, sheets);
    // The model's own sheet name is that of its first sheet, or empty when there are no sheets.
    QCOMPARE(m.sheetName, sheets.isEmpty() ? QString() : sheets[0].section(':', 0, 0));
    if (!sheets.isEmpty()) {
      const auto& first = m.sheetModelList[0].cells;
      QCOMPARE(first[0].rowDataList.size(), firstColumnCells);
      for (qsizetype i = 0; i < first.size(); ++i) {
        QCOMPARE(first[i].index, qint64(i));
        QCOMPARE(first[i].select, false);
      }
      // The letter comes from the column index: sheet A has columns 0 and 1, so its last is "B",
      // while the sheets with a single column 0 end at "A".
      QCOMPARE(first.last().rowDataList[0].columnIndexLetter, std::optional<QString>(first.size() > 1 ? "B" : "A"));
    }
  }

  void columnThatIsNoListIsRefused() {
    // Each entry of "data" has to be a list of cells. Plain numbers throw instead of giving an
    // empty model, so a caller must be ready for an exception as well as for a model without
    // sheets.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             NetServiceTemplateExcel::excelFromParserReply("/x.xls", reply(Json::array({1, 2}))));
  }

  void uploadsSendOneFilePart() {
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    // The quotes in the name are deliberate: unchanged, they would end the filename parameter of
    // the part header early. The check below expects each of them as an underscore.
    const QString file = dir.filePath("my \"list\".xls");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("XLSBYTES");
    // Closed before the upload so that the buffered bytes are on disk when the service opens the
    // file by its path.
    f.close();
    // uploadExcel puts the MD5 of the file's contents, as lower-case hex, at the end of its path.
    // The reply is registered under that exact path, so a wrong hash would not find it.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash("XLSBYTES", QCryptographicHash::Md5).toHex());
    cloud.on("POST", "/api/template/parseXls", CloudReply::envelope(200, "", Json::array({cells(1, 1, "S")})));
    cloud.on("POST", "/api/templateVip/uploadExcel/" + md5,
             CloudReply::envelope(200, "", CloudExcelItem{}.copyWith({}).toJson()));
    const auto sheet = ztest::runTask(NetServiceTemplateExcel::parseXls(net, file));
    QCOMPARE(sheet.value().sheetModelList.size(), 1);
    const auto item = ztest::runTask(NetServiceTemplateExcel::uploadExcel(net, file));
    QVERIFY(item);
    QCOMPARE(cloud.requests().size(), 2);
    for (const auto& r : cloud.requests()) {
      QVERIFY(r.header("Content-type").startsWith("multipart/form-data; boundary="));
      QVERIFY(r.body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"my _list_.xls\""));
      // The blank line ends the part's headers and the file's bytes must follow unchanged. The
      // count after this makes sure the body has one part and no additional form fields.
      QVERIFY(r.body.contains("\r\n\r\nXLSBYTES\r\n"));
      QCOMPARE(r.body.count("Content-Disposition"), 1);
    }
  }

  // A file that cannot be read (none there, or a folder) sends nothing:
  // each call that sends a file gives notSent and no request leaves.
  void unreadableFileSendsNothing() {
    NetWatch watch;
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    cloud.onAnyOther([](const ztest::RecordedRequest&) { return CloudReply::envelope(200, "", "x"); });
    using Sent = std::function<QCoro::Task<std::optional<CloudFailure>>(const QString&)>;
    // The lambdas refer to `net`, which is declared before them and outlives the list. They use
    // failureOf because the message is checked too.
    const QList<std::pair<const char*, Sent>> calls{
        {"uploadAvatar", [&net](const QString& f) { return failureOf(NetServiceUser::uploadAvatar(net, f)); }},
        {"uploadExcel", [&net](const QString& f) { return failureOf(NetServiceTemplateExcel::uploadExcel(net, f)); }},
        {"uploadTemplateExcel",
         [&net](const QString& f) { return failureOf(NetServiceTemplateExcel::uploadTemplateExcel(net, f)); }},
        {"parseXls", [&net](const QString& f) { return failureOf(NetServiceTemplateExcel::parseXls(net, f)); }},
    };
    // A folder with a spreadsheet's name exists, so testing for existence alone would let it
    // through; it must fail at reading.
    QVERIFY(QDir(dir.path()).mkpath("folder.xls"));
    for (const QString& file : {dir.filePath("no.xls"), dir.filePath("folder.xls")}) {
      for (const auto& [name, call] : calls) {
        const std::optional<CloudFailure> failed = ztest::runTask(call(file));
        QVERIFY2(failed.has_value(), name);
        QVERIFY2(failed->kind == CloudFailureKind::notSent, qPrintable(name + (": " + failed->message)));
        // The message has to contain the full path, so that a log or a dialog can tell which file
        // was meant.
        QVERIFY2(failed->message.contains(file), qPrintable(failed->message));
      }
    }
    QVERIFY(cloud.requests().isEmpty());
  }

  void spreadsheetDownload() {
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    cloud.onAnyOther(
        [](const ztest::RecordedRequest&) { return CloudReply::raw("SHEET", 200, "application/octet-stream"); });
    CloudExcelItem item;
    item.id = 4;
    item.code = "c1";
    // The slash in this name must not lead out of the cache folder. The cached file is named after
    // code and original name with the slash replaced, giving "c1-.._prices.xlsx".
    item.originalName = "../prices.xlsx";
    item.fileName = "f/1.xlsx";
    QTemporaryDir cache, excel;
    AppSettings s;
    // The double speaks plain http, which the download accepts for a loopback address only with
    // this setting on. It has to be installed before the call, as the end of this test shows.
    s.setValue(AppSettings::Key::allowLoopbackHttp, "1");
    AppSettings::setInstance(s);
    NetWatch watch;
    const QString copy =
        ztest::runTask(NetServiceTemplateExcel::downExcel(net, item, "tok/en", cache.path(), excel.path())).value();
    // Two files result: one stays in the cache folder, and the returned path points to a copy in
    // the Excel folder.
    QVERIFY(copy.startsWith(excel.path() + "/"));
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("SHEET"));
    QCOMPARE(QDir(cache.path()).entryList(QDir::Files), QStringList{"c1-.._prices.xlsx"});
    const auto& r = cloud.requests()[0];
    QCOMPARE(r.rawQuery, QString());
    // Both the escaped and the unescaped form of the path are accepted. In either, the file name
    // comes before the token.
    QVERIFY2(r.path == "/api/templateVip/download/f%2F1.xlsx/tok%2Fen" ||
                 r.path == "/api/templateVip/download/f/1.xlsx/tok/en",
             qPrintable(r.path));
    // The token travels in the path, so it must not be sent as a header as well. As the address
    // now contains it, the next check makes sure that no log line repeats it.
    QVERIFY(!r.hasHeader("accessToken"));
    for (const auto& line : watch.logs) QVERIFY(!line.contains("tok"));
    // Plain http without the loopback setting is refused before sending.
    AppSettings::setInstance(AppSettings());
    QCOMPARE(ztest::runTask(NetServiceTemplateExcel::downExcel(net, item, "t", cache.path(), excel.path())).kind(),
             CloudFileFailure::addressRefused);
    // Still 1 from the first download: the refusal came before a connection was used.
    QCOMPARE(cloud.requests().size(), 1);
  }

  void spreadsheetDownloadFollowsNoRedirect() {
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    // The double would serve the file at the second address, so a client that followed the
    // redirect would succeed. A failure here thus shows that it was not followed, and the single
    // request confirms it.
    cloud.onAnyOther([&](const ztest::RecordedRequest& r) {
      if (r.path.startsWith("/elsewhere")) return CloudReply::raw("SHEET", 200);
      CloudReply moved = CloudReply::withStatus(302, "");
      moved.headers.append({"Location", (cloud.baseUrl() + "/elsewhere").toUtf8()});
      return moved;
    });
    AppSettings s;
    s.setValue(AppSettings::Key::allowLoopbackHttp, "1");
    AppSettings::setInstance(s);
    QTemporaryDir cache, excel;
    CloudExcelItem item;
    item.fileName = "f.xlsx";
    QCOMPARE(ztest::runTask(NetServiceTemplateExcel::downExcel(net, item, "t", cache.path(), excel.path())).kind(),
             CloudFileFailure::notFetched);
    QCOMPARE(cloud.requests().size(), 1);
    // The settings instance is shared by the whole process, so the defaults are put back for the
    // tests that run later.
    AppSettings::setInstance(AppSettings());
  }
};

// Both classes carry Q_OBJECT inside a .cpp file, so the moc output has to be included at the end,
// after their definitions; without it their meta-object code would be missing at link time.
ZANTRO_TEST(CloudCatalogTest)
ZANTRO_TEST(SpreadsheetCloudTest)
#include "test_cloud_catalog.moc"

// The tests of the network services run with the kinds of the layers below the pages.
ZANTRO_TEST_KINDS(ztest::useModelLayerKinds)
