#pragma once
// The account endpoints: e-mail sign-in, registration, codes, verification
// and binding, the settings' changes, sign-in and binding through another
// provider, and the country list. Each gives the client's failure, or a bad
// reply for a good one of the wrong shape. Passwords and codes are sent as
// typed and never logged.
#include "app/model/record/record.h"
#include "app/model/user_model.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <optional>

class NetService;

// The ways to sign in or be linked; the type id is what the service gets.
enum class ThirdPartyType { apple, google, facebook, amazon, email };
struct ThirdPartyInfo {
  int typeId;
  const char* displayName;
  const char* icon;
};
ThirdPartyInfo info(ThirdPartyType type);

#define ZANTRO_COUNTRY_MODEL_FIELDS(F)                   \
  F(QString, countryName, "countryName", {}, rec::kKept) \
  F(qint64, id, "id", 0, rec::kKept)                     \
  F(bool, select, "select", false, rec::kOptional)
struct CountryModel {
  ZANTRO_RECORD(CountryModel, ZANTRO_COUNTRY_MODEL_FIELDS)
};

// What the sign-in relay answers for a state text; only code and error count.
#define ZANTRO_THIRD_CODE_MODEL_FIELDS(F)                              \
  F(QString, state, "state", {}, rec::kOptional)                       \
  F(QString, code, "code", {}, rec::kOptional | rec::kHidden)          \
  F(QString, errorDescription, "errorDescription", {}, rec::kOptional) \
  F(QString, error, "error", {}, rec::kOptional)                       \
  F(QString, idToken, "idToken", {}, rec::kOptional | rec::kHidden)
struct ThirdCodeModel {
  ZANTRO_RECORD(ThirdCodeModel, ZANTRO_THIRD_CODE_MODEL_FIELDS)
};

namespace API {
// "/api/user/verifyEmailByCode/" + the code as one path segment.
QString verifyEmailByCode(const QString& code);
// "/api/user/getCountryName/" + the id in decimal.
QString getCountryName(qint64 id);
}  // namespace API

namespace NetServiceUser {
// A reply that is no user record is a bad reply.
QCoro::Task<CloudOutcome<UserModel>> login(NetService& net, QString email, QString password);
QCoro::Task<CloudOutcome<void>> registerUser(NetService& net, QString email, qint64 isSubscribe, QString nickname,
                                             QString password);
QCoro::Task<CloudOutcome<void>> forgetPassword(NetService& net, QString code, QString email, QString password);
// Kind 2: the binding code; 3: the verification code; any other: a new
// password's code.
QString verificationCodePath(int kind);
QCoro::Task<CloudOutcome<void>> sendVerificationCode(NetService& net, QString email, int kind);
QCoro::Task<CloudOutcome<void>> emailVerification(NetService& net, QString code);
QCoro::Task<CloudOutcome<void>> bindEmail(NetService& net, QString code, QString email, QString password);

QCoro::Task<CloudOutcome<void>> changeNickName(NetService& net, QString nickname);
// The new address ("" when the reply names none); throws when the file
// cannot be read.
QCoro::Task<CloudOutcome<QString>> uploadAvatar(NetService& net, QString filePath);
QCoro::Task<CloudOutcome<void>> subscribe(NetService& net);
QCoro::Task<CloudOutcome<void>> changePassword(NetService& net, QString newPassword, QString oldPassword);
QCoro::Task<CloudOutcome<void>> cancelAccount(NetService& net);
QCoro::Task<CloudOutcome<void>> exitLogin(NetService& net);

QCoro::Task<CloudOutcome<QList<CountryModel>>> getCountryList(NetService& net);
QCoro::Task<CloudOutcome<void>> setCountryId(NetService& net, qint64 countryId);
// "" when the reply names none.
QCoro::Task<CloudOutcome<QString>> getCountryName(NetService& net, qint64 countryId);
}  // namespace NetServiceUser

namespace NetServiceThirdParty {
// The sign-in and binding paths of a provider; empty for google and email
// (their calls fail as not sent).
QString loginPath(ThirdPartyType type);
QString bindPath(ThirdPartyType type);
QCoro::Task<CloudOutcome<UserModel>> loginThirdParty(NetService& net, QString token, ThirdPartyType type);
// The provider account's id, when the reply names one.
QCoro::Task<CloudOutcome<std::optional<QString>>> bindThirdParty(NetService& net, QString token, ThirdPartyType type);
// The reply's answer; false when it gives none.
QCoro::Task<CloudOutcome<bool>> deleteThirdBinding(NetService& net, ThirdPartyType type);
}  // namespace NetServiceThirdParty

// E-mail address rule: the whole text matches, nothing trimmed.
bool isValidEmail(const QString& text);
// 6 to 20 UTF-16 units, any characters.
bool isValidPassword(const QString& text);

// Links on the user record.
bool hasBindApple(const UserModel& user);
bool hasBindGoogle(const UserModel& user);
bool hasBindFaceBook(const UserModel& user);
bool hasBindAmazon(const UserModel& user);
// No e-mail and exactly one linked provider.
bool isOnlyOneBind(const UserModel& user);
