#pragma once
// A stream of result codes that keeps its latest value: a new listener is
// handed that value first, then every later code, in publishing order. Delivery
// is queued on the listener's thread, so a listener never runs inside the
// request that published the code.
#include <QObject>
#include <functional>

class CodeStream : public QObject {
  Q_OBJECT
 public:
  explicit CodeStream(int seed, QObject* parent = nullptr);

  int value() const { return latest; }
  void add(int code);
  // Listens for as long as `context` lives.
  QMetaObject::Connection listen(QObject* context, std::function<void(int)> listener);

 signals:
  void published(int code);

 private:
  int latest;
};
