#include "app/net/net_service_account.h"

#include "app/net/net_decode.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/net/response_base.h"
#include "app/net/user_model_req.h"
#include "app/core/llog.h"

#include <QRegularExpression>

using Json = nlohmann::ordered_json;

ZANTRO_RECORD_DEFINE(CountryModel, ZANTRO_COUNTRY_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE_READER(CountryModel, ZANTRO_COUNTRY_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE(ThirdCodeModel, ZANTRO_THIRD_CODE_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE_READER(ThirdCodeModel, ZANTRO_THIRD_CODE_MODEL_FIELDS)

ThirdPartyInfo info(ThirdPartyType type) {
  switch (type) {
    case ThirdPartyType::apple: return {1, "Apple", "assets/icons/icon_apple@2x.png"};
    case ThirdPartyType::google: return {2, "Google", "assets/icons/icon_google@2x.png"};
    case ThirdPartyType::facebook: return {3, "Facebook", "assets/icons/icon_facebook@2x.png"};
    case ThirdPartyType::amazon: return {4, "Amazon", "assets/icons/icon_amazon@2x.png"};
    case ThirdPartyType::email: return {5, "Email", "assets/icons/icon_email@2x.png"};
  }
  return {5, "Email", "assets/icons/icon_email@2x.png"};
}

QString API::verifyEmailByCode(const QString& code) {
  return QStringLiteral("/api/user/verifyEmailByCode/") + API::pathSegment(code);
}
QString API::getCountryName(qint64 id) { return QStringLiteral("/api/user/getCountryName/") + QString::number(id); }

namespace {
std::optional<UserModel> accountUserOf(const QString& text, const QString& what) {
  if (text.isEmpty()) return std::nullopt;
  try {
    const UserModelReq reply = UserModelReq::fromJson(rec::parseObject(text, UserModelReq::kRecordName));
    llog().d(what + QStringLiteral(" ") + reply.toString());
    return reply.data;
  } catch (const std::exception& e) {
    llog().e(what + QStringLiteral(": the reply is no user record"));
    return std::nullopt;
  }
}
Json accountText(const QString& text) { return Json(text.toStdString()); }
}  // namespace

namespace NetServiceUser {
QCoro::Task<std::optional<UserModel>> login(NetService& net, QString email, QString password) {
  const Json body{{"email", accountText(email)}, {"password", accountText(password)}};
  const QString text = co_await net.post2(QStringLiteral("/api/user/login"), body);
  const QString what = QStringLiteral("login");
  // Named: a capturing lambda may not be a temporary of the co_await.
  const std::function<std::optional<UserModel>(const QString&)> decode = [what](const QString& t) {
    return accountUserOf(t, what);
  };
  co_return co_await netDecoded(text, decode);
}

QCoro::Task<bool> registerUser(NetService& net, QString email, qint64 isSubscribe, QString nickname, QString password) {
  const Json body{{"email", accountText(email)},
                  {"password", accountText(password)},
                  {"isSubscribe", isSubscribe ? 1 : 0},
                  {"nickname", accountText(nickname)}};
  co_return !(co_await net.post2(QStringLiteral("/api/user/register"), body)).isEmpty();
}

QCoro::Task<bool> forgetPassword(NetService& net, QString code, QString email, QString password) {
  const Json body{{"email", accountText(email)}, {"password", accountText(password)}, {"code", accountText(code)}};
  co_return !(co_await net.post2(QStringLiteral("/api/user/changePWDByCode"), body)).isEmpty();
}

QString verificationCodePath(int kind) {
  if (kind == 2) return QStringLiteral("/api/user/getBindingEmailCode");
  if (kind == 3) return QStringLiteral("/api/user/sendEmailVerificationCode");
  return QStringLiteral("/api/user/sendVerificationCode");
}

QCoro::Task<bool> sendVerificationCode(NetService& net, QString email, int kind) {
  const Json body{{"email", accountText(email)}};
  const QString text = co_await net.post2(verificationCodePath(kind), body);
  co_return !text.isEmpty();
}

QCoro::Task<bool> emailVerification(NetService& net, QString code) {
  co_return !(co_await net.post2(API::verifyEmailByCode(code))).isEmpty();
}

QCoro::Task<bool> bindEmail(NetService& net, QString code, QString email, QString password) {
  const Json body{{"email", accountText(email)}, {"code", accountText(code)}, {"password", accountText(password)}};
  co_return !(co_await net.post2(QStringLiteral("/api/user/bindEmail"), body)).isEmpty();
}

QCoro::Task<bool> changeNickName(NetService& net, QString nickname) {
  const Json body{{"nickname", accountText(nickname)}};
  const QString text = co_await net.post2(QStringLiteral("/api/user/nickname"), body);
  co_return !text.isEmpty();
}

QCoro::Task<QString> uploadAvatar(NetService& net, QString filePath) {
  const NetBody form = NetBody::form(netFileForm(filePath));
  const QString text = co_await net.post2(QStringLiteral("/api/user/uploadAvatar"), form);
  if (text.isEmpty()) co_return QString();
  co_return (co_await netDecoded(text, [](const QString& t) { return responseDecode<QString>(t); })).data.value_or(QString());
}

QCoro::Task<bool> subscribe(NetService& net) {
  co_return !(co_await net.get2(QStringLiteral("/api/user/subscribe"))).isEmpty();
}

QCoro::Task<bool> changePassword(NetService& net, QString newPassword, QString oldPassword) {
  const Json body{{"newPassword", accountText(newPassword)}, {"oldPassword", accountText(oldPassword)}};
  co_return !(co_await net.post2(QStringLiteral("/api/user/changePassword"), body)).isEmpty();
}

QCoro::Task<bool> cancelAccount(NetService& net) {
  co_return !(co_await net.post2(QStringLiteral("/api/user/cancelAccount"))).isEmpty();
}

QCoro::Task<bool> exitLogin(NetService& net) {
  co_return !(co_await net.post2(QStringLiteral("/api/user/exitLogin"))).isEmpty();
}

QCoro::Task<QList<CountryModel>> getCountryList(NetService& net) {
  const QString text = co_await net.get2(QStringLiteral("/api/user/getCountryList"));
  if (text.isEmpty()) co_return {};
  co_return *(co_await netDecoded(text, [](const QString& t) { return responseListDecode<CountryModel>(t, [](const Json& j) { return CountryModel::fromJson(j); }); })).data;
}

QCoro::Task<int> setCountryId(NetService& net, qint64 countryId) {
  const Json body{{"countryId", countryId}};
  const QString text = co_await net.post2(QStringLiteral("/api/user/setCountryId"), body);
  co_return text.isEmpty() ? -1 : 1;
}

QCoro::Task<QString> getCountryName(NetService& net, qint64 countryId) {
  const QString text = co_await net.get2(API::getCountryName(countryId));
  if (text.isEmpty()) co_return QString();
  co_return (co_await netDecoded(text, [](const QString& t) { return responseDecode<QString>(t); })).data.value_or(QString());
}
}  // namespace NetServiceUser

namespace NetServiceThirdParty {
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

QCoro::Task<std::optional<UserModel>> loginThirdParty(NetService& net, QString token, ThirdPartyType type) {
  const QString path = loginPath(type);
  if (path.isEmpty()) co_return std::nullopt;
  const Json body{{"token", accountText(token)}};
  const QString text = co_await net.post2(path, body);
  const QString what = QStringLiteral("loginThirdParty");
  // Named: a capturing lambda may not be a temporary of the co_await.
  const std::function<std::optional<UserModel>(const QString&)> decode = [what](const QString& t) {
    return accountUserOf(t, what);
  };
  co_return co_await netDecoded(text, decode);
}

QCoro::Task<std::optional<QString>> bindThirdParty(NetService& net, QString token, ThirdPartyType type) {
  const QString path = bindPath(type);
  if (path.isEmpty()) co_return std::nullopt;
  const Json body{{"token", accountText(token)}};
  const QString text = co_await net.post2(path, body);
  if (text.isEmpty()) co_return std::nullopt;
  co_return (co_await netDecoded(text, [](const QString& t) { return responseDecode<QString>(t); })).data;
}

QCoro::Task<bool> deleteThirdBinding(NetService& net, ThirdPartyType type) {
  const Json body{{"typeId", info(type).typeId}};
  const QString text = co_await net.post2(QStringLiteral("/api/user/deleteThirdBinding"), body);
  if (text.isEmpty()) co_return false;
  co_return (co_await netDecoded(text, [](const QString& t) { return responseDecode<bool>(t); })).data.value_or(false);
}
}  // namespace NetServiceThirdParty

bool isValidEmail(const QString& text) {
  static const QRegularExpression emailRegExp(QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
  // "$" of the pattern may match before a final line break: the whole text
  // has to match.
  const auto match = emailRegExp.match(text);
  return match.hasMatch() && match.capturedLength() == text.size();
}

bool isValidPassword(const QString& text) { return text.size() >= 6 && text.size() <= 20; }

bool hasBindApple(const UserModel& user) { return !user.appleId.isEmpty(); }
bool hasBindGoogle(const UserModel& user) { return !user.googleId.isEmpty(); }
bool hasBindFaceBook(const UserModel& user) { return !user.facebookId.isEmpty(); }
bool hasBindAmazon(const UserModel& user) { return !user.amazonId.isEmpty(); }

bool isOnlyOneBind(const UserModel& user) {
  const int links = int(hasBindAmazon(user)) + int(hasBindApple(user)) + int(hasBindFaceBook(user)) + int(hasBindGoogle(user));
  return user.email.isEmpty() && links == 1;
}
