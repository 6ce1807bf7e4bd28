#pragma once
// Watches one reply in flight: the time-out of its current phase (connect,
// send, receive), the deadline of the whole exchange, the size of the reply
// and its cancel token. Each one aborts the reply and leaves the reason here.
//
// With `collect` the watch also takes the body in as it arrives, in pieces,
// through a bounded read buffer: the bytes are counted whatever the framing
// (a length, chunks, or none until the connection closes), the reply is
// aborted at the cap, and no more than the cap and one buffer are ever held.
// Without it the caller reads the reply itself (and bounds its buffer).
#include "app/net/net_types.h"

#include <QObject>
#include <QTimer>

class QNetworkReply;

class NetReplyWatch : public QObject {
  Q_OBJECT
 public:
  enum class Body { callerReads, collect };
  NetReplyWatch(QNetworkReply* reply, const NetTimeouts& timeouts, CancelToken* cancelToken,
                Body body = Body::callerReads);

  // The collected body, with what is left in the reply; empty once the cap
  // was passed.
  QByteArray takeBody();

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
  void collect();

  QNetworkReply* reply;
  NetTimeouts limits;
  QTimer timer;
  QTimer deadline;
  bool pastDeadline = false;
  bool tooLarge = false;
  NetFailureKind phase = NetFailureKind::connectionTimeout;
  std::chrono::milliseconds limit{0};
  std::optional<NetFailureKind> reason;
  bool collecting = false;
  QByteArray body;
};

// The read buffer of a reply whose body is taken in pieces: the transfer
// waits while it is full, so a body larger than the memory never piles up.
inline constexpr qint64 kNetReadChunkBytes = 256 * 1024;
