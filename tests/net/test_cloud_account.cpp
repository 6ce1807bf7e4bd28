/*
 * Exercises account handling from the plain input rules up to sign-in through a provider, with
 * local doubles in place of the remote services. A call goes through the view model or
 * NetServiceUser to a double, and the result is read from the recorded request, the view model and
 * the user box. Time comes from the shared AppTimer on a virtual clock, so polling moves when a
 * case advances it. The settings and the browser launcher are shared as well, so the provider
 * cases set them before each run and reset them afterwards.
 */
#include "app/core/app_settings.h"
#include "app/core/app_timer.h"
#include "app/core/timer_tools.h"
#include "app/model/user_model_box.h"
#include "app/net/net_service.h"
#include "app/net/net_service_account.h"
#include "app/pages/auth/third_party_login.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/auth/user_info_view_model_ex.h"
#include "net_test_kit.h"
#include "support/cloud_double.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

namespace {
// Keeps the record in memory, where a case can look at it directly. An absent record reads as
// UserModel::empty(), so callers need no separate check for "nobody signed in".
class MemoryUserBox : public UserModelBox {
 public:
  std::optional<UserModel> stored;
  UserModel getUserModel() const override { return stored.value_or(UserModel::empty()); }
  void updateUserModel(const UserModel& user) override { stored = user; }
  void deleteUserModel() override { stored.reset(); }
};

// Id and token are the parts that vary between users here; e-mail and nickname stay fixed, so two
// such records differ just where a case wants them to.
Json accountUser(qint64 id, const QString& token) {
  return {{"id", id}, {"email", "a@b.co"}, {"nickname", "Ann"}, {"accessToken", token.toStdString()}};
}

// A signed-in user over a double, for the operations that change the record.
struct AccountBench {
  CloudDouble cloud;
  MemoryUserBox box;
  std::unique_ptr<NetService> net;
  std::unique_ptr<UserInfoViewModel> vm;
  // Without a user the bench starts signed out.
  explicit AccountBench(std::optional<UserModel> user = std::nullopt) {
    // The box has to be filled before the view model is built on it, because the cases expect the
    // model to start from this record without a further call.
    box.stored = user;
    net = std::make_unique<NetService>(cloud.baseUrl(), NetHeaders{{"accessToken", ""}, {"language", "en"}});
    vm = std::make_unique<UserInfoViewModel>(*net, box);
  }
  // Taken down from the top: the view model was built on *net and the box, and the service talks
  // to the cloud double, so each goes while what it was given still exists.
  ~AccountBench() {
    vm.reset();
    net.reset();
  }
};
}  // namespace

class AccountRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void emailRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "a@b.co" << true;
    QTest::newRow("marks") << "a.b_c%d+e-f@x-y.z.com" << true;
    QTest::newRow("one-letter end") << "a@b.c" << false;
    QTest::newRow("leading blank") << " a@b.co" << false;
    QTest::newRow("trailing blank") << "a@b.co " << false;
    // Worth its own row because "$" in a regular expression also matches just before a final line
    // break, so a pattern anchored that way would let this text through.
    QTest::newRow("trailing line break") << "a@b.co\n" << false;
    QTest::newRow("no dot") << "a@bco" << false;
    QTest::newRow("no at") << "ab.co" << false;
    QTest::newRow("capital end") << "A@B.CO" << true;
  }
  void emailRule() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isValidEmail(text), valid);
  }

  // Both ends of the range belong to it: 6 and 20 pass, 5 and 21 fail. Blanks are neither trimmed
  // nor refused.
  void passwordRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("5") << QString(5, 'x') << false;
    QTest::newRow("6") << QString(6, 'x') << true;
    QTest::newRow("20") << QString(20, 'x') << true;
    QTest::newRow("21") << QString(21, 'x') << false;
    QTest::newRow("blanks count") << "      " << true;
    // Counted in UTF-16 units: three characters outside the BMP are six.
    QTest::newRow("surrogates") << QString::fromUtf8("😀😀😀") << true;
    QTest::newRow("empty") << QString() << false;
  }
  void passwordRule() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isValidPassword(text), valid);
  }

  // True when the e-mail is empty and exactly one provider id is filled, that is, when one link is
  // the sole way into the account. No link at all gives false, just as two do.
  void onlyOneBind_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("links");  // apple, google, facebook, amazon ids
    QTest::addColumn<bool>("only");
    QTest::newRow("email and one") << "a@b.co" << QStringList{"x", "", "", ""} << false;
    QTest::newRow("no email, one") << "" << QStringList{"", "", "", "z"} << true;
    QTest::newRow("no email, google only") << "" << QStringList{"", "g", "", ""} << true;
    QTest::newRow("no email, two") << "" << QStringList{"x", "", "y", ""} << false;
    QTest::newRow("nothing at all") << "" << QStringList{"", "", "", ""} << false;
  }
  void onlyOneBind() {
    QFETCH(QString, email);
    QFETCH(QStringList, links);
    QFETCH(bool, only);
    UserModel u = UserModel::empty();
    u.email = email;
    u.appleId = links[0];
    u.googleId = links[1];
    u.facebookId = links[2];
    u.amazonId = links[3];
    QCOMPARE(isOnlyOneBind(u), only);
  }
};

