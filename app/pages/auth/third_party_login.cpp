/*
 * Turns the choice of a provider into that provider's token and hands the token to the cloud
 * service, to sign in or to bind. Both thirdLogin and thirdBind go through providerToken to
 * tokenWith, which checks the addresses, makes the state text, opens the browser and leaves the
 * waiting to getToken. There the relay is polled until a code arrives, and exchangeCode trades it
 * for the token. A PollState is shared between the polls and the waiting coroutine, and the
 * caller's poll task is both the clock and the way to stop.
 */
#include "app/pages/auth/third_party_login.h"

#include "app/core/app_settings.h"
#include "app/core/identifiers.h"
#include "app/core/json_reader.h"
#include "app/core/llog.h"
#include "app/core/timer_tools.h"
#include "app/core/url_tool.h"
#include "app/net/net_address.h"
#include "app/net/net_reply_watch.h"
#include "app/net/net_service.h"
#include "app/net/response_base.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/auth/user_info_view_model_ex.h"

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>
#include <stdexcept>

using Json = nlohmann::ordered_json;

// Named, not anonymous: coroutine frames of this file hold its types.
namespace oauthdetail {
// Returned by reference, so that setAuthUrlLauncher can replace the one launcher that tokenWith
// calls.
UrlLauncher& oauthLauncher() {
  static UrlLauncher launcher = [](const QString& address) { return UrlTool::openURL(address).ok(); };
  return launcher;
}

// The paths joined to this begin with a slash, so trailing ones are cut here: a setting that ends
// in "//" loses both. The setting is read again at each call.
QString oauthRelay() {
  QString relay = AppSettings::instance().signInRelayUrl();
  while (relay.endsWith(QLatin1Char('/'))) relay.chop(1);
  return relay;
}

// The values are given by position and must follow the member order of OAuthInfoModel. The
// redirect address lies on the relay, not in this program, which is why the code has to be fetched
// by polling.
OAuthInfoModel oauthModel(const AppSettings::OAuthClient& client, const QString& callback, const QString& scope,
                          const QString& grantType, OAuthType type) {
  return OAuthInfoModel{
      client.clientId,    client.clientSecret, oauthRelay() + callback, scope, client.tokenUrl, grantType, type,
      client.authorizeUrl};
}

// One per getToken call. An empty code with found set means that the provider answered with an
// error.
struct PollState {
  QString code;
  bool found = false;
};

// The token request's form: code, client id and secret, redirect address,
// and the grant type only when the provider has one.
QByteArray tokenForm(const OAuthInfoModel& model, const QString& code) {
  QUrlQuery form;
  // Key and value are escaped before they enter the query, because QUrlQuery leaves a plus as it
  // is and a form reader takes a plus for a blank. A code "a+b" is sent as "a%2Bb".
  const auto add = [&form](const QString& key, const QString& value) {
    form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                      QString::fromLatin1(QUrl::toPercentEncoding(value)));
  };
  add(QStringLiteral("code"), code);
  add(QStringLiteral("client_id"), model.clientId);
  add(QStringLiteral("client_secret"), model.clientSecret);
  add(QStringLiteral("redirect_uri"), model.redirectUri);
  if (!model.grantType.isEmpty()) add(QStringLiteral("grant_type"), model.grantType);
  return form.query(QUrl::FullyEncoded).toUtf8();
}

// The form exchange with the provider's own client: no headers of ours.
QCoro::Task<QString> exchangeCode(OAuthInfoModel model, QString code) {
  const QByteArray form = tokenForm(model, code);
  // Lives in the coroutine's frame and owns the reply, so it has to last until the body has been
  // taken.
  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(model.tokenUrl)};
  // A redirect is not followed, so the code and the client secret go to the configured token
  // address and nowhere else.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
  llog().d(QStringLiteral("third-party sign-in: exchanging the code"));
  QNetworkReply* reply = manager.post(request, form);
  NetReplyWatch watch(reply, NetTimeouts{}, nullptr, NetReplyWatch::Body::collect);
  if (!reply->isFinished()) co_await reply;
  watch.stop();
  const QByteArray body = watch.takeBody();
  // An aborted request is reported with its own reason, before its partial body could be mistaken
  // for a bad reply.
  if (watch.abortedFor()) throw std::runtime_error(watch.abortText().toStdString());
  // A discarded parse result is no object either, so unreadable text and a JSON list end in the
  // same exception.
  const Json json = readJsonOrDiscarded(std::string_view(body.constData(), size_t(body.size())));
  if (!json.is_object()) throw std::runtime_error("the token reply is not a JSON object");
  // Apple's token is taken from "id_token", that of the other two from "access_token".
  const char* key = model.type == OAuthType::apple ? "id_token" : "access_token";
  const auto it = json.find(key);
  // An object without the token, such as an error description, gives "" and not an exception;
  // callers take that as no sign-in.
  if (it == json.end() || it->is_null()) co_return QString();
  if (!it->is_string()) throw std::runtime_error("the token is not a text");
  co_return QString::fromStdString(it->get<std::string>());
}

