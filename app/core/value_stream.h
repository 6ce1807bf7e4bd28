#pragma once
// A value that remembers its latest state for whoever starts listening
// later: a listener is told the current value at once, then every push.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

class ValueStreamSignals : public QObject {
  Q_OBJECT
 signals:
  void pushed();
};

template <class T>
class ValueStream {
 public:
  ValueStream() = default;
  ValueStream(const ValueStream&) = delete;
  ValueStream& operator=(const ValueStream&) = delete;

  [[nodiscard]] const std::optional<T>& value() const { return value_; }
  [[nodiscard]] bool hasValue() const { return value_.has_value(); }

  void push(T value) {
    value_ = std::move(value);
    emit signals_.pushed();
  }

  // Empties the stream; listeners are told (with no value).
  void clear() {
    value_.reset();
    emit signals_.pushed();
  }

  // Calls onValue with the current value (when there is one) and on every
  // push or clear, for as long as context lives.
  void listen(QObject* context, std::function<void(const std::optional<T>&)> onValue) {
    if (value_) onValue(value_);
    QObject::connect(&signals_, &ValueStreamSignals::pushed, context, [this, onValue] { onValue(value_); });
  }

 private:
  std::optional<T> value_;
  ValueStreamSignals signals_;
};
