#pragma once
// Named method channels between the application and its host: the host
// answers a channel by installing its handler; the application calls a
// method with one argument and gets exactly one reply. A channel without
// a handler answers not-implemented.
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace platform {

struct MethodReply {
  enum class Kind { success, error, notImplemented };
  Kind kind = Kind::notImplemented;
  QVariant value;   // success
  QString code;     // error
  QString message;  // error
};

class MethodChannels {
 public:
  using Handler = std::function<MethodReply(const QString& method, const QVariant& argument)>;

  static MethodChannels& instance();

  // Replaces the channel's handler; an empty one removes it.
  void setHandler(const QString& channel, Handler handler);
  [[nodiscard]] bool hasHandler(const QString& channel) const;
  // Runs on the caller's thread (the UI thread): a handler that shows a
  // modal dialog returns when it closes.
  MethodReply invoke(const QString& channel, const QString& method, const QVariant& argument) const;

  void resetForTesting() { handlers_.clear(); }

 private:
  MethodChannels() = default;
  QHash<QString, Handler> handlers_;
};

}  // namespace platform