// One poll; the first reply with data ends the task.
QCoro::Task<void> pollOnce(std::shared_ptr<NetService> relay, QString path, std::shared_ptr<PollState> state,
                           QPointer<LoopTask> task) {
  NetRequestOptions options;
  // Starts from the relay client's limits and shortens only the one for sending.
  NetTimeouts limits = relay->timeouts();
  limits.send = std::chrono::seconds(1);
  options.timeouts = limits;
  // A poll that fails is followed by the next one.
  const CloudOutcome<QString> reply = co_await relay->get(path, {}, options);
  // Polls can overlap, since a new one starts without waiting for the last. If the third is
  // answered with data before the second, the third's code stays and the second's reply is dropped
  // here.
  if (!reply || state->found) co_return;
  const QString& text = *reply;
  try {
    const auto env =
        responseNullDecode<ThirdCodeModel>(text, [](const Json& j) { return ThirdCodeModel::fromJson(j); });
    llog().d(QStringLiteral("third-party sign-in: poll answered ") +
             (env.data ? QStringLiteral("with data") : QStringLiteral("without data")));
    // No data yet: the task keeps running and the next tick asks again.
    if (!env.data) co_return;
    // Set before the cancel, so that later replies see it. A reply with an error also counts as
    // found, but leaves the code empty, which ends the polling without a token.
    state->found = true;
    state->code = env.data->error.isEmpty() ? env.data->code : QString();
    // The cancel completes the done() that getToken awaits. The pointer is null when the task's
    // owner has gone.
    if (task) task->cancel();
  } catch (const std::exception&) {
    // Nobody awaits a poll, so an exception could not reach a caller; the reply is treated like
    // one without data.
    llog().d(QStringLiteral("third-party sign-in: unreadable poll reply"));
  }
}

// The order matters: addresses are checked before the browser gets one, and the same state text
// goes into the browser address and the polling, since it is what links the two. The poll task and
// the service are held by reference and must outlive the attempt.
QCoro::Task<QString> tokenWith(OAuthInfoModel model, LoopTask& pollTask, NetService& net) {
  if (!oauthAddressesAllowed(model)) throw std::runtime_error("the sign-in addresses are refused");
  const QString state = makeOAuthState(net.headerLang());
  if (!oauthLauncher()(authorizationAddress(model, state))) throw std::runtime_error("无法打开浏览器");
  co_return co_await getToken(model, state, pollTask, net);
}
}  // namespace oauthdetail

using namespace oauthdetail;

// An empty launcher brings the default back; calling an empty std::function would throw.
void setAuthUrlLauncher(UrlLauncher launcher) {
  oauthLauncher() =
      launcher ? std::move(launcher) : [](const QString& address) { return UrlTool::openURL(address).ok(); };
}

OAuthInfoModel amzOAuthModel() {
  return oauthModel(AppSettings::instance().amazon(), QStringLiteral("/api/user/loginCallback"),
                    QStringLiteral("profile"), QStringLiteral("authorization_code"), OAuthType::amz);
}
// The empty grant type makes tokenForm leave that field out.
OAuthInfoModel facebookOAuthModel() {
  return oauthModel(AppSettings::instance().facebook(), QStringLiteral("/api/user/loginCallback"),
                    QStringLiteral("email"), QString(), OAuthType::facebook);
}
// Has its own callback path because authorizationAddress asks Apple to post the answer to it
// rather than redirect with a query.
OAuthInfoModel appleOAuthModel() {
  return oauthModel(AppSettings::instance().apple(), QStringLiteral("/api/user/loginCallbackForPost"),
                    QStringLiteral("email name"), QStringLiteral("authorization_code"), OAuthType::apple);
}

// Also covers the authorisation address. The relay is read from the settings, not taken from the
// model's redirect address.
bool oauthAddressesAllowed(const OAuthInfoModel& model) {
  return netAddressAllowed(QUrl(oauthRelay())) && netAddressAllowed(QUrl(model.tokenUrl)) &&
         netAddressAllowed(QUrl(model.authorizeUrl));
}

QString makeOAuthState(const QString& language) { return uuidV4() + QLatin1Char('|') + language + QLatin1Char('|'); }

// getToken cuts the relay's address off this text again, so it has to begin with exactly what
// oauthRelay() gives.
QString getLoginState(const QString& state) {
  return oauthRelay() + QStringLiteral("/api/user/getLoginCode?state=") + state;
}

