/*
 * Drives NetService over HTTP against CloudDouble servers and checks both ends of the exchange:
 * what the server recorded and what the caller got back. A typical path registers a reply with
 * on(), starts a get, post or put, lets runTask wait for the task, then reads the CloudOutcome,
 * the recorded requests, the codes published on errorCodes() and the toasts and logs gathered by a
 * NetWatch created beforehand. Where a fixture shares a server, it is built before the client and
 * dropped after it. Published codes arrive through the event loop, so tests of them must wait
 * before comparing. The last class works on the process-wide instance, whose state outlives a
 * single test.
 */
#include "app/core/env.h"
#include "app/l10n/message_lookup.h"
#include "app/net/api.h"
#include "app/net/cancel_token.h"
#include "app/net/net_service.h"
#include "net_test_kit.h"
#include "support/cloud_double.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

using ztest::CloudDouble;
using ztest::CloudReply;

namespace {
// The order and the spelling both matter, since tests compare this list directly with the recorded
// names. A header added to API::defHeaders must be added here at the same position, and the count
// of 9 in NetServiceInstanceTest must follow.
const QList<QByteArray> kDefaultHeaderOrder{"Accept",    "Content-type", "accessToken", "language", "os",
                                            "osVersion", "deviceModel",  "appVersion",  "model"};

// The recorded headers of the client's own set, in the order they arrived.
QList<QByteArray> ownHeaderNames(const ztest::RecordedRequest& r) {
  // Matching ignores case, but the name is kept as it was recorded, so a caller comparing with
  // kDefaultHeaderOrder also checks the spelling. A default header that arrives twice is listed
  // twice and fails that comparison; names outside the set, such as Host, are skipped.
  QList<QByteArray> names;
  for (const auto& name : r.headerNames())
    for (const auto& own : kDefaultHeaderOrder)
      if (name.compare(own, Qt::CaseInsensitive) == 0) names << name;
  return names;
}

// {"ret":200,"data":{"k0":0,"k1":1,...}} with the given number of keys.
QByteArray hrManyKeys(int count) {
  // The text must stay compact and in order: hostileReplies expects the client to return it byte
  // for byte. A count of 2 gives {"ret":200,"data":{"k0":0,"k1":1}}, and 0 gives an empty data
  // object.
  QByteArray text = "{\"ret\":200,\"data\":{";
  for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
  return text + "}}";
}
}  // namespace

// QTest::addColumn and QFETCH store these types in a QVariant, which needs the metatype. The
// declarations must stand at global scope and before the first use in hostileReplies_data.
Q_DECLARE_METATYPE(ztest::CloudReply)
Q_DECLARE_METATYPE(CloudFailureKind)

class NetServiceHeadersTest : public QObject {
  Q_OBJECT
  std::unique_ptr<CloudDouble> cloud;
  // Declared after the server, so it is destroyed first even if cleanup() did not run.
  std::unique_ptr<NetService> net;

 private slots:
  // Qt Test calls init() before every test function, so each one starts with an empty request log
  // and unchanged default headers. That is why tests can index requests() from 0.
  void init() {
    cloud = std::make_unique<CloudDouble>();
    cloud->on("GET", "/api/x", CloudReply::envelope(200));
    cloud->on("POST", "/api/x", CloudReply::envelope(200));
    cloud->on("PUT", "/api/x", CloudReply::envelope(200));
    net = std::make_unique<NetService>(cloud->baseUrl(), API::defHeaders(QStringLiteral("1.2.1+1")));
  }
  void cleanup() {
    // The client goes first, so that its connections end while the server still exists.
    net.reset();
    cloud.reset();
  }

  void everyRequestCarriesTheDefaultHeadersInOrder() {
    NetWatch watch;
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/x"))));
    QVERIFY(ztest::runTask(net->post(QStringLiteral("/api/x"))));
    QVERIFY(ztest::runTask(net->put(QStringLiteral("/api/x"))));
    QCOMPARE(cloud->requests().size(), 3);
    for (const auto& r : cloud->requests()) {
      QCOMPARE(ownHeaderNames(r), kDefaultHeaderOrder);
      QCOMPARE(r.header("Accept"), QByteArray("application/json,text/json,text/javascript,text/plain,text/html"));
      QCOMPARE(r.header("Content-type"), QByteArray("application/json"));
      // Presence and value are checked apart for accessToken, language and model: before
      // updateHeaders() they must be sent with an empty value, not left out.
      QVERIFY(r.hasHeader("accessToken"));
      QCOMPARE(r.header("accessToken"), QByteArray());
      QVERIFY(r.hasHeader("language"));
      QCOMPARE(r.header("language"), QByteArray());
      QCOMPARE(r.header("os"), QByteArray("linux"));
      QCOMPARE(r.header("deviceModel"), QByteArray("linux"));
      // The version depends on the machine running the test, so it is compared with
      // systemVersion() itself. The next check rules out a match between two empty strings.
      QCOMPARE(r.header("osVersion"), systemVersion().toUtf8());
      QVERIFY(!r.header("osVersion").isEmpty());
      QCOMPARE(r.header("appVersion"), QByteArray("1.2.1+1"));
      QVERIFY(r.hasHeader("model"));
      QCOMPARE(r.header("model"), QByteArray());
    }
  }

  void postWithoutBodySendsEmptyObject() {
    QCOMPARE(ztest::runTask(net->post(QStringLiteral("/api/x"))).value(), QStringLiteral(R"({"ret":200,"msg":""})"));
    const auto r = cloud->requests().first();
    QCOMPARE(r.body, QByteArray("{}"));
    QCOMPARE(r.header("content-type"), QByteArray("application/json"));
    // The default set already holds a Content-type, so a body that brought its own would put a
    // second one on the wire. Names are compared without regard to case because two spellings
    // would still be the same header.
    int contentTypes = 0;
    for (const auto& name : r.headerNames()) contentTypes += name.compare("content-type", Qt::CaseInsensitive) == 0;
    QCOMPARE(contentTypes, 1);
    QCOMPARE(ownHeaderNames(r), kDefaultHeaderOrder);
  }