class AccountRequestsTest : public QObject {
  Q_OBJECT
 private slots:
  // The stored user's refresh waits on the virtual clock and never runs.
  void init() { AppTimer::instance().setVirtualClock(true); }
  // AppTimer is one shared instance, so real time has to be restored for whatever runs next in the
  // same process.
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  // Path, body bytes and what the record becomes, for every change.
  void changesAskTheServiceFirst_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    // An empty value means that the body is not compared, as for the GET of "subscribe".
    QTest::addColumn<QByteArray>("body");
    // Selects the call to make, the reply data and the expected record in the three places below,
    // so a new row needs a matching number in each of them.
    QTest::addColumn<int>("op");
    QTest::newRow("login") << QByteArray("POST") << "/api/user/login"
                           << QByteArray(R"({"email":"a@b.co","password":"secret1"})") << 0;
    QTest::newRow("register") << QByteArray("POST") << "/api/user/register"
                              << QByteArray(
                                     R"({"email":"a@b.co","password":"secret1","isSubscribe":0,"nickname":"Ann"})")
                              << 1;
    QTest::newRow("forget") << QByteArray("POST") << "/api/user/changePWDByCode"
                            << QByteArray(R"({"email":"a@b.co","password":"secret1","code":"C1"})") << 2;
    QTest::newRow("code kind 1") << QByteArray("POST") << "/api/user/sendVerificationCode"
                                 << QByteArray(R"({"email":"a@b.co"})") << 3;
    QTest::newRow("code kind 2") << QByteArray("POST") << "/api/user/getBindingEmailCode"
                                 << QByteArray(R"({"email":"a@b.co"})") << 4;
    QTest::newRow("code kind 3") << QByteArray("POST") << "/api/user/sendEmailVerificationCode"
                                 << QByteArray(R"({"email":"a@b.co"})") << 5;
    // The code given to the call is "a/b?c". Left unescaped, its slash would start a new path
    // segment and its question mark a query, so both must travel as %2F and %3F.
    QTest::newRow("verify, code as one segment")
        << QByteArray("POST") << "/api/user/verifyEmailByCode/a%2Fb%3Fc" << QByteArray("{}") << 6;
    QTest::newRow("bind e-mail") << QByteArray("POST") << "/api/user/bindEmail"
                                 << QByteArray(R"({"email":"n@b.co","code":"C1","password":"secret1"})") << 7;
    QTest::newRow("nickname") << QByteArray("POST") << "/api/user/nickname" << QByteArray(R"({"nickname":"Bo"})") << 8;
    QTest::newRow("subscribe") << QByteArray("GET") << "/api/user/subscribe" << QByteArray() << 9;
    QTest::newRow("password") << QByteArray("POST") << "/api/user/changePassword"
                              << QByteArray(R"({"newPassword":"new123","oldPassword":"old123"})") << 10;
    // This row and the next differ just in the number sent: 3 for facebook and 4 for amazon.
    QTest::newRow("unbind facebook") << QByteArray("POST") << "/api/user/deleteThirdBinding"
                                     << QByteArray(R"({"typeId":3})") << 11;
    QTest::newRow("unbind amazon") << QByteArray("POST") << "/api/user/deleteThirdBinding"
                                   << QByteArray(R"({"typeId":4})") << 12;
    QTest::newRow("country") << QByteArray("POST") << "/api/user/setCountryId" << QByteArray(R"({"countryId":3})")
                             << 13;
    QTest::newRow("deactivate") << QByteArray("POST") << "/api/user/cancelAccount" << QByteArray("{}") << 14;
    QTest::newRow("sign out") << QByteArray("POST") << "/api/user/exitLogin" << QByteArray("{}") << 15;
  }
  // Runs every row twice on a fresh bench, once with the service accepting and once with it
  // refusing with code 2004. The request must be the same both times, while the record may change
  // only as the service's answer permits.
  void changesAskTheServiceFirst() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, op);
    // Lives outside the loop so that the log lines of both rounds are gathered for the check at
    // the end.
    NetWatch watch;
    UserModel start = UserModel::fromJson(accountUser(5, "T5"));
    // Both links are filled so that unbinding one has something to clear, and a call that cleared
    // the other one too would show up in the comparison.
    start.facebookId = "fb";
    start.amazonId = "am";
    for (const bool accepted : {true, false}) {
      AccountBench b(start);
      // QUrl::path() returns the decoded path, so the verify row is registered under "a/b?c",
      // while rawPath further down is compared in its encoded form. An accepted answer carries a
      // user for login and register, true for the two unbind calls and no data otherwise.
      b.cloud.on(method, QUrl(b.cloud.baseUrl() + path).path(),
                 accepted ? CloudReply::envelope(200, "",
                                                 op == 0 || op == 1     ? Json(accountUser(6, "T6"))
                                                 : op == 11 || op == 12 ? Json(true)
                                                                        : Json())
                          : CloudReply::envelope(2004, "no"));
      // Registering signs the user in straight afterwards, so that second request needs an answer
      // too. The register request is still the first one recorded.
      if (op == 1)
        b.cloud.on("POST", "/api/user/login",
                   accepted ? CloudReply::envelope(200, "", accountUser(6, "T6")) : CloudReply::envelope(2004, "no"));
      auto& vm = *b.vm;
      auto& net = *b.net;
      using namespace UserInfoViewModelEX;
      // Calls 2 to 5 go directly to NetServiceUser and touch no user record, so their result is
      // checked on the spot. The others work through the view model and are judged by the record
      // they leave.
      switch (op) {
        case 0: ztest::runTask(userLogin(vm, "a@b.co", "secret1")); break;
        case 1: ztest::runTask(userRegister(vm, "a@b.co", 0, "Ann", "secret1")); break;
        case 2:
          QCOMPARE(ztest::runTask(NetServiceUser::forgetPassword(net, "C1", "a@b.co", "secret1")).ok(), accepted);
          break;
        case 3: QCOMPARE(ztest::runTask(NetServiceUser::sendVerificationCode(net, "a@b.co", 1)).ok(), accepted); break;
        case 4: QCOMPARE(ztest::runTask(NetServiceUser::sendVerificationCode(net, "a@b.co", 2)).ok(), accepted); break;
        case 5: QCOMPARE(ztest::runTask(NetServiceUser::sendVerificationCode(net, "a@b.co", 3)).ok(), accepted); break;
        case 6: ztest::runTask(emailVerification(vm, "a/b?c")); break;
        case 7: ztest::runTask(bindNewEmail(vm, "C1", "n@b.co", "secret1")); break;
        case 8: ztest::runTask(changeNickName(vm, "Bo")); break;
        case 9: ztest::runTask(subscribe(vm)); break;
        case 10: ztest::runTask(changePassword(vm, "new123", "old123")); break;
        case 11: ztest::runTask(unbind(vm, ThirdPartyType::facebook)); break;
        case 12: ztest::runTask(unbind(vm, ThirdPartyType::amazon)); break;
        case 13: ztest::runTask(UserInfoViewModelEX::setCountryId(vm, 3)); break;
        case 14: ztest::runTask(cancelAccount(vm)); break;
        case 15: ztest::runTask(userLogout(vm)); break;
      }
      QVERIFY(!b.cloud.requests().isEmpty());
      // The first request is the one the row describes; register sends another after it.
      const auto& r = b.cloud.requests()[0];
      QCOMPARE(r.method, method);
      QCOMPARE(r.rawPath, path);
      if (!body.isEmpty()) QCOMPARE(r.body, body);
      // What the record became (and that a refusal changed nothing, except
      // the sign-out, which clears the user whatever the service said).
      const UserModel now = vm.model();
      // Starts as the unchanged record and is altered just for an accepted call, so in the refused
      // round any stray change is a failure.
      UserModel expect = start;
      if (accepted) {
        switch (op) {
          case 0:
          case 1: expect = UserModel::fromJson(accountUser(6, "T6")); break;
          case 6: expect.emailVerification = 1; break;
          case 7:
            expect.email = "n@b.co";
            expect.emailVerification = 1;
            break;
          case 8: expect.nickname = "Bo"; break;
          case 9: expect.isSubscribe = 0; break;
          case 11: expect.facebookId = ""; break;
          case 12: expect.amazonId = ""; break;
          case 13: expect.setCountryId = 3; break;
          case 14: expect = UserModel::empty(); break;
          default: break;
        }
      }
      if (op == 15) expect = UserModel::empty();
      // The view model and the box are compared separately, so a change that reached memory but
      // not storage, or the reverse, is caught.
      QCOMPARE(now, expect);
      QCOMPARE(b.box.getUserModel(), expect);
    }
    // Passwords and access tokens must not appear in any log line, whether the call was accepted
    // or refused. T5 is the token at the start and T6 the one a login brings.
    for (const auto& line : watch.logs)
      for (const char* secret : {"secret1", "old123", "new123", "T6", "T5"})
        QVERIFY2(!line.contains(secret), qPrintable(line));
  }

  // Registration has two steps, and the outcome tells which one failed. An account that was
  // created but could not be signed in is registeredOnly, and a refused registration is failed, so
  // a caller can tell whether the account exists.
  void registrationWhoseSignInFailsIsNotFinished() {
    AccountBench b;
    b.cloud.on("POST", "/api/user/register", CloudReply::envelope(200));
    b.cloud.on("POST", "/api/user/login", CloudReply::envelope(2004, "no"));
    QCOMPARE(ztest::runTask(UserInfoViewModelEX::userRegister(*b.vm, "a@b.co", 1, "A", "secret1")),
             UserInfoViewModelEX::RegisterOutcome::registeredOnly);
    QVERIFY(!b.vm->hasLogin());
    // Answering the same route again replaces the earlier reply, so the second attempt stops at
    // its first step.
    b.cloud.on("POST", "/api/user/register", CloudReply::envelope(2001, "exists"));
    QCOMPARE(ztest::runTask(UserInfoViewModelEX::userRegister(*b.vm, "a@b.co", 1, "A", "secret1")),
             UserInfoViewModelEX::RegisterOutcome::failed);
  }

  // An id sent as 3.0 is read as the integer 3, and an entry with a null id and no name becomes a
  // default CountryModel instead of failing the whole list.
  void countries() {
    AccountBench b;
    b.cloud.on(
        "GET", "/api/user/getCountryList",
        CloudReply::envelope(200, "", Json::array({{{"countryName", "China"}, {"id", 3.0}}, {{"id", nullptr}}})));
    b.cloud.on("GET", "/api/user/getCountryName/3", CloudReply::envelope(200, "", "China"));
    const auto list = ztest::runTask(NetServiceUser::getCountryList(*b.net)).value();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].id, qint64(3));
    QCOMPARE(list[1], CountryModel{});
    QCOMPARE(list[0].toString(), QStringLiteral("CountryModel(countryName: China, id: 3, select: false)"));
    QCOMPARE(ztest::runTask(NetServiceUser::getCountryName(*b.net, 3)).value(), QStringLiteral("China"));
    // No route was set for country 4, so the double answers 404, and that HTTP status has to reach
    // the caller as the failure.
    QCOMPARE(ztest::runTask(NetServiceUser::getCountryName(*b.net, 4)).failure().status, 404);
    b.cloud.on("GET", "/api/user/getCountryList", CloudReply::withStatus(500));
    QCOMPARE(ztest::runTask(NetServiceUser::getCountryList(*b.net)).failure().status, 500);
  }
};

