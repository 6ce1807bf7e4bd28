#pragma once
// Values that travel through the cloud client: ordered headers, time-outs,
// bodies, one request, one reply and one transport failure.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class CancelToken;
class QHttpMultiPart;

// Header names compare without regard to case; order is the order of sending.
using NetHeaders = QList<QPair<QString, QString>>;
using NetQuery = QList<QPair<QString, QString>>;

// Replaces the value of a header of that name in place, else appends it.
void netSetHeader(NetHeaders& headers, const QString& name, const QString& value);
std::optional<QString> netHeader(const NetHeaders& headers, const QString& name);

inline constexpr std::chrono::milliseconds kNetDefaultTimeout{15000};

struct NetTimeouts {
  std::chrono::milliseconds connect = kNetDefaultTimeout;
  std::chrono::milliseconds receive = kNetDefaultTimeout;
  std::chrono::milliseconds send = kNetDefaultTimeout;
  bool operator==(const NetTimeouts&) const = default;
};

// Per-request extras for get2: headers merged over the defaults, own time-outs.
struct NetRequestOptions {
  NetHeaders headers;
  std::optional<NetTimeouts> timeouts;
};

// A POST body: nothing, a JSON object, or a multipart form.
class NetBody {
 public:
  NetBody() = default;
  NetBody(nlohmann::ordered_json json) : json_(std::move(json)) {}  // NOLINT: implicit on purpose
  // Takes ownership of the form.
  static NetBody form(QHttpMultiPart* multipart);

  bool isEmpty() const { return !json_ && !form_; }
  const std::optional<nlohmann::ordered_json>& json() const { return json_; }
  const std::shared_ptr<QHttpMultiPart>& multipart() const { return form_; }

 private:
  std::optional<nlohmann::ordered_json> json_;
  std::shared_ptr<QHttpMultiPart> form_;
};

struct NetRequest {
  QByteArray method;  // "GET", "POST", "PUT"
  QString path;       // as the caller gave it, possibly with its own query
  QUrl url;
  NetHeaders headers;
  std::optional<QByteArray> body;  // raw bytes to send (JSON text)
  std::shared_ptr<QHttpMultiPart> multipart;
  NetTimeouts timeouts;
  std::shared_ptr<CancelToken> cancelToken;

  bool hasBody() const { return body.has_value() || multipart != nullptr; }
};

struct NetResponse {
  int statusCode = 0;
  QByteArray body;
};

enum class NetFailureKind { connectionTimeout, sendTimeout, receiveTimeout, badResponse, cancel, connectionError, unknown };
QString netFailureKindName(NetFailureKind kind);

struct NetFailure {
  NetFailureKind kind = NetFailureKind::unknown;
  QString message;
};

// One exchange: either a reply (any status) or a transport failure.
struct NetOutcome {
  std::optional<NetResponse> response;
  std::optional<NetFailure> failure;
};

// Addresses as they may appear in logs: no query (it can carry a signature)
// and no token.
QString netRedactedUrl(const QUrl& url, const QString& token = {});
QString netRedactedText(QString text, const QString& token = {});
// Only the token hidden; for texts where a '?' is not an address query.
QString netMaskedToken(QString text, const QString& token);