  void jsonBodyKeepsKeyOrderAndNumberKinds() {
    // ordered_json keeps insertion order, where nlohmann::json would sort the keys and put "gap"
    // first. 50.0 is held as a double and must go out as 50.0, while 1 and 40 stay integers; "é"
    // is expected as raw UTF-8, not as an escape.
    nlohmann::ordered_json body{{"pageNo", 1}, {"pageSize", 40}, {"width", 50.0}, {"gap", 0.1}, {"word", "é"}};
    QVERIFY(ztest::runTask(net->post(QStringLiteral("/api/x"), body)));
    QCOMPARE(cloud->requests().first().body,
             QByteArray(R"({"pageNo":1,"pageSize":40,"width":50.0,"gap":0.1,"word":"é"})"));
  }

  void multipartFormKeepsItsBody() {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"file\""));
    part.setBody("PAYLOAD-123");
    form->append(part);
    // The boundary is read before the form is handed over; the test does not touch the pointer
    // after that.
    const QByteArray boundary = form->boundary();
    QVERIFY(ztest::runTask(net->post(QStringLiteral("/api/x"), NetBody::form(form))));
    const auto r = cloud->requests().first();
    QVERIFY(r.body.contains("PAYLOAD-123"));
    QVERIFY(r.body.contains(boundary));
    // The multipart type has to replace the default application/json, and its boundary must be the
    // one used in the body, or a server could not split the parts.
    QCOMPARE(r.header("content-type"), "multipart/form-data; boundary=" + boundary);
  }

  // Traces the three calls: the first sets all three values, the second changes nothing, and the
  // third replaces only the language. The request therefore carries T-1, en and Z-40, still in the
  // default order.
  void updateHeadersChangesOnlyGivenValues() {
    net->updateHeaders(QStringLiteral("T-1"), QStringLiteral("zh-Hans"), QStringLiteral("Z-40"));
    net->updateHeaders();  // empty arguments leave every header alone
    net->updateHeaders(QString(), QStringLiteral("en"));
    QCOMPARE(net->headerLang(), QStringLiteral("en"));
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/x"))));
    auto r = cloud->requests().last();
    QCOMPARE(r.header("accessToken"), QByteArray("T-1"));
    QCOMPARE(r.header("language"), QByteArray("en"));
    QCOMPARE(r.header("model"), QByteArray("Z-40"));
    QCOMPARE(ownHeaderNames(r), kDefaultHeaderOrder);

    // Cleaning empties accessToken but keeps the header in its place, and leaves model at Z-40,
    // since that value is not tied to the user.
    net->cleanUserHeaders();
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/x"))));
    r = cloud->requests().last();
    QVERIFY(r.hasHeader("accessToken"));
    QCOMPARE(r.header("accessToken"), QByteArray());
    QCOMPARE(r.header("model"), QByteArray("Z-40"));
    QCOMPARE(ownHeaderNames(r), kDefaultHeaderOrder);
  }

  // An option that names a default header replaces its value in place, so the order holds; a new
  // name is added. ownHeaderNames() ignores X-Extra, which is why the order check still passes.
  // The second request shows that options last for one call only.
  void perRequestOptionsMergeOverDefaults() {
    NetRequestOptions options;
    options.headers = {{QStringLiteral("model"), QStringLiteral("only-here")},
                       {QStringLiteral("X-Extra"), QStringLiteral("1")}};
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/x"), {}, options)));
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/x"))));
    const auto first = cloud->requests().at(0);
    QCOMPARE(first.header("model"), QByteArray("only-here"));
    QCOMPARE(first.header("X-Extra"), QByteArray("1"));
    QCOMPARE(ownHeaderNames(first), kDefaultHeaderOrder);
    QCOMPARE(cloud->requests().at(1).header("model"), QByteArray());
    QVERIFY(!cloud->requests().at(1).hasHeader("X-Extra"));
  }

  // Parameters go out in the order given, b before a, with no sorting. A space becomes +, and the
  // & and = inside a value become %26 and %3D, so "1&2=3" cannot be read as two parameters.
  void queryParametersKeepOrderAndEncoding() {
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/x"), {{QStringLiteral("b"), QStringLiteral("x y")},
                                                               {QStringLiteral("a"), QStringLiteral("1&2=3")}})));
    // The path already has a query, so the parameter must be joined with & instead of a second
    // question mark.
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/x?pre=1"), {{QStringLiteral("k"), QStringLiteral("v")}})));
    const auto r = cloud->requests().at(0);
    QCOMPARE(r.rawQuery, QStringLiteral("b=x+y&a=1%262%3D3"));
    const QList<QPair<QString, QString>> expected{{"b", "x y"}, {"a", "1&2=3"}};
    QCOMPARE(r.query, expected);
    QCOMPARE(cloud->requests().at(1).rawQuery, QStringLiteral("pre=1&k=v"));
  }
};

// Covers how a finished reply is judged: first the HTTP status, then whether the body is a JSON
// object with an integer ret, then the ret code itself, which decides on publishing, toasting and
// logging.
class NetServiceEnvelopeTest : public QObject {
  Q_OBJECT
  std::unique_ptr<CloudDouble> cloud;
  std::unique_ptr<NetService> net;

 private slots:
  void init() {
    cloud = std::make_unique<CloudDouble>();
    net = std::make_unique<NetService>(cloud->baseUrl(), API::defHeaders(QStringLiteral("1")));
  }
  void cleanup() {
    net.reset();
    cloud.reset();
  }