namespace {
// Every provider on the same client id and secret, its token endpoint on the
// token double, the relay on the relay double.
AppSettings thirdPartySettings(const QString& relayUrl, const QString& tokenBase) {
  AppSettings s;
  // Lets the doubles on this machine be used over plain http. It does not open other hosts, as
  // plainHttpRelayIsRefused shows.
  s.setValue(AppSettings::Key::allowLoopbackHttp, "1");
  s.setValue(AppSettings::Key::signInRelayUrl, relayUrl);
  using K = AppSettings::Key;
  // Each row holds client id, client secret, authorize address and token address in that order;
  // the loop below relies on these positions.
  const K keys[][4] = {{K::amazonClientId, K::amazonClientSecret, K::amazonAuthorizeUrl, K::amazonTokenUrl},
                       {K::facebookClientId, K::facebookClientSecret, K::facebookAuthorizeUrl, K::facebookTokenUrl},
                       {K::appleClientId, K::appleClientSecret, K::appleAuthorizeUrl, K::appleTokenUrl}};
  for (const auto& k : keys) {
    s.setValue(k[0], "CID");
    s.setValue(k[1], "CSECRET");
    s.setValue(k[2], "https://provider.example/authorize");
    s.setValue(k[3], tokenBase + "/token");
  }
  return s;
}
}  // namespace

