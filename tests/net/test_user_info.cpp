#include "app/core/app_timer.h"
#include "app/l10n/message_lookup.h"
#include "app/model/user_model.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/net/user_model_req.h"
#include "app/pages/auth/user_info_view_model.h"
#include "engine_user_box.h"
#include "net_test_kit.h"
#include "support/cloud_double.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QTest>

using Json = nlohmann::ordered_json;
using ztest::CloudDouble;
using ztest::CloudReply;

namespace {
// The order is part of the check: the writer must emit exactly these keys in this sequence. A new
// field therefore needs its entry here at the position where toJson() writes it.
const QStringList kUserKeys{"id",
                            "email",
                            "nickname",
                            "accessToken",
                            "avatar",
                            "emailVerification",
                            "isSubscribe",
                            "language",
                            "systemLanguage",
                            "sub",
                            "uuid",
                            "amazonId",
                            "appleId",
                            "facebookId",
                            "googleId",
                            "isVip",
                            "verifyTime",
                            "subscribeRenewalStatus",
                            "vipEndTime",
                            "vipEndTimeStamp",
                            "userSubscribeStatus",
                            "setCountryId",
                            "isDesigner"};

// Keys left out take the reader's defaults, so isSubscribe is 1 here and subscribeRenewalStatus is
// absent. The verify and end times are set so that a refresh without them has something to clear.
UserModel signedInUser() {
  UserModel u = UserModel::fromJson(Json{{"id", 77},
                                         {"email", "a@b.example"},
                                         {"nickname", "Ann"},
                                         {"accessToken", "TOKEN-77"},
                                         {"avatar", "http://127.0.0.1/a.png"},
                                         {"emailVerification", 0},
                                         {"verifyTime", "2024-01-01"},
                                         {"vipEndTime", "2030-01-01"},
                                         {"vipEndTimeStamp", 1893456000000}});
  return u;
}

// The service's view of the same user: other values everywhere.
Json serviceUser() {
  // Leaves out verifyTime, vipEndTime and vipEndTimeStamp, which the signed-in user does have.
  // That lets the merge test see absent values replace present ones.
  return Json{{"id", 99},
              {"email", "other@b.example"},
              {"nickname", "Server Ann"},
              {"accessToken", "SERVER-TOKEN"},
              {"avatar", "http://127.0.0.1/b.png"},
              {"emailVerification", 1},
              {"isSubscribe", 0},
              {"language", "de"},
              {"systemLanguage", "fr"},
              {"sub", "s"},
              {"uuid", "u"},
              {"amazonId", "amz"},
              {"appleId", "apl"},
              {"facebookId", "fb"},
              {"googleId", "gg"},
              {"isVip", 1},
              {"subscribeRenewalStatus", "on"},
              {"userSubscribeStatus", "active"},
              {"setCountryId", 42},
              {"isDesigner", 1}};
}
}  // namespace

class UserModelTest : public QObject {
  Q_OBJECT
 private slots:
  void readerDefaults() {
    // Covers a fractional id, cut from 12.9 to 12, and an explicit null, which reads as an absent
    // optional.
    const UserModel u = UserModel::fromJson(Json{{"id", 12.9}, {"verifyTime", nullptr}});
    QCOMPARE(u.id, 12);
    QCOMPARE(u.isSubscribe, 1);
    QVERIFY(!u.verifyTime.has_value());
    QCOMPARE(u.email, QString());
    // The empty user is not what the reader gives for missing keys: isSubscribe is 0 instead of 1,
    // and verifyTime is present as an empty text instead of absent.
    const UserModel e = UserModel::empty();
    QCOMPARE(e.isSubscribe, 0);
    QCOMPARE(e.verifyTime, std::optional<QString>(QString()));
    QVERIFY(!e.vipEndTimeStamp && !e.vipEndTime && !e.subscribeRenewalStatus && !e.userSubscribeStatus);
    QVERIFY(!(u == e));
  }