  // The same reply through get, post and put.
  void resultCodeTable_data() {
    // Each row must stream its values in this column order and with these exact types, as Qt Test
    // matches them by position. The failure kind is an int so that -1 can stand for a good reply.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("good");
    QTest::addColumn<int>("kind");       // of the failure; -1 when good
    QTest::addColumn<int>("published");  // -1: nothing published
    QTest::addColumn<QString>("toast");  // empty: no toast
    QTest::addColumn<QString>("logPart");

    // An empty log part has two meanings in resultCodeTable(). Without a toast it requires that
    // nothing at all was logged; with a toast the log is left unchecked.
    const QString noLog;
    const QByteArray ok = R"({"ret":200,"msg":"成功","data":{"id":7,"w":50.0,"rows":[1,2]}})";
    QTest::newRow("ret 200") << 200 << ok << true << -1 << -1 << QString() << noLog;
    QTest::newRow("ret 2018 is good") << 200 << QByteArray(R"({"ret":2018,"msg":"x","data":null})") << true << -1 << -1
                                      << QString() << noLog;
    // The same body that succeeds at status 200 is refused here, so the status is decisive before
    // the body counts. Nothing is published, shown or logged.
    QTest::newRow("http 404 silent") << 404 << ok << false << int(CloudFailureKind::refused) << -1 << QString()
                                     << noLog;
    // 4003 would be published and toasted at status 200. Under a 500 the code in the body has no
    // effect.
    QTest::newRow("http 500 with a rejected code") << 500 << QByteArray(R"({"ret":4003,"msg":""})") << false
                                                   << int(CloudFailureKind::refused) << -1 << QString() << noLog;
    // Being in the 2xx range is not enough: a 201 with a good body is refused like the 404.
    QTest::newRow("http 201") << 201 << ok << false << int(CloudFailureKind::refused) << -1 << QString() << noLog;
    QTest::newRow("4003 toasts") << 200 << QByteArray(R"({"ret":4003,"msg":"too big"})") << false
                                 << int(CloudFailureKind::refused) << 4003 << "NetworkCode4003" << "接口状态码错误";
    QTest::newRow("2001 toasts") << 200 << QByteArray(R"({"ret":2001,"msg":""})") << false
                                 << int(CloudFailureKind::refused) << 2001 << "NetworkCode2001" << "接口状态码错误";
    QTest::newRow("2012 toasts its key") << 200 << QByteArray(R"({"ret":2012,"msg":""})") << false
                                         << int(CloudFailureKind::refused) << 2012 << "NetworkCode2012" << "接口状态码错误";
    // 0 is also the value the stream holds at the start, so this row shows that a published 0
    // arrives as an event of its own: on the first pass the listener gets 0, 0 and the check drops
    // the first.
    QTest::newRow("0 toasts") << 200 << QByteArray(R"({"ret":0,"msg":""})") << false << int(CloudFailureKind::refused)
                              << 0 << "NetworkCode0" << "接口状态码错误";
    QTest::newRow("6 toasts") << 200 << QByteArray(R"({"ret":6,"msg":""})") << false << int(CloudFailureKind::refused)
                              << 6 << "NetworkCode6" << "接口状态码错误";
    // 2009 has its own log text and is not published, unlike the other refused codes at status 200
    // in this table.
    QTest::newRow("2009 only logged") << 200 << QByteArray(R"({"ret":2009,"msg":""})") << false
                                      << int(CloudFailureKind::refused) << -1 << QString() << "net error 2009 !!!!!";
    QTest::newRow("2021 published only") << 200 << QByteArray(R"({"ret":2021,"msg":""})") << false
                                         << int(CloudFailureKind::refused) << 2021 << QString() << noLog;
    QTest::newRow("4002 published only") << 200 << QByteArray(R"({"ret":4002,"msg":""})") << false
                                         << int(CloudFailureKind::refused) << 4002 << QString() << noLog;
    QTest::newRow("500 logged") << 200 << QByteArray(R"({"ret":500,"msg":""})") << false
                                << int(CloudFailureKind::refused) << 500 << QString() << "接口状态码错误";
    QTest::newRow("2002 logged") << 200 << QByteArray(R"({"ret":2002,"msg":""})") << false
                                 << int(CloudFailureKind::refused) << 2002 << QString() << "接口状态码错误";
    QTest::newRow("4001 logged") << 200 << QByteArray(R"({"ret":4001,"msg":""})") << false
                                 << int(CloudFailureKind::refused) << 4001 << QString() << "接口状态码错误";
    QTest::newRow("4004 logged") << 200 << QByteArray(R"({"ret":4004,"msg":""})") << false
                                 << int(CloudFailureKind::refused) << 4004 << QString() << "接口状态码错误";
    // An unlisted code is still published under its own number, but its toast is the general text
    // and not NetworkCode1234.
    QTest::newRow("code nobody knows") << 200 << QByteArray(R"({"ret":1234,"msg":""})") << false
                                       << int(CloudFailureKind::refused) << 1234 << "net error unknown" << "接口状态码错误";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << false << int(CloudFailureKind::badReply)
                              << -1 << "net error unknown" << "net error :";
    QTest::newRow("empty body") << 200 << QByteArray() << false << int(CloudFailureKind::badReply) << -1
                                << "net error unknown" << "net error :";
    // ret must be a JSON integer. The text "200" and the real 200.0 in the next row are both bad
    // replies, even though their value looks like success, and no code is published for them.
    QTest::newRow("ret as text") << 200 << QByteArray(R"({"ret":"200","msg":""})") << false
                                 << int(CloudFailureKind::badReply) << -1 << "net error unknown" << noLog;
    QTest::newRow("ret as real") << 200 << QByteArray(R"({"ret":200.0,"msg":""})") << false
                                 << int(CloudFailureKind::badReply) << -1 << "net error unknown" << noLog;
    QTest::newRow("no ret") << 200 << QByteArray(R"({"msg":""})") << false << int(CloudFailureKind::badReply) << -1
                            << "net error unknown" << noLog;
    QTest::newRow("array body") << 200 << QByteArray("[200]") << false << int(CloudFailureKind::badReply) << -1
                                << "net error unknown" << noLog;
    QTest::newRow("truncated JSON") << 200 << QByteArray(R"({"ret":200,"msg":)") << false
                                    << int(CloudFailureKind::badReply) << -1 << "net error unknown" << noLog;
  }
  void resultCodeTable() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, good);
    QFETCH(int, kind);
    QFETCH(int, published);
    QFETCH(QString, toast);
    QFETCH(QString, logPart);

    // The three methods must give the same outcome for a row. The codes, the NetWatch and the
    // result are made anew in each pass, so the expected toast and code are counted per request.
    for (const QByteArray method : {"GET", "POST", "PUT"}) {
      cloud->on(method, "/api/t", CloudReply::raw(body, status));
      QList<int> codes;
      net->errorCodes().listen(this, [&codes](int c) { codes << c; });
      NetWatch watch;
      // Starts as a failure, so only an answer from one of the three calls below can make it good.
      CloudOutcome<QString> result = CloudFailure{};
      if (method == "GET") result = ztest::runTask(net->get(QStringLiteral("/api/t")));
      if (method == "POST") result = ztest::runTask(net->post(QStringLiteral("/api/t")));
      if (method == "PUT") result = ztest::runTask(net->put(QStringLiteral("/api/t")));
      QTest::qWait(20);  // the stream delivers on the event loop
      // The lambda holds a reference to codes, which dies at the end of this pass, while this
      // lives on. The disconnect stands before the checks because a failing QVERIFY or QCOMPARE
      // returns from the function at once.
      disconnect(&net->errorCodes(), nullptr, this, nullptr);

      if (good) {
        // The message is picked by outcome because its expression may be evaluated even when the
        // check passes, and then there is no failure to read.
        QVERIFY2(result, qPrintable(result ? QString() : failureText(result.failure())));
        // Values are compared after parsing, so spacing is not judged here;
        // goodBodyIsWrittenBackCompactInOrder() pins the exact text.
        QVERIFY2(
            nlohmann::ordered_json::parse(result->toStdString()) == nlohmann::ordered_json::parse(body.toStdString()),
            qPrintable(*result));
      } else {
        QVERIFY(!result);
        QCOMPARE(int(result.kind()), kind);
        // The failure carries the HTTP status for bad replies too, not just for refusals.
        QCOMPARE(result.failure().status, status);
        // A refusal at status 200 carries the reply's code.
        if (status == 200 && result.kind() == CloudFailureKind::refused)
          QCOMPARE(result.failure().code, QJsonDocument::fromJson(body).object().value("ret").toInteger());
      }
      // The stream gives a new listener its current value first, so an empty list means that
      // delivery failed. The -99 check catches this before removeFirst(), which must not be called
      // on an empty list.
      const int seedOrLast = codes.isEmpty() ? -99 : codes.first();
      QVERIFY(seedOrLast != -99);
      codes.removeFirst();  // the value the stream already held
      // The same code has to be published again even when the stream already holds it. For 4003,
      // the POST pass starts with the 4003 left by GET, receives 4003, 4003 and must be left with
      // one.
      QCOMPARE(codes, published < 0 ? QList<int>{} : QList<int>{published});
      QCOMPARE(watch.toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
      if (!logPart.isEmpty()) QVERIFY2(watch.logged(logPart), qPrintable(watch.logs.join('\n')));
      if (logPart.isEmpty() && toast.isEmpty()) QVERIFY2(watch.logs.isEmpty(), qPrintable(watch.logs.join('\n')));
    }
  }

  // A toast carries a message key, and the text comes from looking that key up in the active
  // language. NetworkCode4003 turns into a sentence, while "net error unknown" reads the same
  // after the lookup.
  void toastsShowInTheCurrentLanguage() {
    QVERIFY(useEnglishMessages());
    cloud->on("GET", "/api/a", CloudReply::envelope(4003));
    cloud->on("GET", "/api/b", CloudReply::raw("not json"));
    NetWatch watch;
    QCOMPARE(ztest::runTask(net->get(QStringLiteral("/api/a"))).kind(), CloudFailureKind::refused);
    QCOMPARE(ztest::runTask(net->get(QStringLiteral("/api/b"))).kind(), CloudFailureKind::badReply);
    QCOMPARE(watch.toasts.size(), 2);
    QCOMPARE(lookupMessageKey(watch.toasts[0]), QStringLiteral("Avatar Cannot Exceed 200KB"));
    QCOMPARE(lookupMessageKey(watch.toasts[1]), QStringLiteral("net error unknown"));
  }

  void goodBodyIsWrittenBackCompactInOrder() {
    cloud->on(
        "GET", "/api/t",
        CloudReply::raw(
            R"({ "ret" : 200, "msg" : "", "data" : { "w" : 50.0, "a" : 1, "z" : 0.1, "t" : 1e-7, "n" : "\u00e9" } })"));
    QCOMPARE(ztest::runTask(net->get(QStringLiteral("/api/t"))).value(),
             QStringLiteral(R"({"ret":200,"msg":"","data":{"w":50.0,"a":1,"z":0.1,"t":1e-7,"n":"é"}})"));
  }

  void rejectedCodeLogLineShape() {
    cloud->on("GET", "/api/t", CloudReply::raw(R"({"ret":500,"msg":"m"})"));
    NetWatch watch;
    QCOMPARE(ztest::runTask(net->get(QStringLiteral("/api/t"))).failure().code, 500);
    // Pins the whole line, spaces included: three blanks, the address with its path, the label,
    // the compact body and a closing blank. Comparing the full list also shows that the refusal
    // logs exactly one line.
    QCOMPARE(watch.logs, QStringList{" " + QStringLiteral("  ") + cloud->baseUrl() +
                                     QStringLiteral("/api/t 接口状态码错误: {\"ret\":500,\"msg\":\"m\"} ")});
  }

  // The last argument, false, turns off the judgement of the outcome, so even a 404 with ret 1
  // returns its text. It does not turn off code handling: at status 200 a 4003 still raises its
  // toast while the caller gets the body.
  void uncheckedPostReturnsAnyBody() {
    cloud->on("POST", "/api/u", CloudReply::raw(R"({"ret":1,"msg":"no"})", 404));
    QCOMPARE(ztest::runTask(net->post(QStringLiteral("/api/u"), {}, {}, false)).value(),
             QStringLiteral(R"({"ret":1,"msg":"no"})"));
    cloud->on("POST", "/api/u", CloudReply::raw(R"({"ret":4003,"msg":"no"})"));
    NetWatch watch;
    QCOMPARE(ztest::runTask(net->post(QStringLiteral("/api/u"), {}, {}, false)).value(),
             QStringLiteral(R"({"ret":4003,"msg":"no"})"));
    QCOMPARE(watch.toasts, QStringList{"NetworkCode4003"});
  }
};

