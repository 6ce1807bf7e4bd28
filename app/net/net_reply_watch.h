#pragma once
// Watches one reply in flight: the time-out of its current phase (connect,
// send, receive), the deadline of the whole exchange, the size of the reply
// and its cancel token. Each one aborts the reply and leaves the reason here.
#include "app/net/net_types.h"

#include <QObject>
#include <QTimer>

class QNetworkReply;

class NetReplyWatch : public QObject {
  Q_OBJECT
 public:
  NetReplyWatch(QNetworkReply* reply, const NetTimeouts& timeouts, CancelToken* cancelToken);

  // Why the reply was aborted, when it was.
  const std::optional<NetFailureKind>& abortedFor() const { return reason; }
  std::chrono::milliseconds lastLimit() const { return limit; }
  // Why, in words, for the failure's message.
  QString abortText() const;
  void stop() {
    timer.stop();
    deadline.stop();
  }

 private:
  void arm(NetFailureKind kind, std::chrono::milliseconds ms);
  void abortFor(NetFailureKind kind);
  void checkSize(qint64 announcedOrReceived);

  QNetworkReply* reply;
  NetTimeouts limits;
  QTimer timer;
  QTimer deadline;
  bool pastDeadline = false;
  bool tooLarge = false;
  NetFailureKind phase = NetFailureKind::connectionTimeout;
  std::chrono::milliseconds limit{0};
  std::optional<NetFailureKind> reason;
};