// The provider flow against three doubles: the cloud service, the sign-in
// relay and the provider's token endpoint. The browser is a seam.
class ThirdPartySignInTest : public QObject {
  Q_OBJECT
  std::unique_ptr<CloudDouble> relay, tokens;
  // Addresses that would have gone to the browser, in the order they were launched. Emptied in
  // init, so a case sees just its own.
  QStringList launched;

  // Reads the addresses of both doubles, so it may be called only after init has created them.
  AppSettings settingsFor() const { return thirdPartySettings(relay->baseUrl(), tokens->baseUrl()); }

 private slots:
  void init() {
    relay = std::make_unique<CloudDouble>();
    tokens = std::make_unique<CloudDouble>();
    AppSettings::setInstance(settingsFor());
    launched.clear();
    // Returning true reports that the browser opened, which lets the flow go on to polling.
    setAuthUrlLauncher([this](const QString& address) {
      launched << address;
      return true;
    });
    AppTimer::instance().setVirtualClock(true);
  }
  void cleanup() {
    AppTimer::instance().setVirtualClock(false);
    // The launcher installed by init captures this object, so it is removed before the object can
    // go away. The settings go back to defaults before the doubles whose addresses they hold are
    // destroyed.
    setAuthUrlLauncher({});
    AppSettings::setInstance(AppSettings());
    relay.reset();
    tokens.reset();
  }

