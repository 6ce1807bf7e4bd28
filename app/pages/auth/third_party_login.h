#pragma once
// Sign-in and binding through another provider: the provider's page opens
// in the browser, the sign-in relay is polled for the code under a state
// text of our own, the code is exchanged for the provider's token at its
// token endpoint, and the token goes to the cloud service. Client ids,
// secrets, the relay and the endpoints are settings; no code, token or
// secret is logged. The relay, the provider and the token endpoint never
// get the user's access token.
#include "app/net/net_service_account.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

class LoopTask;
class NetService;
class UserInfoViewModel;

enum class OAuthType { apple, facebook, amz };

struct OAuthInfoModel {
  QString clientId;
  QString clientSecret;  // never logged
  QString redirectUri;
  QString scope;
  QString tokenUrl;
  QString grantType;
  OAuthType type = OAuthType::amz;
  QString authorizeUrl;
};

// Made from the settings of this run.
OAuthInfoModel amzOAuthModel();
OAuthInfoModel facebookOAuthModel();
OAuthInfoModel appleOAuthModel();

// The browser launch; tests put their own in place. Gives false when the
// address could not be opened.
using UrlLauncher = std::function<bool(const QString&)>;
void setAuthUrlLauncher(UrlLauncher launcher);

// A fresh UUID, "|", the client's language header, "|".
QString makeOAuthState(const QString& language);
// The relay's poll address for the state, unescaped.
QString getLoginState(const QString& state);
// The provider's authorisation address, parameters in the provider's order,
// as the browser gets it (blank as %20, bar as %7C).
QString authorizationAddress(const OAuthInfoModel& model, const QString& state);

// Polls every 2 s from the start of the task until a reply with data, the
// task's cancel or its limit; then exchanges the code. "" without a code.
// Throws when the token reply is not a JSON object or its token no text.
QCoro::Task<QString> getToken(OAuthInfoModel model, QString state, LoopTask& pollTask, NetService& net);

// Opens the provider's page and gives its token ("" when there is none);
// throws "无法打开浏览器" when the browser does not open.
QCoro::Task<QString> tokenWithApple(LoopTask& pollTask, NetService& net);
QCoro::Task<QString> tokenWithFacebook(LoopTask& pollTask, NetService& net);
QCoro::Task<QString> tokenWithAmazon(LoopTask& pollTask, NetService& net);
QCoro::Task<QString> providerToken(ThirdPartyType type, LoopTask& pollTask, NetService& net);

// One sign-in attempt: the signed-in user, stored, or nothing.
QCoro::Task<std::optional<UserModel>> thirdLogin(UserInfoViewModel& vm, LoopTask& pollTask, ThirdPartyType type);
// One binding attempt: the current user afterwards, or nothing without a
// provider token.
QCoro::Task<std::optional<UserModel>> thirdBind(UserInfoViewModel& vm, LoopTask& pollTask, ThirdPartyType type);

// The relay and token addresses must be https (loopback doubles aside).
bool oauthAddressesAllowed(const OAuthInfoModel& model);
