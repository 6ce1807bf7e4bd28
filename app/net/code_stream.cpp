#include "app/net/code_stream.h"

#include <QPointer>

CodeStream::CodeStream(int seed, QObject* parent) : QObject(parent), latest(seed) {}

void CodeStream::add(int code) {
  latest = code;
  Q_EMIT published(code);
}

QMetaObject::Connection CodeStream::listen(QObject* context, std::function<void(int)> listener) {
  // The current value goes through the same queue as later codes, so order holds.
  QMetaObject::invokeMethod(
      context, [listener, first = latest] { listener(first); }, Qt::QueuedConnection);
  return connect(
      this, &CodeStream::published, context, [listener](int code) { listener(code); }, Qt::QueuedConnection);
}
