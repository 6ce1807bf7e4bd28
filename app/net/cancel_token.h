#pragma once
// Lets a caller abandon a request it started. Cancelling before the request
// starts makes it fail at once when it starts; cancelling again does nothing.
#include <QObject>
#include <memory>

class CancelToken : public QObject {
  Q_OBJECT
 public:
  static std::shared_ptr<CancelToken> create() { return std::make_shared<CancelToken>(); }

  void cancel();
  bool isCancelled() const { return cancelled_; }

 signals:
  void cancelled();

 private:
  bool cancelled_ = false;
};