// Covers the order of values on errorCodes() for a listener that was there from the start and for
// one that joins later.
class NetServiceStreamTest : public QObject {
  Q_OBJECT
 private slots:
  void newListenerGetsLatestFirst() {
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    NetWatch watch;
    QList<int> early;
    net.errorCodes().listen(this, [&early](int c) { early << c; });
    // Delivery is asynchronous, so the test waits for the initial 0 before it sends anything. This
    // fixes the start of the sequence before a request can publish a code.
    QTRY_COMPARE(early, QList<int>{0});

    // Only two of the four replies publish: 4003 and 2021. 2009 is merely logged, and 404 stands
    // for an HTTP status, whose body code 4004 must not reach the stream. That leaves 0, 4003,
    // 2021 for the early listener.
    for (int code : {4003, 2009, 404, 2021}) {
      if (code == 404)
        cloud.on("GET", "/api/s", CloudReply::withStatus(404, R"({"ret":4004,"msg":""})"));
      else
        cloud.on("GET", "/api/s", CloudReply::envelope(code));
      // Every one of these is refused; only the codes published count here.
      QCOMPARE(ztest::runTask(net.get(QStringLiteral("/api/s"))).kind(), CloudFailureKind::refused);
    }
    QTRY_COMPARE(early, (QList<int>{0, 4003, 2021}));
    QCOMPARE(net.errorCodes().value(), 2021);

    QList<int> late;
    net.errorCodes().listen(this, [&late](int c) { late << c; });
    // A late listener gets only the latest value, not the history.
    QTRY_COMPARE(late, QList<int>{2021});
    // early and late are declared after net and so are destroyed before it; the lambdas that refer
    // to them must be cut off first.
    disconnect(&net.errorCodes(), nullptr, this, nullptr);
  }
};

