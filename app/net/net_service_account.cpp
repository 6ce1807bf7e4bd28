/*
 * Turns account actions into requests on the NetService it is handed and turns the replies into
 * typed outcomes. Most calls build a JSON body and post it to a fixed path. Where success is all
 * that matters, accountDone drops the reply text; where the reply carries data, netRead or
 * netReadWith takes the text and a decoder. The coroutines take their texts by value, so these
 * live in the coroutine's frame while it waits. Signing in through a provider differs in that its
 * path is chosen first and may be empty. The checks at the end work on plain values and send
 * nothing.
 */
#include "app/net/net_service_account.h"

#include "app/core/llog.h"
#include "app/net/net_decode.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/net/response_base.h"
#include "app/net/user_model_req.h"

#include <QRegularExpression>

using Json = nlohmann::ordered_json;

// The field lists are macros in the header, so a field is added or changed there and not here.
ZANTRO_RECORD_DEFINE(CountryModel, ZANTRO_COUNTRY_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE_READER(CountryModel, ZANTRO_COUNTRY_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE(ThirdCodeModel, ZANTRO_THIRD_CODE_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE_READER(ThirdCodeModel, ZANTRO_THIRD_CODE_MODEL_FIELDS)

ThirdPartyInfo info(ThirdPartyType type) {
  // There is no default case, so a compiler can warn when a new provider has no entry here.
  switch (type) {
    case ThirdPartyType::apple: return {1, "Apple", "assets/icons/icon_apple@2x.png"};
    case ThirdPartyType::google: return {2, "Google", "assets/icons/icon_google@2x.png"};
    case ThirdPartyType::facebook: return {3, "Facebook", "assets/icons/icon_facebook@2x.png"};
    case ThirdPartyType::amazon: return {4, "Amazon", "assets/icons/icon_amazon@2x.png"};
    case ThirdPartyType::email: return {5, "Email", "assets/icons/icon_email@2x.png"};
  }
  // Reached only by a value outside the enum, which is then treated as email.
  return {5, "Email", "assets/icons/icon_email@2x.png"};
}

// The code has to stay a single segment: makeRequest joins the path to the base address as it
// stands, so a raw "/" or "?" in it would change the route.
QString API::verifyEmailByCode(const QString& code) {
  return QStringLiteral("/api/user/verifyEmailByCode/") + API::pathSegment(code);
}
QString API::getCountryName(qint64 id) { return QStringLiteral("/api/user/getCountryName/") + QString::number(id); }

namespace {
// Reads the whole reply as one record and hands back only its data part. The text in what just
// starts the log line, so that the two sign-in calls can be told apart there.
UserModel accountUserOf(const QString& text, const QString& what) {
  const UserModelReq reply = UserModelReq::fromJson(rec::parseObject(text, UserModelReq::kRecordName));
  llog().d(what + QStringLiteral(" ") + reply.toString());
  return reply.data;
}
// Makes a JSON string and parses nothing: the password 123456 is sent as "123456", not as a
// number. The parentheses matter, as Json{...} around one value would build an array of one
// element.
Json accountText(const QString& text) { return Json(text.toStdString()); }

// A call whose good reply is all the answer there is.
CloudOutcome<void> accountDone(const CloudOutcome<QString>& reply) {
  // The failure goes on unchanged, with its kind, status and result code. A reply with "ret" 2018
  // has passed goodBodyText like one with 200, so it counts as done too.
  if (!reply) return reply.failure();
  return {};
}

// A reply without data gives an empty text, so callers cannot tell it from one whose data is "".
QString accountTextData(const QString& text) { return responseDecode<QString>(text).data.value_or(QString()); }
}  // namespace

namespace NetServiceUser {
// The user record is only returned. Nothing here calls updateHeaders, so putting a new token into
// the client's headers is left to the caller.
QCoro::Task<CloudOutcome<UserModel>> login(NetService& net, QString email, QString password) {
  const Json body{{"email", accountText(email)}, {"password", accountText(password)}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/user/login"), body);
  const QString what = QStringLiteral("login");
  // Named: a capturing lambda may not be a temporary of the co_await.
  const std::function<UserModel(const QString&)> decode = [what](const QString& t) { return accountUserOf(t, what); };
  co_return co_await netReadWith(std::move(reply), decode);
}

QCoro::Task<CloudOutcome<void>> registerUser(NetService& net, QString email, qint64 isSubscribe, QString nickname,
                                             QString password) {
  // Any non-zero isSubscribe is sent as 1: 5 becomes 1, and 0 stays 0.
  const Json body{{"email", accountText(email)},
                  {"password", accountText(password)},
                  {"isSubscribe", isSubscribe ? 1 : 0},
                  {"nickname", accountText(nickname)}};
  co_return accountDone(co_await net.post(QStringLiteral("/api/user/register"), body));
}

// All three texts have the same type, so swapped arguments still compile: the code comes first
// here, while bindEmail also starts with the code but forgetPassword's body lists it last.
QCoro::Task<CloudOutcome<void>> forgetPassword(NetService& net, QString code, QString email, QString password) {
  const Json body{{"email", accountText(email)}, {"password", accountText(password)}, {"code", accountText(code)}};
  co_return accountDone(co_await net.post(QStringLiteral("/api/user/changePWDByCode"), body));
}

// Unknown kinds are not rejected: 0, 1 or 7 all get the last path.
QString verificationCodePath(int kind) {
  if (kind == 2) return QStringLiteral("/api/user/getBindingEmailCode");
  if (kind == 3) return QStringLiteral("/api/user/sendEmailVerificationCode");
  return QStringLiteral("/api/user/sendVerificationCode");
}

QCoro::Task<CloudOutcome<void>> sendVerificationCode(NetService& net, QString email, int kind) {
  const Json body{{"email", accountText(email)}};
  co_return accountDone(co_await net.post(verificationCodePath(kind), body));
}

QCoro::Task<CloudOutcome<void>> emailVerification(NetService& net, QString code) {
  // The code travels in the path alone; no body is passed.
  co_return accountDone(co_await net.post(API::verifyEmailByCode(code)));
}

QCoro::Task<CloudOutcome<void>> bindEmail(NetService& net, QString code, QString email, QString password) {
  const Json body{{"email", accountText(email)}, {"code", accountText(code)}, {"password", accountText(password)}};
  co_return accountDone(co_await net.post(QStringLiteral("/api/user/bindEmail"), body));
}

QCoro::Task<CloudOutcome<void>> changeNickName(NetService& net, QString nickname) {
  const Json body{{"nickname", accountText(nickname)}};
  co_return accountDone(co_await net.post(QStringLiteral("/api/user/nickname"), body));
}

QCoro::Task<CloudOutcome<QString>> uploadAvatar(NetService& net, QString filePath) {
  // A form that cannot be built ends the call with its own failure before any request is made.
  const CloudOutcome<NetBody> form = netFileForm(filePath);
  if (!form) co_return form.failure();
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/user/uploadAvatar"), *form);
  co_return co_await netRead(std::move(reply), &accountTextData);
}

QCoro::Task<CloudOutcome<void>> subscribe(NetService& net) {
  co_return accountDone(co_await net.get(QStringLiteral("/api/user/subscribe")));
}

// The new password comes before the old one; both are QString, so the compiler does not notice a
// swap.
QCoro::Task<CloudOutcome<void>> changePassword(NetService& net, QString newPassword, QString oldPassword) {
  const Json body{{"newPassword", accountText(newPassword)}, {"oldPassword", accountText(oldPassword)}};
  co_return accountDone(co_await net.post(QStringLiteral("/api/user/changePassword"), body));
}

QCoro::Task<CloudOutcome<void>> cancelAccount(NetService& net) {
  co_return accountDone(co_await net.post(QStringLiteral("/api/user/cancelAccount")));
}

// Only tells the service. The client keeps its accessToken header until cleanUserHeaders empties
// it.
QCoro::Task<CloudOutcome<void>> exitLogin(NetService& net) {
  co_return accountDone(co_await net.post(QStringLiteral("/api/user/exitLogin")));
}

QCoro::Task<CloudOutcome<QList<CountryModel>>> getCountryList(NetService& net) {
  CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/user/getCountryList"));
  // This lambda captures nothing, so it may be written in place within the co_await, unlike the
  // named decoder in login.
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    return *responseListDecode<CountryModel>(t, [](const Json& j) { return CountryModel::fromJson(j); }).data;
  });
}

QCoro::Task<CloudOutcome<void>> setCountryId(NetService& net, qint64 countryId) {
  const Json body{{"countryId", countryId}};
  co_return accountDone(co_await net.post(QStringLiteral("/api/user/setCountryId"), body));
}

QCoro::Task<CloudOutcome<QString>> getCountryName(NetService& net, qint64 countryId) {
  CloudOutcome<QString> reply = co_await net.get(API::getCountryName(countryId));
  co_return co_await netRead(std::move(reply), &accountTextData);
}
}  // namespace NetServiceUser

namespace NetServiceThirdParty {
// An empty result means that no request may be made; loginThirdParty checks for it. A new provider
// needs a case here and in bindPath, or its calls end as not sent.
QString loginPath(ThirdPartyType type) {
  switch (type) {
    case ThirdPartyType::apple: return QStringLiteral("/api/user/loginByAppleJwt");
    case ThirdPartyType::facebook: return QStringLiteral("/api/user/loginByFacebook");
    case ThirdPartyType::amazon: return QStringLiteral("/api/user/loginByAmazon");
    default: return {};
  }
}

QString bindPath(ThirdPartyType type) {
  switch (type) {
    case ThirdPartyType::apple: return QStringLiteral("/api/user/bindByAppleJwt");
    case ThirdPartyType::facebook: return QStringLiteral("/api/user/bindByFacebook");
    case ThirdPartyType::amazon: return QStringLiteral("/api/user/bindByAmazon");
    default: return {};
  }
}

namespace {
// Made without touching the client, so no toast has been shown for it, unlike for failures that
// come out of post.
CloudFailure thirdPartyNoPath() {
  return CloudFailure{CloudFailureKind::notSent, 0, 0, QStringLiteral("the provider has no route of its own")};
}
}  // namespace

QCoro::Task<CloudOutcome<UserModel>> loginThirdParty(NetService& net, QString token, ThirdPartyType type) {
  const QString path = loginPath(type);
  // With an empty path makeRequest would yield the bare base address, and the provider's token
  // would be posted there.
  if (path.isEmpty()) co_return thirdPartyNoPath();
  const Json body{{"token", accountText(token)}};
  CloudOutcome<QString> reply = co_await net.post(path, body);
  const QString what = QStringLiteral("loginThirdParty");
  // Named: a capturing lambda may not be a temporary of the co_await.
  const std::function<UserModel(const QString&)> decode = [what](const QString& t) { return accountUserOf(t, what); };
  co_return co_await netReadWith(std::move(reply), decode);
}

QCoro::Task<CloudOutcome<std::optional<QString>>> bindThirdParty(NetService& net, QString token, ThirdPartyType type) {
  const QString path = bindPath(type);
  if (path.isEmpty()) co_return thirdPartyNoPath();
  const Json body{{"token", accountText(token)}};
  CloudOutcome<QString> reply = co_await net.post(path, body);
  // The data stays optional, so a reply that names no id remains distinct from one with an empty
  // id.
  co_return co_await netRead(std::move(reply), [](const QString& t) { return responseDecode<QString>(t).data; });
}

QCoro::Task<CloudOutcome<bool>> deleteThirdBinding(NetService& net, ThirdPartyType type) {
  // The provider is named by number in the body, so google works here although it has no path of
  // its own: it is sent as {"typeId":2}.
  const Json body{{"typeId", info(type).typeId}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/user/deleteThirdBinding"), body);
  co_return co_await netRead(std::move(reply),
                             [](const QString& t) { return responseDecode<bool>(t).data.value_or(false); });
}
}  // namespace NetServiceThirdParty

bool isValidEmail(const QString& text) {
  // Static, so the pattern is built on the first call and reused after that.
  static const QRegularExpression emailRegExp(QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
  // "$" of the pattern may match before a final line break: the whole text
  // has to match.
  const auto match = emailRegExp.match(text);
  return match.hasMatch() && match.capturedLength() == text.size();
}

// Units are not visible characters: three emoji of two units each make 6 and pass, while five
// letters fail.
bool isValidPassword(const QString& text) { return text.size() >= 6 && text.size() <= 20; }

// A provider counts as linked when the user record holds a non-empty id for it.
bool hasBindApple(const UserModel& user) { return !user.appleId.isEmpty(); }
bool hasBindGoogle(const UserModel& user) { return !user.googleId.isEmpty(); }
bool hasBindFaceBook(const UserModel& user) { return !user.facebookId.isEmpty(); }
bool hasBindAmazon(const UserModel& user) { return !user.amazonId.isEmpty(); }

bool isOnlyOneBind(const UserModel& user) {
  // Each link adds 1: apple alone gives 1, apple and amazon give 2. A further provider must be
  // added to this sum, or its link would go uncounted.
  const int links =
      int(hasBindAmazon(user)) + int(hasBindApple(user)) + int(hasBindFaceBook(user)) + int(hasBindGoogle(user));
  return user.email.isEmpty() && links == 1;
}
