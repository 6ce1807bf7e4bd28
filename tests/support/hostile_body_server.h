#pragma once
// A loopback server whose every reply is one hostile body made as the socket
// drains, never held anywhere: 2 GiB with or without a length, 1 GiB in
// chunks (no length), or a body dripped a byte every 200 ms. What it has sent tells how far a download
// read before it stopped.
#include <QByteArray>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace ztest {

inline constexpr qint64 kHostileHugeBytes = 2LL * 1024 * 1024 * 1024;
inline constexpr qint64 kHostileChunkedBytes = 1LL * 1024 * 1024 * 1024;

class HostileBodyServer : public QTcpServer {
 public:
  enum class Body { hugeAnnounced, hugeUnannounced, hugeChunked, drip };
  explicit HostileBodyServer(Body body);
  QString url(const QString& path) const;
  // Body bytes sent (without the chunks' framing).
  qint64 sent() const { return sent_; }
  int requests() const { return requests_; }

 private:
  void serve(QTcpSocket* socket);
  void pump(QTcpSocket* socket);

  Body body_;
  qint64 sent_ = 0;
  int requests_ = 0;
};

}  // namespace ztest