  void roundTrip_data() {
    QTest::addColumn<int>("type");
    // %1 is the relay's address and %2 the encoded state. Parameter order is part of the
    // expectation and differs between the providers; apple also asks for a form post and so names
    // another callback path.
    QTest::addColumn<QString>("launchPattern");
    QTest::addColumn<QStringList>("formKeys");
    QTest::addColumn<QString>("tokenKey");
    QTest::addColumn<QString>("loginPath");
    QTest::newRow("amazon")
        << int(ThirdPartyType::amazon)
        << "client_id=CID&response_type=code&redirect_uri=%1/api/user/loginCallback&state=%2&scope=profile"
        << QStringList{"code", "client_id", "client_secret", "redirect_uri", "grant_type"} << "access_token"
        << "/api/user/loginByAmazon";
    QTest::newRow("facebook") << int(ThirdPartyType::facebook)
                              << "client_id=CID&redirect_uri=%1/api/user/loginCallback&scope=email&state=%2"
                              << QStringList{"code", "client_id", "client_secret", "redirect_uri"} << "access_token"
                              << "/api/user/loginByFacebook";
    QTest::newRow("apple") << int(ThirdPartyType::apple)
                           << "client_id=CID&response_type=code&response_mode=form_post&redirect_uri=%1/api/user/"
                              "loginCallbackForPost&state=%2&scope=email%20name"
                           << QStringList{"code", "client_id", "client_secret", "redirect_uri", "grant_type"}
                           << "id_token" << "/api/user/loginByAppleJwt";
  }
  // Follows one sign-in from end to end: launch the browser, poll the relay until it has a code,
  // exchange the code for the provider's token, then sign in to the cloud service with that token.
  void roundTrip() {
    QFETCH(int, type);
    QFETCH(QString, launchPattern);
    QFETCH(QStringList, formKeys);
    QFETCH(QString, tokenKey);
    QFETCH(QString, loginPath);
    NetWatch watch;
    // The first poll gets an answer without data, meaning no code yet, so the flow has to poll
    // again; the second gets the code.
    relay->onSequence(
        "GET", "/api/user/getLoginCode",
        {CloudReply::envelope(200), CloudReply::envelope(200, "", Json{{"state", "s"}, {"code", "CODE-9"}})});
    // Both kinds of token are in the answer, so picking the wrong one for a provider shows up in
    // the cloud request instead of passing unnoticed.
    tokens->on("POST", "/token",
               CloudReply::raw(Json{{"access_token", "PTOKEN"}, {"id_token", "JWT"}}.dump().c_str(), 200));
    AccountBench b;
    // The language "de" has to come back inside the state. The token is there to show that it
    // reaches neither the relay, nor the token endpoint, nor the logs.
    b.net->updateHeaders("USER-TOKEN", "de");
    b.cloud.on("POST", loginPath, CloudReply::envelope(200, "", accountUser(8, "T8")));
    LoopTask poll(2000, 2592000000LL);
    auto attempt = thirdLogin(*b.vm, poll, ThirdPartyType(type));
    // The launch happens before the flow first waits, so the address is there as soon as the call
    // returns and before the clock has moved.
    QCOMPARE(launched.size(), 1);
    // The state contains a fresh identifier on each run, so it is taken from the launched address
    // and then used to build the expected one.
    const QString stateEncoded = QRegularExpression("state=([^&]*)").match(launched[0]).captured(1);
    // %7C is an encoded "|", so the decoded state is a 36-character identifier, "|", the language,
    // and a closing "|" with nothing after it.
    QVERIFY2(QRegularExpression("^[0-9a-f-]{36}%7Cde%7C$").match(stateEncoded).hasMatch(), qPrintable(stateEncoded));
    // Both values go in through one arg() call on purpose. The two arguments take the two lowest
    // markers, %1 and %2, so the %20 in apple's scope stays as it is, and the %7C inside the
    // inserted state is not taken for a marker as it would be in a chained call.
    QCOMPARE(launched[0], "https://provider.example/authorize?" + launchPattern.arg(relay->baseUrl(), stateEncoded));
    // Nothing before the first 2 s; then one poll, without the user's token.
    AppTimer::instance().advance(1999);
    // The virtual clock stands still here; the short real wait gives the event loop a chance to
    // deliver a request that was sent too early.
    QTest::qWait(20);
    QVERIFY(relay->requests().isEmpty());
    // 1999 + 1 reaches the 2000 ms given to the LoopTask, so the first poll is due exactly now.
    AppTimer::instance().advance(1);
    QVERIFY(relay->waitForRequests(1));
    const auto& firstPoll = relay->requests()[0];
    // A plain client: none of the cloud client's default headers.
    for (const char* header : {"accessToken", "language", "model", "os", "osVersion", "deviceModel", "appVersion"})
      QVERIFY2(!firstPoll.hasHeader(header), header);
    // The relay finds the code by the state, so the poll must carry the same value the browser was
    // sent with, compared here in decoded form.
    QCOMPARE(firstPoll.query.value(0).second, QUrl::fromPercentEncoding(stateEncoded.toLatin1()));
    QTest::qWait(100);  // the first poll's empty answer is handled; no second poll yet
    QCOMPARE(relay->requests().size(), 1);
    AppTimer::instance().advance(2000);
    // Runs the flow to its end: second poll, token exchange and cloud sign-in all happen within
    // this call.
    const auto user = ztest::runTask(std::move(attempt));
    QVERIFY(user);
    QCOMPARE(b.vm->model().accessToken, QStringLiteral("T8"));
    // The exchange: fields in order, no grant type for the one without it.
    const auto& ex = tokens->requests().at(0);
    QVERIFY(ex.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    QVERIFY(!ex.hasHeader("accessToken"));
    // The keys are gathered in a list because queryItems() keeps the order of the body, so a
    // changed field order fails as surely as a missing field.
    QStringList keys;
    const QUrlQuery form(QString::fromUtf8(ex.body));
    for (const auto& [k, v] : form.queryItems()) keys << k;
    QCOMPARE(keys, formKeys);
    QCOMPARE(form.queryItemValue("code"), QStringLiteral("CODE-9"));
    QCOMPARE(form.queryItemValue("client_secret"), QStringLiteral("CSECRET"));
    // The cloud sign-in with the provider's token of this kind.
    const auto signIn = b.cloud.requestsTo("POST", loginPath).at(0);
    // Apple signs in with the id_token, "JWT", and the other two with the access token, "PTOKEN".
    QCOMPARE(signIn.body,
             QByteArray("{\"token\":\"") + (tokenKey == "id_token" ? QByteArray("JWT") : QByteArray("PTOKEN")) + "\"}");
    for (const auto& line : watch.logs)
      for (const char* secret : {"CODE-9", "PTOKEN", "JWT", "CSECRET", "T8", "USER-TOKEN"})
        QVERIFY2(!line.contains(secret), qPrintable(line));
  }

  // The relay's answer holds a code and an error together. The error wins: the poll stops by
  // itself, the attempt ends without a user, and neither the token endpoint nor the cloud service
  // is asked.
  void pollWithAnErrorExchangesNothing() {
    relay->on("GET", "/api/user/getLoginCode",
              CloudReply::envelope(200, "", Json{{"code", "CODE-9"}, {"error", "access_denied"}}));
    AccountBench b;
    LoopTask poll(2000, 2592000000LL);
    auto attempt = thirdLogin(*b.vm, poll, ThirdPartyType::amazon);
    AppTimer::instance().advance(2000);
    QVERIFY(relay->waitForRequests(1));
    // The answer arrives through the event loop, so the check is repeated until the poll has
    // noticed the error and stopped.
    QTRY_VERIFY(!poll.isRunning());
    QVERIFY(!ztest::runTask(std::move(attempt)));
    QVERIFY(tokens->requests().isEmpty());
    QVERIFY(b.cloud.requests().isEmpty());
  }

  // The clock is not advanced, so no poll has been due when the task is cancelled. The attempt
  // must still finish rather than hang, with no user and no toast, since the user ended it.
  void cancelBeforeACodeSendsNothingMore() {
    relay->on("GET", "/api/user/getLoginCode", CloudReply::envelope(200));
    AccountBench b;
    NetWatch watch;
    LoopTask poll(2000, 2592000000LL);
    auto attempt = thirdLogin(*b.vm, poll, ThirdPartyType::facebook);
    poll.cancel();
    QVERIFY(!ztest::runTask(std::move(attempt)));
    QVERIFY(relay->requests().isEmpty() && tokens->requests().isEmpty() && b.cloud.requests().isEmpty());
    QVERIFY(watch.toasts.isEmpty());
  }

  void browserThatDoesNotOpenFails() {
    // Replaces the launcher from init for this case; false reports that no browser could be
    // opened.
    setAuthUrlLauncher([](const QString&) { return false; });
    AccountBench b;
    LoopTask poll(2000, 2592000000LL);
    try {
      ztest::runTask(thirdLogin(*b.vm, poll, ThirdPartyType::apple));
      QFAIL("no failure");
    } catch (const std::exception& e) {
      // The text of the exception is compared in full, so the wording is part of what callers may
      // rely on.
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("无法打开浏览器"));
    }
    // A failed launch must not leave the poll running, since no code could arrive for it.
    QVERIFY(!poll.isRunning());
  }

