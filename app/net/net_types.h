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
// The phase limits restart with every piece that moves, so a server that
// drips its reply would hold a request for ever: the whole exchange has its
// own deadline too, long enough for a large upload on a slow line.
inline constexpr std::chrono::milliseconds kNetDefaultDeadline{120000};
// Far above the largest reply of the service (template lists of a few MB),
// far below what the program can hold in memory alongside everything else.
inline constexpr qint64 kNetDefaultMaxReplyBytes = 32 * 1024 * 1024;

// The limits of one request: the phase time-outs, the overall deadline and
// the largest reply body taken in.
struct NetTimeouts {
  std::chrono::milliseconds connect = kNetDefaultTimeout;
  std::chrono::milliseconds receive = kNetDefaultTimeout;
  std::chrono::milliseconds send = kNetDefaultTimeout;
  std::chrono::milliseconds total = kNetDefaultDeadline;
  qint64 maxReplyBytes = kNetDefaultMaxReplyBytes;
  bool operator==(const NetTimeouts&) const = default;
};

// Per-request extras for a GET: headers merged over the defaults, own time-outs.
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

// A reply body read as JSON, once per reply.
struct NetDecodedBody {
  nlohmann::ordered_json value{nlohmann::ordered_json::value_t::discarded};  // discarded: no usable JSON
  QString error;                                                             // why, when there is no value
  bool tooDeep = false;                                                      // JSON, but nested too deeply to be read
  QString compactText;  // the value written back compact, for an object (made where it is read)
};

// Bodies at least this large are decoded on a worker, not the UI thread.
inline constexpr qsizetype kNetDecodeOnWorkerBytes = 128 * 1024;

NetDecodedBody netDecodeBody(const QByteArray& body);

struct NetResponse {
  int statusCode = 0;
  QByteArray body;
  // Filled by the client as the reply arrives; empty for replies made
  // elsewhere, which are then decoded where they are read.
  std::shared_ptr<const NetDecodedBody> decoded;
  const NetDecodedBody& json() const;
};

enum class NetFailureKind {
  connectionTimeout,
  sendTimeout,
  receiveTimeout,
  badResponse,
  cancel,
  connectionError,
  unknown
};
QString netFailureKindName(NetFailureKind kind);

struct NetFailure {
  NetFailureKind kind = NetFailureKind::unknown;
  QString message;
};

// One exchange: either a reply (any status) or a transport failure.
struct NetOutcome {
  std::optional<NetResponse> response;
  std::optional<NetFailure> failure;
  // The reply a response hook turned into the failure: an answer came.
  std::optional<NetResponse> turnedDown{};
};

// Addresses as they may appear in logs: no query (it can carry a signature)
// and no token.
QString netRedactedUrl(const QUrl& url, const QString& token = {});
QString netRedactedText(QString text, const QString& token = {});
// Only the token hidden; for texts where a '?' is not an address query.
QString netMaskedToken(QString text, const QString& token);
