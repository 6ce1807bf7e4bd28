/*
 * Answers each connection, once its request head is complete, with a 200 head and a body that is
 * huge or very slow. serve picks the head and either starts a timer or hands over to pump, which
 * bytesWritten calls again as the queue drains. The count in sent_ is shared by all connections.
 */
#include "support/hostile_body_server.h"

#include <QTcpSocket>
#include <QTimer>

namespace ztest {

HostileBodyServer::HostileBodyServer(Body body) : body_(body) {
  connect(this, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = nextPendingConnection()) serve(socket);
  });
  listen(QHostAddress::LocalHost, 0);
}

QString HostileBodyServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void HostileBodyServer::serve(QTcpSocket* socket) {
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  auto request = std::make_shared<QByteArray>();
  connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
    // Once the head is complete, later input is ignored, so a connection gets one answer.
    if (request->contains("\r\n\r\n")) return;
    *request += socket->readAll();
    if (!request->contains("\r\n\r\n")) return;
    ++requests_;
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    if (body_ == Body::hugeAnnounced) head += "Content-Length: " + QByteArray::number(kHostileHugeBytes) + "\r\n";
    if (body_ == Body::drip) head += "Content-Length: 100000\r\n";
    if (body_ == Body::hugeChunked) head += "Transfer-Encoding: chunked\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (body_ == Body::drip) {
      // The socket owns the timer, so dripping ends when the socket is deleted. At one byte per
      // 200 ms the announced 100000 bytes would take over five hours.
      auto* drip = new QTimer(socket);
      connect(drip, &QTimer::timeout, socket, [this, socket] {
        socket->write("x");
        ++sent_;
      });
      drip->start(200);
      return;
    }
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { pump(socket); });
    pump(socket);
  });
}

// Keeps a little queued, never the body.
void HostileBodyServer::pump(QTcpSocket* socket) {
  static const QByteArray kPiece(64 * 1024, 'x');
  static const QByteArray kChunk = QByteArray::number(kPiece.size(), 16) + "\r\n" + kPiece + "\r\n";
  const bool chunked = body_ == Body::hugeChunked;
  const qint64 total = chunked ? kHostileChunkedBytes : kHostileHugeBytes;
  // Stops at 256 KiB queued to keep memory small. sent_ counts body bytes without the chunk
  // framing.
  while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024 && sent_ < total) {
    socket->write(chunked ? kChunk : kPiece);
    sent_ += kPiece.size();
  }
  if (sent_ < total) return;
  // Closing leaves the connected state, so a later bytesWritten cannot write the last chunk twice.
  if (chunked && socket->state() == QAbstractSocket::ConnectedState) socket->write("0\r\n\r\n");
  socket->disconnectFromHost();
}

}  // namespace ztest