QString authorizationAddress(const OAuthInfoModel& m, const QString& state) {
  QString text = m.authorizeUrl + QLatin1Char('?');
  switch (m.type) {
    case OAuthType::amz:
      text += "client_id=" + m.clientId + "&response_type=code&redirect_uri=" + m.redirectUri + "&state=" + state +
              "&scope=" + m.scope;
      break;
    case OAuthType::facebook:
      text += "client_id=" + m.clientId + "&redirect_uri=" + m.redirectUri + "&scope=" + m.scope + "&state=" + state;
      break;
    case OAuthType::apple:
      // Apple requires form_post when the name or e-mail scope is requested.
      text += "client_id=" + m.clientId + "&response_type=code&response_mode=form_post&redirect_uri=" + m.redirectUri +
              "&state=" + state + "&scope=" + m.scope;
      break;
  }
  // The parts above go in unescaped, and the whole text is encoded once here: the scope "email
  // name" becomes "email%20name".
  return QUrl(text).toString(QUrl::FullyEncoded);
}

QCoro::Task<QString> getToken(OAuthInfoModel model, QString state, LoopTask& pollTask, NetService& net) {
  // A late poll may outlast the task, so the polls hold a guarded pointer and not the reference.
  QPointer<LoopTask> task(&pollTask);
  // The relay's own plain client: none of the cloud client's headers (the
  // user's token, language, model, system) go to the relay.
  auto relay = std::make_shared<NetService>(oauthRelay(), NetHeaders{}, net.timeouts());
  auto found = std::make_shared<PollState>();
  // The client already has the relay as its base, so only the part from "/api/user/getLoginCode"
  // on is passed.
  const QString path = getLoginState(state).mid(oauthRelay().size());
  // The shared pointers keep client and state alive for replies that arrive after getToken has
  // returned.
  pollTask.start([relay, path, found, task] {
    // QCoro tasks start at once and run on when their handle is dropped, so a slow poll does not
    // hold up the next tick.
    auto poll = pollOnce(relay, path, found, task);
    (void)poll;
  });
  co_await pollTask.done();
  // Reached after a find, a cancel or the time limit alike; only the code tells them apart.
  if (found->code.isEmpty()) co_return QString();
  co_return co_await exchangeCode(model, found->code);
}

QCoro::Task<QString> tokenWithApple(LoopTask& pollTask, NetService& net) {
  co_return co_await tokenWith(appleOAuthModel(), pollTask, net);
}
QCoro::Task<QString> tokenWithFacebook(LoopTask& pollTask, NetService& net) {
  co_return co_await tokenWith(facebookOAuthModel(), pollTask, net);
}
QCoro::Task<QString> tokenWithAmazon(LoopTask& pollTask, NetService& net) {
  co_return co_await tokenWith(amzOAuthModel(), pollTask, net);
}

// Google and e-mail have no browser flow here and give "", the same as an attempt without a token.
QCoro::Task<QString> providerToken(ThirdPartyType type, LoopTask& pollTask, NetService& net) {
  switch (type) {
    case ThirdPartyType::apple: co_return co_await tokenWithApple(pollTask, net);
    case ThirdPartyType::facebook: co_return co_await tokenWithFacebook(pollTask, net);
    case ThirdPartyType::amazon: co_return co_await tokenWithAmazon(pollTask, net);
    default: co_return QString();
  }
}

// The view model may be destroyed while the user is in the browser, so it is checked again after
// each wait. Exceptions from the token steps pass through to the caller.
QCoro::Task<std::optional<UserModel>> thirdLogin(UserInfoViewModel& vm, LoopTask& pollTask, ThirdPartyType type) {
  QPointer<UserInfoViewModel> self(&vm);
  const QString token = co_await providerToken(type, pollTask, vm.service());
  if (token.isEmpty() || !self) co_return std::nullopt;
  const CloudOutcome<UserModel> user = co_await NetServiceThirdParty::loginThirdParty(self->service(), token, type);
  if (!user) co_return std::nullopt;
  // The user is returned even when there is no view model left to store it.
  if (self) self->updateModel(*user);
  co_return *user;
}

QCoro::Task<std::optional<UserModel>> thirdBind(UserInfoViewModel& vm, LoopTask& pollTask, ThirdPartyType type) {
  QPointer<UserInfoViewModel> self(&vm);
  const QString token = co_await providerToken(type, pollTask, vm.service());
  if (token.isEmpty() || !self) co_return std::nullopt;
  const CloudOutcome<std::optional<QString>> id =
      co_await NetServiceThirdParty::bindThirdParty(self->service(), token, type);
  if (!self) co_return std::nullopt;
  // Needs both a successful call and an id in it. Otherwise the record stays as it was and is
  // still returned, so a returned user alone does not prove the binding.
  if (id && *id) UserInfoViewModelEX::updateBindId(*self, type, **id);
  co_return self->model();
}