  void badUsersFail_data() {
    QTest::addColumn<QString>("text");
    // Only id is required; the other rows fail because a key that is present has the wrong kind.
    // Numbers written as text are not converted.
    QTest::newRow("no id") << R"({"email":"a"})";
    QTest::newRow("null id") << R"({"id":null})";
    QTest::newRow("id as text") << R"({"id":"12"})";
    QTest::newRow("email as number") << R"({"id":1,"email":5})";
    QTest::newRow("isVip as text") << R"({"id":1,"isVip":"1"})";
    QTest::newRow("vipEndTimeStamp as text") << R"({"id":1,"vipEndTimeStamp":"1"})";
  }
  void badUsersFail() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, UserModel::fromJson(rec::parseJson(text)));
  }

  void writerKeepsKeyOrderAndRoundTrips() {
    const UserModel u = signedInUser();
    // The ordered JSON type iterates in insertion order, so the collected keys show the order in
    // which the writer added them.
    const Json j = u.toJson();
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys << QString::fromStdString(it.key());
    QCOMPARE(keys, kUserKeys);
    // An absent optional is written as null and keeps its key, which is why the key list above is
    // complete even for a partly filled user.
    QVERIFY(j["subscribeRenewalStatus"].is_null());
    QVERIFY(UserModel::fromJson(j) == u);
    QCOMPARE(UserModel::fromJson(j).hashCode(), u.hashCode());
    // This holds only if the writer puts out the 0 of isSubscribe and the empty verifyTime: left
    // out, they would read back as 1 and absent.
    QVERIFY(UserModel::fromJson(UserModel::empty().toJson()) == UserModel::empty());
  }

  void textFormHidesToken() {
    const QString text = signedInUser().toString();
    QVERIFY(text.startsWith(QStringLiteral("UserModel(id: 77, email: a@b.example, nickname: Ann, accessToken: ")));
    QVERIFY(!text.contains(QStringLiteral("TOKEN-77")));
    // The mask must appear in place of the token; checking only that the token is gone would also
    // pass if the field were printed empty.
    QVERIFY(text.contains(QLatin1String(kUserModelTokenMask)));
    QVERIFY(text.contains(QStringLiteral(", subscribeRenewalStatus: null, ")));
    QVERIFY(text.endsWith(QStringLiteral(", setCountryId: 0, isDesigner: 0)")));
  }

  void copyWithAbsentVersusOmitted() {
    const UserModel u = signedInUser();
    // An explicit nullopt clears the field, while a field not named keeps its old value. The copy
    // therefore has to tell "set to absent" from "not given", which a plain optional could not do.
    const UserModel cleared = u.copyWith({.vipEndTime = std::nullopt});
    QVERIFY(!cleared.vipEndTime);
    QCOMPARE(cleared.vipEndTimeStamp, u.vipEndTimeStamp);
    QCOMPARE(cleared.verifyTime, u.verifyTime);
    QCOMPARE(u.copyWith({.nickname = QStringLiteral("B")}).nickname, QStringLiteral("B"));
    QVERIFY(u.copyWith() == u);
  }

  void requestEnvelope() {
    // toJson() writes the real token, since the record must survive a round trip; only the text
    // forms, including that of the envelope, hide it.
    const auto req = UserModelReq::fromJson(Json{{"ret", 200}, {"msg", "ok"}, {"data", signedInUser().toJson()}});
    QCOMPARE(req.data.accessToken, QStringLiteral("TOKEN-77"));
    QVERIFY(req.toString().startsWith(QStringLiteral("UserModelReq(ret: 200, msg: ok, data: UserModel(id: 77, ")));
    QVERIFY(!req.toString().contains(QStringLiteral("TOKEN-77")));
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, UserModelReq::fromJson(Json{{"ret", 200}, {"msg", "ok"}}));
    // The data holds the one required key, so it is the null msg that gets refused.
    QVERIFY_THROWS_EXCEPTION(rec::ReadError,
                             UserModelReq::fromJson(Json{{"ret", 200}, {"msg", nullptr}, {"data", Json{{"id", 1}}}}));
  }
};