// Covers requests that get no usable answer: connection errors, time limits, cancelling, oversized
// or malformed replies and redirects, together with what the log may contain.
class NetServiceFailureTest : public QObject {
  Q_OBJECT
  std::unique_ptr<CloudDouble> cloud;

  // The client is returned to the test and dies with it, before cleanup() removes the server. In a
  // braced NetTimeouts the second value is the receive limit.
  std::unique_ptr<NetService> client(NetTimeouts timeouts = {}) {
    return std::make_unique<NetService>(cloud->baseUrl(), API::defHeaders(QStringLiteral("1")), timeouts);
  }

 private slots:
  void init() { cloud = std::make_unique<CloudDouble>(); }
  void cleanup() { cloud.reset(); }

  // Sends nothing; the address only fills the constructor's argument.
  void defaultTimeoutsAre15Seconds() {
    NetService net(QStringLiteral("http://127.0.0.1:9"), API::defHeaders(QStringLiteral("1")));
    QCOMPARE(net.timeouts().connect, std::chrono::milliseconds(15000));
    QCOMPARE(net.timeouts().receive, std::chrono::milliseconds(15000));
    QCOMPARE(net.timeouts().send, std::chrono::milliseconds(15000));
  }

  void refusedConnectionIsUnreachableAndToasts() {
    NetService net(QStringLiteral("http://127.0.0.1:%1").arg(CloudDouble::closedPort()), API::defHeaders("1"));
    NetWatch watch;
    QCOMPARE(ztest::runTask(net.get(QStringLiteral("/api/x"))).kind(), CloudFailureKind::unreachable);
    QCOMPARE(ztest::runTask(net.post(QStringLiteral("/api/x"))).kind(), CloudFailureKind::unreachable);
    QCOMPARE(ztest::runTask(net.put(QStringLiteral("/api/x"))).kind(), CloudFailureKind::unreachable);
    // One toast for each of the three calls: a failure is neither repeated nor merged with the one
    // before.
    QCOMPARE(watch.toasts, QStringList(3, QStringLiteral("net error connectionError")));
    QVERIFY(watch.logged(QStringLiteral("net error :")));
  }

  // The kind is fixed, but the exact text after "net error " is left open because a broken
  // connection can surface as different errors. Only the cancel text is ruled out, since the
  // caller did not cancel.
  void droppedConnectionIsUnreachableAndToasts() {
    cloud->on("POST", "/api/x", CloudReply::dropped());
    auto net = client();
    NetWatch watch;
    QCOMPARE(ztest::runTask(net->post(QStringLiteral("/api/x"))).kind(), CloudFailureKind::unreachable);
    QCOMPARE(watch.toasts.size(), 1);
    QVERIFY2(watch.toasts.first().startsWith(QStringLiteral("net error ")), qPrintable(watch.toasts.first()));
    QVERIFY(watch.toasts.first() != QStringLiteral("net error cancel"));
  }

