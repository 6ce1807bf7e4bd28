#pragma once
// Watches one reply in flight: the time-out of its current phase (connect,
// send, receive) and its cancel token. Either one aborts the reply and leaves
// the reason here.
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
  void stop() { timer.stop(); }

 private:
  void arm(NetFailureKind kind, std::chrono::milliseconds ms);
  void abortFor(NetFailureKind kind);

  QNetworkReply* reply;
  NetTimeouts limits;
  QTimer timer;
  NetFailureKind phase = NetFailureKind::connectionTimeout;
  std::chrono::milliseconds limit{0};
  std::optional<NetFailureKind> reason;
};
