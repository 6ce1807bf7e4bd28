/*
 * Listens on loopback and treats each client by the chosen mode: swallow its bytes, answer with
 * junk, or relay to a local socket up to the document. Counters on the server add up over all
 * connections, while the holding flag belongs to one connection.
 */
#include "support/mute_print_server.h"

#include <QLocalSocket>
#include <QTcpSocket>
#include <memory>

namespace ztest {

MutePrintServer::MutePrintServer(Mode mode, QString upstream) : mode_(mode), upstream_(std::move(upstream)) {
  connect(&server_, &QTcpServer::newConnection, this, &MutePrintServer::take);
  // Port 0 lets the system pick a free port, which address() then reads back.
  server_.listen(QHostAddress::LocalHost, 0);
}

MutePrintServer::~MutePrintServer() {
  for (const QPointer<QTcpSocket>& c : clients_)
    if (c) c->abort();
}

QString MutePrintServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

void MutePrintServer::take() {
  while (QTcpSocket* client = server_.nextPendingConnection()) {
    clients_ << client;
    // Reparenting keeps the socket from being destroyed with server_.
    client->setParent(this);
    QLocalSocket* up = nullptr;
    if (mode_ == Mode::holdDocuments) {
      up = new QLocalSocket(client);
      up->connectToServer(upstream_);
      connect(up, &QLocalSocket::readyRead, client, [client, up] { client->write(up->readAll()); });
    }
    // Shared, so the flag outlives take() and keeps its value between reads.
    auto holding = std::make_shared<bool>(false);
    connect(client, &QTcpSocket::readyRead, this, [this, client, up, holding] {
      const QByteArray bytes = client->readAll();
      received_ += bytes.size();
      switch (mode_) {
        case Mode::silent: break;
        case Mode::garbage: client->write("\x16\x03 no answer of a print server\r\n\r\n"); break;
        case Mode::holdDocuments: {
          if (*holding) break;
          const qsizetype document = bytes.indexOf("%PDF");
          if (document >= 0) {
            *holding = true;
            ++held_;
          }
          // With "%PDF" at offset 300, the first 300 bytes go upstream and the rest is dropped.
          up->write(document >= 0 ? bytes.left(document) : bytes);
          break;
        }
      }
    });
  }
}

MutePrintServer::Scope::Scope(const QString& address) {
  had_ = qEnvironmentVariableIsSet("CUPS_SERVER");
  old_ = qgetenv("CUPS_SERVER");
  qputenv("CUPS_SERVER", address.toUtf8());
}

MutePrintServer::Scope::~Scope() {
  if (had_)
    qputenv("CUPS_SERVER", old_);
  else
    qunsetenv("CUPS_SERVER");
}

}  // namespace ztest