  void silentServerTimesOut() {
    cloud->on("GET", "/api/x", CloudReply::never());
    // Only the reply is slow: connecting and sending get room, so a loaded
    // machine cannot end the request in another phase.
    auto net =
        client({std::chrono::milliseconds(10000), std::chrono::milliseconds(300), std::chrono::milliseconds(10000)});
    NetWatch watch;
    QCOMPARE(ztest::runTask(net->get(QStringLiteral("/api/x"))).kind(), CloudFailureKind::timedOut);
    QCOMPARE(watch.toasts, QStringList{"net error receiveTimeout"});
  }

  // Replies a hostile or broken server can send, through the real client:
  // none crashes it or holds it, each ends in a clear failure (or, for the
  // large object, in its text), and the event loop keeps running throughout.
  void hostileReplies_data() {
    QTest::addColumn<CloudReply>("reply");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("reason");         // logged beside the toast's fixed text
    QTest::addColumn<CloudFailureKind>("kind");  // of the failure, when there is a toast
    // Valid JSON inside 10000 nested arrays. As the brackets balance and the size is small, it is
    // the 512-level limit that must refuse it, before a recursive parser could run out of stack.
    const QByteArray deep = "{\"ret\":200,\"data\":{\"x\":" + QByteArray(10000, '[') + QByteArray(10000, ']') + "}}";
    QTest::newRow("nested 10000 levels") << CloudReply::raw(deep) << "net error unknown"
                                         << "reply refused: JSON text nested deeper than 512 levels"
                                         << CloudFailureKind::badReply;
    QTest::newRow("not JSON") << CloudReply::raw("<html>") << "net error unknown"
                              << "reply is not JSON: " << CloudFailureKind::badReply;
    // An empty toast marks the row as a success, and its kind is then not read. The text is about
    // 578 KB, below the cap of 1048576 bytes, so many keys alone must not cause a refusal.
    QTest::newRow("40000 keys") << CloudReply::raw(hrManyKeys(40000)) << "" << "" << CloudFailureKind::badReply;
    const QByteArray announced =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2147483648\r\n\r\n";
    // Announces 2147483648 bytes but has only 1048576 to send, which equals the cap without
    // passing it. The refusal must therefore come from the announced length and not from counting
    // what arrived.
    QTest::newRow("announced 2 GiB") << CloudReply::stream(announced, QByteArray(1 << 20, ' '), 4096, 5)
                                     << "net error badResponse"
                                     << "reply larger than 1048576 bytes" << CloudFailureKind::badReply;
    // Past the cap while it streams in (the length announced honestly).
    const QByteArray bigHead =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(3 << 20) +
        "\r\n\r\n";
    // 3145728 bytes in pieces of 65536 make 48 pieces, 1 ms apart. The 17th passes the cap, long
    // before the overall limit of 1500 ms would normally end the request.
    QTest::newRow("3 MB") << CloudReply::stream(bigHead, QByteArray(3 << 20, ' '), 1 << 16, 1)
                          << "net error badResponse" << "reply larger than 1048576 bytes" << CloudFailureKind::badReply;
    const QByteArray good = "{\"ret\":200,\"data\":{}}";
    const QByteArray dripHead =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(good.size()) +
        "\r\n\r\n";
    // The body has 21 bytes, so it needs about 2 seconds. Each pause of 100 ms is far below the
    // receive limit of 3000 ms, so only the limit on the whole request can stop it.
    QTest::newRow("one byte every 100 ms") << CloudReply::stream(dripHead, good, 1, 100) << "net error receiveTimeout"
                                           << "after 1500 ms in all" << CloudFailureKind::timedOut;
  }
  void hostileReplies() {
    QFETCH(CloudReply, reply);
    QFETCH(QString, toast);
    QFETCH(QString, reason);
    QFETCH(CloudFailureKind, kind);
    cloud->on("GET", "/api/x", reply);
    NetTimeouts limits{std::chrono::milliseconds(3000), std::chrono::milliseconds(3000),
                       std::chrono::milliseconds(3000)};
    // The overall limit is set lower than each phase limit, so a slow but steady reply is ended by
    // this one and the log names 1500 ms.
    limits.total = std::chrono::milliseconds(1500);
    limits.maxReplyBytes = 1 << 20;
    auto net = client(limits);
    NetWatch watch;
    // Whether the window stays responsive meanwhile is shown structurally by
    // the home page's hostile-reply test and measured by the benchmarks.
    const CloudOutcome<QString> result = ztest::runTask(net->get(QStringLiteral("/api/x")));
    if (toast.isEmpty()) {
      // The comparison is byte for byte, which works because hrManyKeys() already writes the
      // compact form the client returns.
      QCOMPARE(result.value(), QString::fromUtf8(reply.body));
      QCOMPARE(watch.toasts, QStringList());
    } else {
      QCOMPARE(result.kind(), kind);
      QCOMPARE(watch.toasts, QStringList{toast});
      QVERIFY2(watch.logged(reason), qPrintable(watch.logs.join(QLatin1Char(10))));
    }
  }

