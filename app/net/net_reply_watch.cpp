#include "app/net/net_reply_watch.h"

#include "app/net/cancel_token.h"

#include <QNetworkReply>
#include <algorithm>
#include <utility>

NetReplyWatch::NetReplyWatch(QNetworkReply* r, const NetTimeouts& timeouts, CancelToken* cancelToken, Body mode)
    : reply(r), limits(timeouts), collecting(mode == Body::collect) {
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, this, [this] { abortFor(phase); });
  // The body going out restarts the send limit; once the request is out,
  // every piece of the reply restarts the receive limit.
  connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
    if (sent > 0 && sent < total) arm(NetFailureKind::sendTimeout, limits.send);
  });
  auto receiving = [this] { arm(NetFailureKind::receiveTimeout, limits.receive); };
  connect(reply, &QNetworkReply::requestSent, this, receiving);
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, receiving] {
    receiving();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!announced.isValid()) return;
    const qint64 length = announced.toLongLong();
    // A length within the cap is room taken once, not grown (and copied)
    // piece by piece; the pages are touched only as bytes arrive.
    if (collecting && !reason && limits.maxReplyBytes > 0 && length <= limits.maxReplyBytes && length > body.capacity())
      body.reserve(qsizetype(length));
    // Last: the abort at the cap may end the exchange, and this watch with it.
    checkSize(length);
  });
  connect(reply, &QNetworkReply::downloadProgress, this, [this, receiving](qint64 received, qint64) {
    receiving();
    checkSize(received);
  });
  if (collecting) {
    // The transfer takes the size only once it has started, and a request
    // with a body starts from the event loop, after this: the size is given
    // now and again from the event loop (after that start, before any byte
    // of the answer is read), and once more as the request goes out.
    const auto bound = [this] { reply->setReadBufferSize(kNetReadChunkBytes); };
    bound();
    QMetaObject::invokeMethod(this, bound, Qt::QueuedConnection);
    connect(reply, &QNetworkReply::requestSent, this, bound);
    connect(reply, &QNetworkReply::metaDataChanged, this, bound);
    connect(reply, &QNetworkReply::readyRead, this, &NetReplyWatch::collect);
  }
  if (cancelToken) connect(cancelToken, &CancelToken::cancelled, this, [this] { abortFor(NetFailureKind::cancel); });
  deadline.setSingleShot(true);
  connect(&deadline, &QTimer::timeout, this, [this] {
    pastDeadline = true;
    abortFor(NetFailureKind::receiveTimeout);
  });
  deadline.start(limits.total);
  arm(NetFailureKind::connectionTimeout, limits.connect);
}

void NetReplyWatch::collect() {
  while (!reason && reply->bytesAvailable() > 0) {
    // Read straight into the body: a piece of its own is one more fresh
    // buffer to fault in and copy, on the UI thread, for every chunk.
    const qsizetype had = body.size();
    const qint64 want = std::min(reply->bytesAvailable(), kNetReadChunkBytes);
    body.resize(had + want);
    const qint64 got = reply->read(body.data() + had, want);
    body.resize(had + std::max<qint64>(got, 0));
    if (got <= 0) break;
    if (limits.maxReplyBytes > 0 && body.size() > limits.maxReplyBytes) {
      body = QByteArray();
      // Aborted from the event loop, not inside the reply's own readyRead:
      // the finished signal would resume the awaiting coroutine there.
      tooLarge = true;
      reason = NetFailureKind::badResponse;
      timer.stop();
      deadline.stop();
      QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
  }
}

QByteArray NetReplyWatch::takeBody() {
  collect();
  if (reason) return {};
  return std::exchange(body, QByteArray());
}

void NetReplyWatch::checkSize(qint64 bytes) {
  if (limits.maxReplyBytes <= 0 || bytes <= limits.maxReplyBytes || reason) return;
  tooLarge = true;
  abortFor(NetFailureKind::badResponse);
}

QString NetReplyWatch::abortText() const {
  if (!reason) return {};
  if (*reason == NetFailureKind::cancel) return QStringLiteral("cancelled");
  if (tooLarge)
    return netFailureKindName(*reason) + QStringLiteral(": reply larger than ") +
           QString::number(limits.maxReplyBytes) + QStringLiteral(" bytes");
  if (pastDeadline)
    return netFailureKindName(*reason) + QStringLiteral(" after ") + QString::number(limits.total.count()) +
           QStringLiteral(" ms in all");
  return netFailureKindName(*reason) + QStringLiteral(" after ") + QString::number(limit.count()) +
         QStringLiteral(" ms");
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
  deadline.stop();
  reply->abort();
}
