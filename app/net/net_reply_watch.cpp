#include "app/net/net_reply_watch.h"

#include "app/net/cancel_token.h"

#include <QNetworkReply>

NetReplyWatch::NetReplyWatch(QNetworkReply* r, const NetTimeouts& timeouts, CancelToken* cancelToken)
    : reply(r), limits(timeouts) {
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, this, [this] { abortFor(phase); });
  // The body going out restarts the send limit; once the request is out,
  // every piece of the reply restarts the receive limit.
  connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
    if (sent > 0 && sent < total) arm(NetFailureKind::sendTimeout, limits.send);
  });
  auto receiving = [this] { arm(NetFailureKind::receiveTimeout, limits.receive); };
  connect(reply, &QNetworkReply::requestSent, this, receiving);
  connect(reply, &QNetworkReply::metaDataChanged, this, receiving);
  connect(reply, &QNetworkReply::downloadProgress, this, receiving);
  if (cancelToken) connect(cancelToken, &CancelToken::cancelled, this, [this] { abortFor(NetFailureKind::cancel); });
  arm(NetFailureKind::connectionTimeout, limits.connect);
}

void NetReplyWatch::arm(NetFailureKind kind, std::chrono::milliseconds ms) {
  if (reason) return;
  phase = kind;
  limit = ms;
  timer.start(ms);
}

void NetReplyWatch::abortFor(NetFailureKind kind) {
  if (reason || reply->isFinished()) return;
  reason = kind;
  timer.stop();
  reply->abort();
}
