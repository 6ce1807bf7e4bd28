#include "app/net/net_service.h"

#include "app/core/json_reader.h"
#include "app/core/json_writer.h"
#include "app/core/llog.h"
#include "app/core/work_pool.h"
#include "app/net/cancel_token.h"
#include "app/net/default_interceptors_wrapper.h"
#include "app/net/net_reply_watch.h"
#include "app/net/net_toast.h"
#include "platform/console/console.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>
#include <utility>

namespace {
// The application object owns the one client.
QPointer<NetService>& netServiceSlot() {
  static QPointer<NetService> service;
  return service;
}

// Like a form-encoded query component: unreserved bytes kept, space as "+".
QString netServiceQueryComponent(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text).replace("%20", "+"));
}

bool netServiceIsTransportError(QNetworkReply::NetworkError error) {
  const int code = static_cast<int>(error);
  return (code > 0 && code < 200) || (code >= 301 && code < 400);
}

NetFailureKind netServiceKindOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::TimeoutError: return NetFailureKind::connectionTimeout;
    case QNetworkReply::OperationCanceledError: return NetFailureKind::cancel;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure: return NetFailureKind::unknown;
    default: {
      const int code = static_cast<int>(error);
      if (code > 0 && code < 200) return NetFailureKind::connectionError;
      return NetFailureKind::unknown;
    }
  }
}

}  // namespace

namespace netdetail {
struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// A large reply's decoded value is freed on a worker when its exchange is
// done: taking a million values apart stalls the window as long as building
// them would.
struct FreeLater {
  NetOutcome& out;
  ~FreeLater() {
    if (!out.response || !out.response->decoded || out.response->body.size() < kNetDecodeOnWorkerBytes) return;
    (void)QtConcurrent::run(workPool(), [decoded = std::move(out.response->decoded)]() mutable { decoded.reset(); });
  }
};
}  // namespace netdetail

NetService::NetService(QString baseUrl, NetHeaders defaultHeaders, NetTimeouts timeouts, QObject* parent)
    : QObject(parent),
      base(std::move(baseUrl)),
      defaults(std::move(defaultHeaders)),
      limits(timeouts),
      manager(new QNetworkAccessManager(this)),
      codes(new CodeStream(0, this)) {
  // A redirect may not carry the token header to another host.
  manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
  addInterceptor(std::make_shared<DefaultInterceptorsWrapper>(*codes, [this] { return currentToken(); }));
}

// A reply deleted with its manager never signals its end, and the coroutine
// waiting for it would neither resume nor free its frame: each waiting one
// is aborted first (its caller gets a cancel). Requests made meanwhile find
// no manager and fail at once.
NetService::~NetService() {
  QNetworkAccessManager* going = std::exchange(manager, nullptr);
  // A caller resumed by one abort may let go of other replies.
  QList<QPointer<QNetworkReply>> waiting;
  for (QNetworkReply* reply : going->findChildren<QNetworkReply*>()) waiting << reply;
  for (const QPointer<QNetworkReply>& reply : waiting)
    if (reply) reply->abort();
  delete going;
}

void NetService::init(const QString& baseUrl, const NetHeaders& defaultHeaders, NetTimeouts timeouts) {
  if (netServiceSlot()) return;
  netServiceSlot() = new NetService(baseUrl, defaultHeaders, timeouts, QCoreApplication::instance());
  // Ended by the application object before it lets go of its children: by
  // then the application is half gone, and the network manager's thread may
  // still be delivering an event.
  qAddPostRoutine([] { delete netServiceSlot().data(); });
}

NetService& NetService::instance() {
  if (!netServiceSlot()) throw std::logic_error("APIService is not initialized, call init() first");
  return *netServiceSlot();
}

NetService& netService() { return NetService::instance(); }

void NetService::updateHeaders(const QString& accessToken, const QString& language, const QString& model) {
  NetHeaders copy = defaults;
  if (!accessToken.isEmpty()) netSetHeader(copy, QStringLiteral("accessToken"), accessToken);
  if (!model.isEmpty()) netSetHeader(copy, QStringLiteral("model"), model);
  if (!language.isEmpty()) netSetHeader(copy, QStringLiteral("language"), language);
  updateAllHeaders(copy);
}

void NetService::updateAllHeaders(const NetHeaders& map) {
  for (const auto& [name, value] : map) netSetHeader(defaults, name, value);
}

void NetService::cleanUserHeaders() { netSetHeader(defaults, QStringLiteral("accessToken"), QString()); }

QString NetService::headerLang() const { return netHeader(defaults, QStringLiteral("language")).value_or(QString()); }

QString NetService::currentToken() const {
  return netHeader(defaults, QStringLiteral("accessToken")).value_or(QString());
}

void NetService::addInterceptor(std::shared_ptr<NetInterceptor> interceptor) {
  interceptors.push_back(std::move(interceptor));
}