  // The reply comes after 600 ms. The client's own receive limit of 100 ms would end the request,
  // but the 3000 ms in the options let it finish. The second call has no options and times out, so
  // the override did not stick to the client.
  void perRequestTimeoutWins() {
    cloud->on("GET", "/api/x", CloudReply::envelope(200).after(600));
    auto net =
        client({std::chrono::milliseconds(10000), std::chrono::milliseconds(100), std::chrono::milliseconds(10000)});
    NetRequestOptions options;
    options.timeouts =
        NetTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(3000), std::chrono::milliseconds(3000)};
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/x"), {}, options)));
    NetWatch watch;
    QCOMPARE(ztest::runTask(net->get(QStringLiteral("/api/x"))).kind(), CloudFailureKind::timedOut);
    QCOMPARE(watch.toasts, QStringList{"net error receiveTimeout"});
  }

  void cancelledPostOnlyLogs() {
    cloud->on("POST", "/api/slow", CloudReply::never());
    auto net = client();
    auto token = CancelToken::create();
    NetWatch watch;
    auto task = net->post(QStringLiteral("/api/slow"), nlohmann::ordered_json{{"pageNo", 1}}, token);
    // Waits until the server has the request, so that the cancel hits one in flight and not one
    // still unsent. This also shows that post() starts its work when called, before the task is
    // awaited.
    QVERIFY(cloud->waitForRequests(1));
    QVERIFY(!token->isCancelled());
    token->cancel();
    QCOMPARE(ztest::runTask(std::move(task)).kind(), CloudFailureKind::cancelled);
    QCOMPARE(watch.toasts, QStringList{});
    // Cancelling is the caller's own act, so it leaves a log line naming the path but shows no
    // toast.
    QVERIFY2(watch.logged(QStringLiteral("主动cancel请求 : /api/slow")), qPrintable(watch.logs.join('\n')));
  }

  // A client that goes while requests wait ends them as cancelled: each
  // caller gets a cancel at once, and a request made on that answer is not sent.
  void destroyedClientEndsItsWaitingRequests() {
    cloud->on("GET", "/api/slow", CloudReply::never());
    cloud->on("POST", "/api/slow", CloudReply::never());
    auto net = client();
    NetWatch watch;
    // The service is passed as a parameter and not captured: a coroutine copies its parameters
    // into its own frame, while captures stay in the lambda object.
    auto asking = [](NetService* service) -> QCoro::Task<QList<int>> {
      // Both requests are started before the first co_await, so both are waiting at the server
      // when the client is destroyed. The value -1 would mark an unexpected success.
      auto get = service->get(QStringLiteral("/api/slow"));
      auto post = service->post(QStringLiteral("/api/slow"));
      QList<int> kinds;
      const CloudOutcome<QString> got = co_await get;
      kinds << (got ? -1 : int(got.kind()));
      const CloudOutcome<QString> posted = co_await post;
      kinds << (posted ? -1 : int(posted.kind()));
      // The service is on its way out when this runs, so the call must be answered with a cancel
      // and not be sent. The count of 2 recorded requests below confirms it.
      auto again = service->get(QStringLiteral("/api/slow"));
      const CloudOutcome<QString> last = co_await again;
      kinds << (last ? -1 : int(last.kind()));
      co_return kinds;
    };
    auto task = asking(net.get());
    QVERIFY(cloud->waitForRequests(2));
    // The callback destroys the client while runTask is waiting for the coroutine. If the
    // destructor left a request without an answer, the coroutine would stay suspended and the task
    // would not end.
    const QList<int> answers = ztest::runTask(std::move(task), [&net](QEventLoop&) { net.reset(); });
    QCOMPARE(answers, QList<int>(3, int(CloudFailureKind::cancelled)));
    QCOMPARE(cloud->requests().size(), 2);
    QCOMPARE(watch.toasts, QStringList{});
  }

  void tokenCancelledBeforeStartSendsNothing() {
    cloud->on("POST", "/api/x", CloudReply::envelope(200));
    auto net = client();
    auto token = CancelToken::create();
    token->cancel();
    NetWatch watch;
    QCOMPARE(ztest::runTask(net->post(QStringLiteral("/api/x"), {}, token)).kind(), CloudFailureKind::cancelled);
    // Gives a request sent by mistake time to arrive, as a count taken at once could be 0 merely
    // because the server had not seen it yet.
    QTest::qWait(50);
    QCOMPARE(cloud->requests().size(), 0);
    QCOMPARE(watch.toasts, QStringList{});
  }

  void redirectsStayOnTheService() {
    CloudDouble elsewhere;
    elsewhere.on("GET", "/api/x", CloudReply::envelope(200));
    // One redirect names a second server by its full address, the other gives just a path on the
    // same server. Both targets would answer with a good envelope, so following either would
    // succeed.
    CloudReply away = CloudReply::withStatus(302, "");
    away.headers = {{"Location", (elsewhere.baseUrl() + "/api/x").toUtf8()}};
    cloud->on("GET", "/api/away", away);
    CloudReply near = CloudReply::withStatus(302, "");
    near.headers = {{"Location", "/api/x"}};
    cloud->on("GET", "/api/near", near);
    cloud->on("GET", "/api/x", CloudReply::envelope(200));
    auto net = client();
    net->updateHeaders(QStringLiteral("TOKEN-R"));
    NetWatch watch;
    QVERIFY(ztest::runTask(net->get(QStringLiteral("/api/near"))));
    QCOMPARE(cloud->requestsTo("GET", "/api/x").size(), 1);
    // The redirect to another host is not followed: no answer is had.
    QCOMPARE(ztest::runTask(net->get(QStringLiteral("/api/away"))).kind(), CloudFailureKind::unreachable);
    // As above, a request that did go out gets time to reach the other server before the count.
    // The single toast afterwards belongs to the refused redirect; the followed one shows none.
    QTest::qWait(50);
    QCOMPARE(elsewhere.requests().size(), 0);
    QCOMPARE(watch.toasts.size(), 1);
  }

  // An empty base address is a valid setting: the request ends like a failed connection instead of
  // waiting or crashing.
  void noBaseAddressWorksOffline() {
    NetService net(QString(), API::defHeaders(QStringLiteral("1")));
    NetWatch watch;
    QCOMPARE(ztest::runTask(net.get(QStringLiteral("/api/x"))).kind(), CloudFailureKind::unreachable);
    QCOMPARE(watch.toasts, QStringList{"net error connectionError"});
  }

  void logsCarryNoTokenAndNoQuery() {
    // The reply body, which is logged, echoes the token.
    cloud->on("GET", "/api/share/getAliSTS", CloudReply::envelope(4003, QStringLiteral("for SECRET-TOKEN-42")));
    auto net = client();
    net->updateHeaders(QStringLiteral("SECRET-TOKEN-42"));
    NetWatch watch;
    // The signature stands only in the query and the token only in the header and the echoed
    // reply, so the loop below tests two separate rules: the query is dropped from the log, and
    // the token is masked in a logged body.
    const QString signedPath = QStringLiteral("/api/share/getAliSTS?appId=a&sign=SIGNED%252Bx&timestamp=1");
    QCOMPARE(ztest::runTask(net->get(signedPath)).kind(), CloudFailureKind::refused);
    // The second client fails before there is a reply, which covers the log lines of the
    // connection error path as well.
    NetService refused(QStringLiteral("http://127.0.0.1:%1").arg(CloudDouble::closedPort()), API::defHeaders("1"));
    refused.updateHeaders(QStringLiteral("SECRET-TOKEN-42"));
    QCOMPARE(ztest::runTask(refused.get(signedPath)).kind(), CloudFailureKind::unreachable);
    QVERIFY(watch.logged(QStringLiteral("接口状态码错误")));
    // Keeps the loop from passing simply because there was little or nothing to look at.
    QVERIFY(watch.logs.size() >= 3);
    for (const auto& line : watch.logs) {
      QVERIFY2(!line.contains(QStringLiteral("SECRET-TOKEN-42")), qPrintable(line));
      QVERIFY2(!line.contains(QStringLiteral("SIGNED")), qPrintable(line));
    }
    // Masking concerns the log alone; the server must still receive the real token.
    QCOMPARE(cloud->requests().first().header("accessToken"), QByteArray("SECRET-TOKEN-42"));
  }

  // Echoes of the token in the encodings a server or library may use are
  // masked too, wherever they stand in an encoded run.
  void tokenEchoesInOtherEncodingsAreMasked_data() {
    // The token contains /, + and =, which percent-encoding turns into %2F, %2B and %3D, so the
    // encoded rows really differ from the plain one. The checking function repeats the same value,
    // and the two must stay equal.
    const QString token = QStringLiteral("tok/en+Secret=value-0123456789");
    QTest::addColumn<QString>("echo");
    QTest::newRow("plain") << token;
    QTest::newRow("percent-encoded") << QString::fromLatin1(QUrl::toPercentEncoding(token));
    // toLower() changes the whole echo, not just the hex digits, so Secret becomes secret and the
    // match for this form must ignore case.
    QTest::newRow("percent-encoded, lower case") << QString::fromLatin1(QUrl::toPercentEncoding(token)).toLower();
    QTest::newRow("base64") << QString::fromLatin1(token.toUtf8().toBase64());
    QTest::newRow("base64url") << QString::fromLatin1(token.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    // Base64 works in groups of 3 bytes, so the token's encoding depends on its offset. "Bearer:"
    // has 7 bytes, and 1, 2 or 3 more put the token at 8, 9 or 10, with remainders 2, 0 and 1:
    // every possible alignment.
    for (const char* before : {"a", "ab", "abc"})
      QTest::newRow(qPrintable(QStringLiteral("base64 after %1 byte(s)").arg(strlen(before))))
          << QString::fromLatin1((QByteArray("Bearer:") + before + token.toUtf8() + "!").toBase64());
  }
  void tokenEchoesInOtherEncodingsAreMasked() {
    QFETCH(QString, echo);
    const QString token = QStringLiteral("tok/en+Secret=value-0123456789");
    const QString masked = netMaskedToken(QStringLiteral("reply: ") + echo + QStringLiteral(" end"), token);
    QVERIFY2(masked.contains(QStringLiteral("***")), qPrintable(masked));
    // What is left around the mask is the text before and after the token.
    QString rest = masked;
    rest.remove(QStringLiteral("reply: ")).remove(QStringLiteral(" end"));
    // With "abc", 10 bytes precede the token, which take up to 14 base64 characters. A limit of 16
    // leaves room for such surroundings, but not for the 30-character token or its longer
    // encodings.
    for (const QString& piece : rest.split(QStringLiteral("***"))) QVERIFY2(piece.size() <= 16, qPrintable(masked));
    QCOMPARE(netMaskedToken(QStringLiteral("nothing to hide here"), token), QStringLiteral("nothing to hide here"));
  }
};

