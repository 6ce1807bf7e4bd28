#pragma once
// A stand-in for the cloud service, inside the test process, on 127.0.0.1 and
// a free port. Each route (method and path) answers a scripted reply; every
// request is recorded as it arrived (headers in order, raw body) so tests can
// assert what the client really sent. An endpoint is one line:
//
//   cloud.on("GET", "/api/user/getUserInfo", CloudReply::envelope(200, "", user));
//
// Unscripted routes answer 404.
#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace ztest {

// One part of a multipart/form-data body.
struct FormPart {
  QByteArray name;      // the Content-Disposition name
  QByteArray fileName;  // its filename, empty when none
  QByteArray contentType;
  QByteArray bytes;
};

struct RecordedRequest {
  QByteArray method;  // upper case: "GET", "POST", ...
  QString path;
  QString rawPath;                               // as sent, still encoded
  QString rawQuery;                              // as sent, still encoded
  QList<QPair<QString, QString>> query;          // decoded, in order ("+" read as a blank)
  QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order
  QByteArray body;

  // The first header of that name (any case); empty when missing.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
  QList<QByteArray> headerNames() const;
  nlohmann::ordered_json jsonBody() const;  // throws when the body is not JSON
  // The parts of a multipart/form-data body, split at the boundary its
  // Content-Type names; throws when it is no such body or is cut short.
  QList<FormPart> formParts() const;
};

struct CloudReply {
  enum class Mode { answer, never, drop, stream };

  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  QList<QPair<QByteArray, QByteArray>> headers;  // extra reply headers
  int delayMs = 0;
  Mode mode = Mode::answer;

  // {"ret", "msg", "data"}; without data the key is left out.
  static CloudReply envelope(qint64 ret, const QString& msg = {},
                             std::optional<nlohmann::ordered_json> data = std::nullopt);
  static CloudReply raw(QByteArray body, int status = 200, QByteArray contentType = "application/json");
  static CloudReply withStatus(int status, QByteArray body = "{}");
  // Takes the request and never answers.
  static CloudReply never();
  // Closes the connection without an answer.
  static CloudReply dropped();
  // Writes head (status line and headers, up to the blank line) and then the
  // body in pieces of pieceBytes, one piece every everyMs, as raw bytes.
  static CloudReply stream(QByteArray head, QByteArray body, int pieceBytes, int everyMs);
  QByteArray head;
  int pieceBytes = 0;

  CloudReply after(int ms) const;
  // Answers after ms on the application's timer: on its virtual clock, when
  // a test advances it that far.
  CloudReply afterOnAppClock(int ms) const;
  bool onAppClock = false;
};

class CloudDouble : public QAbstractHttpServer {
  Q_OBJECT
 public:
  using Handler = std::function<CloudReply(const RecordedRequest&)>;

  explicit CloudDouble(QObject* parent = nullptr);

  quint16 port() const { return listenPort; }
  // "http://127.0.0.1:<port>", the base address for a client under test.
  QString baseUrl() const;

  void on(const QByteArray& method, const QString& path, CloudReply reply);
  void on(const QByteArray& method, const QString& path, Handler handler);
  // Answers every request that no route takes (object storage, downloads
  // under many paths); without it they get 404.
  void onAnyOther(Handler handler) { fallback = std::move(handler); }
  // Replies handed out one per request; the last one repeats.
  void onSequence(const QByteArray& method, const QString& path, QList<CloudReply> replies);

  const QList<RecordedRequest>& requests() const { return seen; }
  QList<RecordedRequest> requestsTo(const QByteArray& method, const QString& path) const;
  // Runs the event loop until `count` requests in all have arrived.
  bool waitForRequests(qsizetype count, int timeoutMs = 5000);
  void clearRequests() { seen.clear(); }

  // A port on 127.0.0.1 on which nothing listens (connections are refused).
  static quint16 closedPort();

 signals:
  void requestReceived(int index);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  quint16 listenPort = 0;
  std::map<std::pair<QByteArray, QString>, Handler> routes;
  Handler fallback;
  QList<RecordedRequest> seen;
};

}  // namespace ztest
