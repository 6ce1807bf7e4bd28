#include "support/cloud_double.h"

#include "app/core/app_timer.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <memory>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace ztest {

// Returns the first match, ignoring case. An absent header and an empty one look alike here;
// hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
  for (const auto& h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QList<QByteArray> RecordedRequest::headerNames() const {
  QList<QByteArray> names;
  for (const auto& h : headers) names << h.first;
  return names;
}

// The ordered type keeps the keys as they were sent, so a test can check their order. A body that
// is not valid JSON, an empty one included, throws.
nlohmann::ordered_json RecordedRequest::jsonBody() const {
  return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd());
}

// Walks the body from delimiter to delimiter and throws as soon as the framing is wrong, so a
// malformed upload fails the test instead of yielding fewer parts. At the top of the loop pos
// stands on the first byte of a delimiter.
QList<FormPart> RecordedRequest::formParts() const {
  const QByteArray type = header("Content-Type");
  const qsizetype at = type.indexOf("boundary=");
  if (!type.startsWith("multipart/form-data") || at < 0) throw std::runtime_error("not a multipart/form-data body");
  QByteArray boundary = type.mid(at + 9);
  // For "abc" in quotes the closing quote is at index 4, so 3 characters are taken from index 1.
  // An unquoted boundary runs to the end of the header and must therefore be its last parameter.
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
  const QByteArray delimiter = "--" + boundary;
  QList<FormPart> parts;
  qsizetype pos = body.indexOf(delimiter);
  if (pos < 0) throw std::runtime_error("no boundary in the body");
  for (;;) {
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--") return parts;  // the closing delimiter
    if (body.mid(pos, 2) != "\r\n") throw std::runtime_error("a boundary without its line break");
    pos += 2;
    const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
    // The line break before a delimiter belongs to the delimiter, not to the part; a file that
    // ends in its own line break keeps it.
    const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
    // A blank line found only after the next delimiter belongs to a later part, so this one has no
    // end to its headers.
    if (headEnd < 0 || next < 0 || headEnd > next) throw std::runtime_error("a part cut short");
    FormPart part;
    for (const QByteArray& line : body.mid(pos, headEnd - pos).split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const qsizetype colon = trimmed.indexOf(':');
      if (colon < 0) continue;
      const QByteArray key = trimmed.left(colon).trimmed().toLower();
      const QByteArray value = trimmed.mid(colon + 1).trimmed();
      if (key == "content-type") part.contentType = value;
      if (key != "content-disposition") continue;
      for (const QByteArray& item : value.split(';')) {
        const QByteArray p = item.trimmed();
        // From name="file" the prefix is cut and then the closing quote, which leaves file.
        const auto quoted = [&p](const QByteArray& prefix) { return p.mid(prefix.size()).chopped(1); };
        if (p.startsWith("name=\"") && p.endsWith('"')) part.name = quoted("name=\"");
        if (p.startsWith("filename=\"") && p.endsWith('"')) part.fileName = quoted("filename=\"");
      }
    }
    part.bytes = body.mid(headEnd + 4, next - headEnd - 4);
    parts << part;
    // Steps over the line break only, so that pos is on the delimiter again.
    pos = next + 2;
  }
}

// Without data the key is left out altogether, while a JSON null passed as data is written as
// null, so both cases can be tested.
CloudReply CloudReply::envelope(qint64 ret, const QString& msg, std::optional<nlohmann::ordered_json> data) {
  nlohmann::ordered_json body{{"ret", ret}, {"msg", msg.toStdString()}};
  if (data) body["data"] = *data;
  return raw(QByteArray::fromStdString(body.dump()));
}

CloudReply CloudReply::raw(QByteArray body, int status, QByteArray contentType) {
  CloudReply r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

CloudReply CloudReply::withStatus(int status, QByteArray body) { return raw(std::move(body), status); }

// The request is recorded but nothing is written and the connection stays open, which lets a
// client run into its own timeout.
CloudReply CloudReply::never() {
  CloudReply r;
  r.mode = Mode::never;
  return r;
}

// The head goes onto the socket as it is, so it must hold the status line, the headers and the
// blank line. The body follows in pieces, the first after everyMs: 10 bytes with pieceBytes 4 go
// out as 4, 4 and 2. pieceBytes must be above 0, or the position would not advance.
CloudReply CloudReply::stream(QByteArray head, QByteArray body, int pieceBytes, int everyMs) {
  CloudReply r;
  r.mode = Mode::stream;
  r.head = std::move(head);
  r.body = std::move(body);
  r.pieceBytes = pieceBytes;
  r.delayMs = everyMs;
  return r;
}

CloudReply CloudReply::dropped() {
  CloudReply r;
  r.mode = Mode::drop;
  return r;
}

// Changes a copy, so a shared reply can be reused. The value delays a normal answer, replaces the
// interval of a stream and has no effect on never() or dropped().
CloudReply CloudReply::after(int ms) const {
  CloudReply r = *this;
  r.delayMs = ms;
  return r;
}

// The wait runs on AppTimer instead of a QTimer. Only normal answers with a delay above 0 look at
// this flag.
CloudReply CloudReply::afterOnAppClock(int ms) const {
  CloudReply r = after(ms);
  r.onAppClock = true;
  return r;
}

CloudDouble::CloudDouble(QObject* parent) : QAbstractHttpServer(parent) {
  // Port 0 lets the system choose a free port, so test runs side by side do not collide.
  listenPort = listen(QHostAddress::LocalHost, 0);
  if (listenPort == 0) qFatal("the cloud double could not listen on 127.0.0.1");
}

QString CloudDouble::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(listenPort); }