// Each test gets its own folder, service double, store and client. The helpers can close and
// reopen the store or replace the client alone, which is how a restart is played within one test.
class UserInfoViewModelTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  // Members are destroyed in reverse order, so the box goes before its store and the client before
  // the service it talks to. cleanup() follows the same dependencies by hand.
  std::unique_ptr<CloudDouble> cloud;
  std::unique_ptr<NetService> net;
  std::unique_ptr<kesto::KestoImpl> store;
  std::unique_ptr<EngineUserBox> box;

  // Opens the store on the test folder, as a start of the program does.
  void openStore() {
    // The store needs its folder before a box can be opened, and the box wrapper is built from the
    // handle that opening yields.
    store = std::make_unique<kesto::KestoImpl>();
    store->init(dir->path());
    box = std::make_unique<EngineUserBox>(ztest::runTask(store->openBox<>(QStringLiteral("userModelBox"))));
  }
  // Ends a run: the box file gets every write, the lock is released.
  void closeStore() {
    // The handle is reached through the box, so it must be closed before the box is dropped, and
    // the store goes last.
    ztest::runTask(box->handle().close());
    box.reset();
    store.reset();
  }

  // A new client starts from the default headers, so a token seen on it later must have been put
  // there by the view model.
  void restartClient() { net = std::make_unique<NetService>(cloud->baseUrl(), API::defHeaders(QStringLiteral("1"))); }
  QByteArray tokenOfNextRequest() {
    // The count before sending is the index of the request about to be made, so earlier requests
    // need not be cleared. No other request may be on its way, or it could take that index.
    const qsizetype before = cloud->requests().size();
    // Only the header sent counts here, not the answer.
    const CloudOutcome<QString> probed = ztest::runTask(net->get(QStringLiteral("/api/probe")));
    Q_UNUSED(probed);
    return cloud->requests().at(before).header("accessToken");
  }

 private slots:
  void init() {
    // The clock is switched before a view model exists, so the refresh timer starts on virtual
    // time.
    AppTimer::instance().setVirtualClock(true);
    dir = std::make_unique<QTemporaryDir>();
    cloud = std::make_unique<CloudDouble>();
    cloud->on("GET", "/api/probe", CloudReply::envelope(200));
    openStore();
    restartClient();
  }
  void cleanup() {
    // Runs the event loop for a moment while client and service still exist, so late events do not
    // meet destroyed objects.
    QTest::qWait(20);
    net.reset();
    cloud.reset();
    // The store must be closed before the folder goes, since its files lie inside. The check
    // covers a setup that ended before the box was opened.
    if (box) closeStore();
    dir.reset();
    AppTimer::instance().setVirtualClock(false);
  }

  void signInSurvivesRestartAndIsRefreshedAfterTheDelay() {
    // Pins the delay because the 499 and 1 millisecond steps below are worked out from it.
    QCOMPARE(kUserInfoRefreshDelayMs, 500);
    {
      // The inner scope ends this view model before closeStore() destroys the box it was built on.
      UserInfoViewModel first(*net, *box);
      QVERIFY(!first.hasLogin());
      first.updateModel(signedInUser());
      QCOMPARE(tokenOfNextRequest(), QByteArray("TOKEN-77"));
    }
    QVERIFY(box->holdsRecord());
    closeStore();
    // The box is opened as userModelBox, but its file name is in lower case.
    QVERIFY(QFile::exists(dir->filePath(QStringLiteral("usermodelbox.kesto"))));
    cloud->on("GET", "/api/user/getUserInfo", CloudReply::envelope(200, {}, serviceUser()));
    openStore();
    restartClient();
    // Forgets the probe sent before the restart, so the counts below start at 0.
    cloud->clearRequests();

    UserInfoViewModel vm(*net, *box);
    QVERIFY(vm.hasLogin());
    QVERIFY(vm.model() == signedInUser());
    QCOMPARE(netHeader(net->headers(), QStringLiteral("accessToken")),
             std::optional<QString>(QStringLiteral("TOKEN-77")));

    // One millisecond short of the delay. Events are processed so that a request sent too early
    // would show up before the count is checked.
    AppTimer::instance().advance(499);
    QCoreApplication::processEvents();
    QVERIFY(noRequestInFlight(*net));
    QCOMPARE(cloud->requests().size(), 0);
    // Completes 499 + 1 = 500, the moment the refresh is due.
    AppTimer::instance().advance(1);
    QVERIFY(cloud->waitForRequests(1, 3000));
    const auto refresh = cloud->requests().first();
    QCOMPARE(refresh.path, QStringLiteral("/api/user/getUserInfo"));
    // The client is new, so this token can only have come from the stored user.
    QCOMPARE(refresh.header("accessToken"), QByteArray("TOKEN-77"));
    QTRY_COMPARE(vm.model().nickname, QStringLiteral("Server Ann"));
  }

  void storedUserWithoutTokenIsNotRefreshed() {
    UserModel u = signedInUser();
    u.accessToken.clear();
    box->updateUserModel(u);
    // A marker: the last line finds it unchanged, so building a view model on a user without a
    // token leaves the client's header alone.
    net->updateHeaders(QStringLiteral("BEFORE"));
    UserInfoViewModel vm(*net, *box);
    QVERIFY(!vm.hasLogin());
    // The stored user is still loaded; it is the missing token alone that makes it count as signed
    // out.
    QVERIFY(vm.model() == u);
    AppTimer::instance().advance(10000);
    QCoreApplication::processEvents();
    QVERIFY(noRequestInFlight(*net));
    QCOMPARE(cloud->requests().size(), 0);
    QCOMPARE(tokenOfNextRequest(), QByteArray("BEFORE"));
  }

  void refreshMergesIntoTheCurrentState() {
    box->updateUserModel(signedInUser());
    // The answer is held back so that the local change below falls between the request and its
    // reply.
    cloud->on("GET", "/api/user/getUserInfo", CloudReply::envelope(200, {}, serviceUser()).after(300));
    UserInfoViewModel vm(*net, *box);
    AppTimer::instance().advance(kUserInfoRefreshDelayMs);
    // Waits until the request has arrived; a change made earlier would not test the overlap.
    QVERIFY(cloud->waitForRequests(1));
    // A change made while the refresh is on its way.
    vm.updateModel(vm.model().copyWith({.nickname = QStringLiteral("Local Name"), .emailVerification = 1}));
    // The nickname is taken from the service, so its change marks the end of the merge, and the
    // local name set meanwhile is lost.
    QTRY_COMPARE(vm.model().nickname, QStringLiteral("Server Ann"));

    const UserModel m = vm.model();
    const UserModel before = signedInUser();
    // Kept from this device.
    QCOMPARE(m.id, before.id);
    QCOMPARE(m.email, before.email);
    QCOMPARE(m.accessToken, before.accessToken);
    QCOMPARE(m.avatar, before.avatar);
    // The stored value was 0 when the request left. Merging onto a copy taken at that time would
    // bring the 0 back.
    QCOMPARE(m.emailVerification, 1);
    QCOMPARE(m.systemLanguage, before.systemLanguage);
    QCOMPARE(m.sub, before.sub);
    QCOMPARE(m.uuid, before.uuid);
    QCOMPARE(m.subscribeRenewalStatus, before.subscribeRenewalStatus);
    QCOMPARE(m.setCountryId, before.setCountryId);
    QCOMPARE(m.isDesigner, before.isDesigner);
    // Taken from the service, absent optionals included.
    QCOMPARE(m.isSubscribe, 0);
    QCOMPARE(m.language, QStringLiteral("de"));
    QCOMPARE(m.amazonId, QStringLiteral("amz"));
    QCOMPARE(m.appleId, QStringLiteral("apl"));
    QCOMPARE(m.facebookId, QStringLiteral("fb"));
    QCOMPARE(m.googleId, QStringLiteral("gg"));
    QCOMPARE(m.isVip, 1);
    // The answer has no such key, yet the local date must not survive: absence counts as a value
    // here, for the two end times below as well.
    QVERIFY(!m.verifyTime);
    QVERIFY(!m.vipEndTime);
    QVERIFY(!m.vipEndTimeStamp);
    QCOMPARE(m.userSubscribeStatus, std::optional<QString>(QStringLiteral("active")));
    // The merged user must also reach the box, or the next start would load the old one.
    QVERIFY(box->getUserModel() == m);
    QCOMPARE(tokenOfNextRequest(), QByteArray("TOKEN-77"));
  }

  void failedOrUnreadableRefreshChangesNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("toasts");
    QTest::newRow("http 500") << 500 << QByteArray("oops") << QStringList{};
    // A refused code shows its message key as a toast, while a plain HTTP failure shows none.
    QTest::newRow("rejected") << 200 << QByteArray(R"({"ret":2003,"msg":""})") << QStringList{"NetworkCode2003"};
    // The envelope itself is valid here and in the next row; the user inside cannot be read, and
    // that stays without a toast.
    QTest::newRow("data without id") << 200 << QByteArray(R"({"ret":200,"msg":"","data":{"email":"x"}})")
                                     << QStringList{};
    QTest::newRow("no data") << 200 << QByteArray(R"({"ret":200,"msg":""})") << QStringList{};
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QStringList{"net error unknown"};
  }
  void failedOrUnreadableRefreshChangesNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, toasts);
    box->updateUserModel(signedInUser());
    cloud->on("GET", "/api/user/getUserInfo", CloudReply::raw(body, status));
    NetWatch watch;
    UserInfoViewModel vm(*net, *box);
    AppTimer::instance().advance(kUserInfoRefreshDelayMs);
    QVERIFY(cloud->waitForRequests(1));
    // Success would leave no change to wait for, so the test waits for the request to finish.
    // Checking sooner would pass before the answer had been handled.
    QTRY_VERIFY(noRequestInFlight(*net));
    QVERIFY(vm.model() == signedInUser());
    QCOMPARE(watch.toasts, toasts);
    QVERIFY(vm.hasLogin());
  }

  void code4002OnAnyRequestSignsOut() {
    box->updateUserModel(signedInUser());
    // The code comes from a route that has nothing to do with users, since 4002 on any request
    // must sign out. The clock is not advanced, so the delayed refresh stays out of this test.
    cloud->on("POST", "/api/templateVip/list", CloudReply::envelope(4002, QStringLiteral("expired")));
    NetWatch watch;
    UserInfoViewModel vm(*net, *box);
    int changes = 0;
    connect(&vm, &UserInfoViewModel::changed, this, [&changes] { ++changes; });
    QCOMPARE(ztest::runTask(net->post(QStringLiteral("/api/templateVip/list"))).failure().code, 4002);
    QTRY_VERIFY(!vm.hasLogin());
    QVERIFY(vm.model() == UserModel::empty());
    // Signing out must announce itself once, not once for each field or step.
    QCOMPARE(changes, 1);
    // The record is overwritten with the empty user, not removed, so the box still holds one
    // afterwards.
    QVERIFY(box->holdsRecord());
    QVERIFY(box->getUserModel() == UserModel::empty());
    QCOMPARE(watch.toasts, QStringList{"NetworkCode4002"});
    // The toast carries a message key, so the English table has to be loaded before the key can be
    // turned into its text.
    QVERIFY(useEnglishMessages());
    QCOMPARE(lookupMessageKey(watch.toasts.first()), QStringLiteral("Login Expired. Please Log In Again."));
    QVERIFY(watch.logged(QStringLiteral("用户接口 Error code 4002")));
    QVERIFY(!watch.logged(QStringLiteral("TOKEN-77")));
    QCOMPARE(tokenOfNextRequest(), QByteArray());

    // Signed out already: the notice shows again, the empty record stays.
    watch.clear();
    // The log was cleared, so the single toast expected below belongs to this second answer.
    QCOMPARE(ztest::runTask(net->post(QStringLiteral("/api/templateVip/list"))).failure().code, 4002);
    QTRY_COMPARE(watch.toasts, QStringList{"NetworkCode4002"});
    QVERIFY(vm.model() == UserModel::empty());
  }

  void refreshAnswered4002SignsOut() {
    box->updateUserModel(signedInUser());
    // Here the refresh itself is refused, so the sign-out starts from the view model's own
    // request.
    cloud->on("GET", "/api/user/getUserInfo", CloudReply::envelope(4002));
    UserInfoViewModel vm(*net, *box);
    AppTimer::instance().advance(kUserInfoRefreshDelayMs);
    QTRY_VERIFY(!vm.hasLogin());
    QCOMPARE(tokenOfNextRequest(), QByteArray());
  }

  void designerRole_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("designer");
    // Only 1 means designer; the row with 2 would fail if every nonzero value were accepted.
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << false;
  }
  void designerRole() {
    QFETCH(int, value);
    QFETCH(bool, designer);
    // The empty user has no token, so the role is read without a login and no refresh can replace
    // the value.
    UserModel u = UserModel::empty();
    u.isDesigner = value;
    box->updateUserModel(u);
    UserInfoViewModel vm(*net, *box);
    QCOMPARE(vm.isDesigner(), designer);
  }
};

// Both classes declare Q_OBJECT inside a .cpp, so the generated .moc has to be included at the
// end, after their definitions.
ZANTRO_TEST(UserModelTest)
ZANTRO_TEST(UserInfoViewModelTest)
#include "test_user_info.moc"