// Works on the one shared instance, so the first step holds only if nothing in the same process
// has called NetService::init() before.
class NetServiceInstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void instanceBeforeInitFailsThenInitOnce() {
    try {
      NetService::instance();
      QFAIL("instance() before init() must fail");
    } catch (const std::logic_error& e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("APIService is not initialized, call init() first"));
    }
    NetService::init(QStringLiteral("http://127.0.0.1:1"), API::defHeaders(QStringLiteral("1")));
    NetService* first = &NetService::instance();
    CodeStream* stream = &first->errorCodes();
    // A second init() must change nothing: the first address stays, and the empty header list does
    // not replace the nine defaults. The stream also keeps its address, so listeners already
    // attached to it go on working.
    NetService::init(QStringLiteral("http://127.0.0.1:2"), {});
    QCOMPARE(&NetService::instance(), first);
    QCOMPARE(&netService(), first);
    QCOMPARE(&first->errorCodes(), stream);
    QCOMPARE(first->baseUrl(), QStringLiteral("http://127.0.0.1:1"));
    QCOMPARE(first->headers().size(), 9);
  }
};

// The .moc file has to be included after the classes: they declare Q_OBJECT in a .cpp file, and
// their generated code needs the full class definitions.
ZANTRO_TEST(NetServiceHeadersTest)
ZANTRO_TEST(NetServiceEnvelopeTest)
ZANTRO_TEST(NetServiceStreamTest)
ZANTRO_TEST(NetServiceFailureTest)
ZANTRO_TEST(NetServiceInstanceTest)
#include "test_net_service.moc"