void CloudDouble::on(const QByteArray& method, const QString& path, CloudReply reply) {
  on(method, path, [reply](const RecordedRequest&) { return reply; });
}

// The method is upper-cased because handleRequest() looks it up that way. Setting the same method
// and path again replaces the earlier handler.
void CloudDouble::on(const QByteArray& method, const QString& path, Handler handler) {
  routes[{method.toUpper(), path}] = std::move(handler);
}

// Replies are used up in order and the last one repeats: A, B gives A, B, B and so on. The list is
// shared, so copies of the handler continue from the same position.
void CloudDouble::onSequence(const QByteArray& method, const QString& path, QList<CloudReply> replies) {
  auto left = std::make_shared<QList<CloudReply>>(std::move(replies));
  on(method, path, [left](const RecordedRequest&) {
    if (left->isEmpty()) return CloudReply::withStatus(404);
    return left->size() > 1 ? left->takeFirst() : left->first();
  });
}

QList<RecordedRequest> CloudDouble::requestsTo(const QByteArray& method, const QString& path) const {
  QList<RecordedRequest> out;
  for (const auto& r : seen)
    if (r.method == method.toUpper() && r.path == path) out << r;
  return out;
}

// Counts all requests recorded so far, whatever their path. qWaitFor processes events meanwhile,
// without which the server could not receive them.
bool CloudDouble::waitForRequests(qsizetype count, int timeoutMs) {
  return QTest::qWaitFor([&] { return seen.size() >= count; }, timeoutMs);
}

quint16 CloudDouble::closedPort() {
  // Bound for the whole run and never listened on, so a connection is
  // refused; a port closed again after a probe could be taken meanwhile by
  // a server of this or a parallel run, which would answer. Bound without
  // address reuse, no other socket can take it while the run lasts.
  static const quint16 port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the initialisation, so bind picks a free one and getsockname reads it
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no port to keep closed");
    return ntohs(address.sin_port);  // the socket stays open until the run ends
  }();
  return port;
}

bool CloudDouble::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  RecordedRequest rec;
  const char* methodName = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
  rec.method = QByteArray(methodName ? methodName : "UNKNOWN").toUpper();
  rec.path = request.url().path();
  rec.rawPath = request.url().path(QUrl::FullyEncoded);
  rec.rawQuery = request.url().query(QUrl::FullyEncoded);
  // Splits before decoding, so an encoded & or = inside a value does not break it up. A plus
  // becomes a space before the percent codes are resolved: 1%2B2+3 gives "1+2 3". Repeated names
  // are kept in order.
  for (const QString& pair : rec.rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    auto decode = [](QString part) {
      return QUrl::fromPercentEncoding(part.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
    };
    rec.query.append({decode(pair.left(eq < 0 ? pair.size() : eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
  }
  rec.headers = request.headers();
  rec.body = request.body();
  // Recorded before a handler runs and whether or not a route matches, so unexpected requests show
  // up in the log too.
  seen.append(rec);

  const auto route = routes.find({rec.method, rec.path});
  const CloudReply reply = route != routes.end() ? route->second(rec)
                           : fallback            ? fallback(rec)
                                                 : CloudReply::withStatus(404);
  Q_EMIT requestReceived(int(seen.size() - 1));

  // Becomes null when the socket is destroyed, which the delayed lambdas below check because the
  // client may hang up first.
  QPointer<QTcpSocket> alive(socket);
  switch (reply.mode) {
    case CloudReply::Mode::never: return true;
    case CloudReply::Mode::drop:
      // The zero timer puts the abort off until control is back in the event loop, so the socket
      // is not torn down while this call is still using it.
      QTimer::singleShot(0, socket, [alive] {
        if (alive) alive->abort();
      });
      return true;
    case CloudReply::Mode::stream: {
      socket->write(reply.head);
      auto sent = std::make_shared<qsizetype>(0);
      // As a child of the socket, the timer ends with the connection. After the last piece the
      // socket stays open, so the head has to tell the client where the body ends, for instance
      // with Content-Length.
      auto* timer = new QTimer(socket);
      QObject::connect(timer, &QTimer::timeout, socket, [alive, reply, sent, timer] {
        if (!alive || *sent >= reply.body.size()) {
          timer->stop();
          return;
        }
        const QByteArray piece = reply.body.mid(*sent, reply.pieceBytes);
        *sent += piece.size();
        alive->write(piece);
      });
      timer->start(reply.delayMs);
      return true;
    }
    case CloudReply::Mode::answer: break;
  }
  // The responder can only be moved, while the lambda that holds it gets copied, hence the shared
  // pointer.
  auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
  auto answer = [responder, alive, reply] {
    if (!alive) return;
    if (reply.headers.isEmpty()) {
      responder->write(reply.body, reply.contentType, QHttpServerResponder::StatusCode(reply.status));
      return;
    }
    // Extra headers need the reply written piece by piece, and then the type and length have to be
    // given by hand.
    responder->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    responder->writeHeader("Content-Type", reply.contentType);
    responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : reply.headers) responder->writeHeader(name, value);
    responder->writeBody(reply.body);
  };
  // A delay on the app clock can outlast this server, so the callback checks a guarded pointer
  // first; the QTimer branch has this as its context and is dropped with it.
  if (reply.delayMs > 0 && reply.onAppClock)
    AppTimer::instance().singleShot(reply.delayMs, [self = QPointer<CloudDouble>(this), answer] {
      if (self) answer();
    });
  else if (reply.delayMs > 0)
    QTimer::singleShot(reply.delayMs, this, answer);
  else
    answer();
  return true;
}

// Required by the base class but left empty, because handleRequest() returns true on each path and
// so claims the request itself.
void CloudDouble::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

}  // namespace ztest