  // Plain http to a host other than this machine is refused even though loopback http is allowed
  // in these settings. The refusal comes before the browser is launched, so no sign-in is begun
  // that could not be finished.
  void plainHttpRelayIsRefused() {
    AppSettings s = settingsFor();
    s.setValue(AppSettings::Key::signInRelayUrl, "http://relay.example.com");
    AppSettings::setInstance(s);
    AccountBench b;
    LoopTask poll(2000, 2592000000LL);
    QVERIFY_THROWS_EXCEPTION(std::exception, ztest::runTask(thirdLogin(*b.vm, poll, ThirdPartyType::amazon)));
    QVERIFY(launched.isEmpty());
  }

  // Binding uses the same poll and token exchange as signing in but ends at a bind address, whose
  // answer is the bare provider id and not a user record.
  void bindingSetsOnlyItsId() {
    relay->on("GET", "/api/user/getLoginCode", CloudReply::envelope(200, "", Json{{"code", "C"}}));
    tokens->on("POST", "/token", CloudReply::raw(R"({"access_token":"P"})", 200));
    UserModel start = UserModel::fromJson(accountUser(5, "T5"));
    AccountBench b(start);
    b.cloud.on("POST", "/api/user/bindByAmazon", CloudReply::envelope(200, "", "amz-id"));
    LoopTask poll(2000, 2592000000LL);
    auto attempt = thirdBind(*b.vm, poll, ThirdPartyType::amazon);
    AppTimer::instance().advance(2000);
    QVERIFY(relay->waitForRequests(1));
    const auto user = ztest::runTask(std::move(attempt));
    QVERIFY(user);
    // The expected record is the original with this one field set. Comparing whole records shows
    // that the token T5, the e-mail and the other links were left alone, in the returned user and
    // in the box.
    start.amazonId = "amz-id";
    QCOMPARE(*user, start);
    QCOMPARE(b.box.getUserModel(), start);
  }
};

ZANTRO_TEST(AccountRulesTest)
ZANTRO_TEST(AccountRequestsTest)
ZANTRO_TEST(ThirdPartySignInTest)
#include "test_cloud_account.moc"