NetRequest NetService::makeRequest(QByteArray method, const QString& path, const NetQuery& query) const {
  NetRequest r;
  r.method = std::move(method);
  r.path = path;
  r.headers = defaults;
  r.timeouts = limits;
  // Paths are always under the base address: the token header must never go
  // to another host.
  QString text = base;
  if (text.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')))
    text += path.mid(1);
  else
    text += path;
  if (!query.isEmpty()) {
    QStringList pairs;
    for (const auto& [name, value] : query)
      pairs << netServiceQueryComponent(name) + QLatin1Char('=') + netServiceQueryComponent(value);
    text += (text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + pairs.join(QLatin1Char('&'));
  }
  r.url = QUrl(text);
  return r;
}

QCoro::Task<CloudOutcome<QString>> NetService::get(QString path, NetQuery queryParameters,
                                                   std::optional<NetRequestOptions> options) {
  NetRequest r = makeRequest("GET", path, queryParameters);
  if (options) {
    for (const auto& [name, value] : options->headers) netSetHeader(r.headers, name, value);
    if (options->timeouts) r.timeouts = *options->timeouts;
  }
  co_return co_await run(std::move(r), true);
}

QCoro::Task<CloudOutcome<QString>> NetService::post(QString path, NetBody data,
                                                    std::shared_ptr<CancelToken> cancelToken, bool checkResponse) {
  NetRequest r = makeRequest("POST", path, {});
  r.cancelToken = std::move(cancelToken);
  try {
    if (data.multipart()) {
      r.multipart = data.multipart();
      netSetHeader(r.headers, QStringLiteral("Content-type"),
                   QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(r.multipart->boundary()));
    } else if (data.json()) {
      r.body = writeCompactJsonText(*data.json()).toUtf8();
    }
  } catch (const std::exception& e) {
    // An unwritable body (text that is not UTF-8) is shown like any other error.
    const QString why = QString::fromUtf8(e.what());
    netShowToast(why);
    co_return CloudFailure{CloudFailureKind::notSent, 0, 0, why};
  }
  co_return co_await run(std::move(r), checkResponse);
}

QCoro::Task<CloudOutcome<QString>> NetService::put(QString path) {
  co_return co_await run(makeRequest("PUT", path, {}), true);
}

CloudOutcome<QString> NetService::goodBodyText(const NetResponse& response) {
  if (response.statusCode != 200)
    return CloudFailure{CloudFailureKind::refused, response.statusCode, 0,
                        QStringLiteral("status ") + QString::number(response.statusCode)};
  try {
    const NetDecodedBody& decoded = response.json();
    const auto& body = decoded.value;
    if (!body.is_object() || !body.contains("ret") || !body["ret"].is_number_integer())
      return CloudFailure{CloudFailureKind::badReply, 200, 0, QStringLiteral("the reply has no integer \"ret\"")};
    const auto ret = body["ret"].get<qint64>();
    if (ret != 200 && ret != 2018)
      return CloudFailure{CloudFailureKind::refused, 200, ret, QStringLiteral("result code ") + QString::number(ret)};
    return decoded.compactText;
  } catch (const std::exception& e) {
    return CloudFailure{CloudFailureKind::badReply, 200, 0, QString::fromUtf8(e.what())};
  }
}

namespace {
// The kind of a transport failure or of a reply a hook turned down.
CloudFailure cloudFailureOf(const NetOutcome& outcome) {
  const QString message = outcome.failure ? outcome.failure->message : QString();
  if (outcome.turnedDown) {
    // An answer came: a result code the hooks would not take is a refusal,
    // anything else a reply that cannot be read.
    const NetResponse& reply = *outcome.turnedDown;
    const CloudOutcome<QString> checked = NetService::goodBodyText(reply);
    if (!checked) return CloudFailure{checked.kind(), reply.statusCode, checked.failure().code, message};
    return CloudFailure{CloudFailureKind::refused, reply.statusCode, 0, message};
  }
  const NetFailureKind kind = outcome.failure ? outcome.failure->kind : NetFailureKind::unknown;
  return CloudFailure{cloudFailureKindOf(kind), 0, 0, message};
}
}  // namespace

QCoro::Task<CloudOutcome<QString>> NetService::run(NetRequest request, bool checkResponse) {
  QPointer<NetService> self(this);
  try {
    NetOutcome out = co_await fetch(request);
    const netdetail::FreeLater freeLater{out};
    // Gone while a large reply was read on a worker.
    if (!self) co_return CloudFailure{CloudFailureKind::cancelled, 0, 0, QStringLiteral("the client is closing")};
    if (out.failure) {
      reportFailure(request, *out.failure);
      co_return cloudFailureOf(out);
    }
    if (!checkResponse) {
      const QByteArray& body = out.response->body;
      const NetDecodedBody& decoded = out.response->json();
      if (decoded.value.is_object()) co_return decoded.compactText;
      // A body that is no JSON comes back as one JSON text value; one nested
      // too deeply to be read is refused.
      if (decoded.tooDeep) {
        netShowToast(netRedactedText(decoded.error, currentToken()));
        co_return CloudFailure{CloudFailureKind::badReply, out.response->statusCode, 0, decoded.error};
      }
      co_return writeCompactJsonText(decoded.value.is_discarded() ? nlohmann::ordered_json(body.toStdString())
                                                                  : decoded.value);
    }
    co_return goodBodyText(*out.response);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    const bool isConnection =
        text.contains(QStringLiteral("connection error")) || text.contains(QStringLiteral("connectionError"));
    netShowToast(isConnection ? QStringLiteral("connection error") : netRedactedText(text, currentToken()));
    co_return CloudFailure{isConnection ? CloudFailureKind::unreachable : CloudFailureKind::badReply, 0, 0,
                           netRedactedText(text, currentToken())};
  } catch (...) {
    netShowToast(QStringLiteral("net error unknown"));
  }
  co_return CloudFailure{CloudFailureKind::badReply, 0, 0, QStringLiteral("net error unknown")};
}

void NetService::reportFailure(const NetRequest& request, const NetFailure& failure) const {
  if (request.method == "GET") llog().d(QStringLiteral("get error ") + failure.message);
  if (failure.kind == NetFailureKind::cancel) {
    llog().d(QStringLiteral("主动cancel请求 : ") + netRedactedText(request.path, currentToken()));
    return;
  }
  // The toast's text is fixed; the console, which release builds keep,
  // says why (the message carries no token and no query).
  platform::consolePrint(QStringLiteral("net error ") + netFailureKindName(failure.kind) + QStringLiteral(" (") +
                         netRedactedUrl(request.url, currentToken()) + QStringLiteral("): ") +
                         netRedactedText(failure.message, currentToken()));
  netShowToast(QStringLiteral("net error ") + netFailureKindName(failure.kind));
}

QCoro::Task<NetOutcome> NetService::fetch(NetRequest request) {
  QPointer<NetService> self(this);
  for (auto& hook : interceptors) hook->onRequest(request);
  NetOutcome out = co_await exchange(request);
  if (!self) co_return out;
  if (out.response) {
    for (auto& hook : interceptors) {
      if (auto failure = hook->onResponse(request, *out.response)) {
        out.failure = std::move(failure);
        out.turnedDown = std::move(out.response);
        out.response.reset();
        break;
      }
    }
  }
  if (out.failure)
    for (auto& hook : interceptors) hook->onError(request, *out.failure);
  co_return out;
}

QCoro::Task<NetOutcome> NetService::exchange(NetRequest request) {
  const QString token = currentToken();
  if (base.isEmpty())
    co_return NetOutcome{
        std::nullopt, NetFailure{NetFailureKind::connectionError, QStringLiteral("no cloud service address is set")}};
  if (request.cancelToken && request.cancelToken->isCancelled())
    co_return NetOutcome{std::nullopt, NetFailure{NetFailureKind::cancel, QStringLiteral("cancelled")}};
  if (!manager)
    co_return NetOutcome{std::nullopt, NetFailure{NetFailureKind::cancel, QStringLiteral("the client is closing")}};

  QNetworkRequest qreq(request.url);
  for (const auto& [name, value] : request.headers) {
    // A null value would drop the header; an empty one must still be sent.
    QByteArray bytes = value.toUtf8();
    if (bytes.isNull()) bytes = QByteArray("");
    qreq.setRawHeader(name.toUtf8(), bytes);
  }

  QNetworkReply* raw = nullptr;
  if (request.method == "GET")
    raw = manager->get(qreq);
  else if (request.method == "POST" && request.multipart)
    raw = manager->post(qreq, request.multipart.get());
  else if (request.method == "POST")
    raw = manager->post(qreq, request.body.value_or(QByteArray()));
  else if (request.method == "PUT")
    raw = manager->put(qreq, request.body.value_or(QByteArray()));
  else
    raw = manager->sendCustomRequest(qreq, request.method, request.body.value_or(QByteArray()));
  std::unique_ptr<QNetworkReply, netdetail::ReplyDeleter> reply(raw);

  auto watch =
      std::make_unique<NetReplyWatch>(raw, request.timeouts, request.cancelToken.get(), NetReplyWatch::Body::collect);
  if (!raw->isFinished()) co_await raw;
  watch->stop();

  if (const auto forced = watch->abortedFor())
    co_return NetOutcome{std::nullopt, NetFailure{*forced, watch->abortText()}};
  const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const auto error = raw->error();
  if (error != QNetworkReply::NoError && (!status.isValid() || netServiceIsTransportError(error))) {
    co_return NetOutcome{std::nullopt, NetFailure{netServiceKindOf(error), netRedactedText(raw->errorString(), token)}};
  }
  NetResponse response{status.toInt(), watch->takeBody(), nullptr};
  reply.reset();
  if (response.body.size() >= kNetDecodeOnWorkerBytes) {
    // Large replies are read on a worker so that the window keeps working.
    // Named, not temporaries of the co_await: GCC 12 may destroy those twice.
    // The value is handed over, not copied: a copy on the UI thread costs
    // as much as the read.
    QFuture<std::shared_ptr<const NetDecodedBody>> decoding = QtConcurrent::run(
        workPool(), [body = response.body] { return std::make_shared<const NetDecodedBody>(netDecodeBody(body)); });
    QFuture<void> finished(decoding);
    co_await finished;
    response.decoded = decoding.takeResult();
  }
  co_return NetOutcome{std::move(response), std::nullopt};
}
