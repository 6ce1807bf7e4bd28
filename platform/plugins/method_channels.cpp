/*
 * Keeps one handler per channel name in a process-wide table and passes each call to the handler
 * found there. Without one, the caller gets a default-constructed reply, whose kind is
 * notImplemented; the handler's own reply is returned unchanged.
 */
#include "platform/plugins/method_channels.h"

namespace platform {

MethodChannels& MethodChannels::instance() {
  static MethodChannels channels;
  return channels;
}

void MethodChannels::setHandler(const QString& channel, Handler handler) {
  if (handler)
    handlers_.insert(channel, std::move(handler));
  else
    handlers_.remove(channel);
}

bool MethodChannels::hasHandler(const QString& channel) const { return handlers_.contains(channel); }

MethodReply MethodChannels::invoke(const QString& channel, const QString& method, const QVariant& argument) const {
  const auto it = handlers_.constFind(channel);
  if (it == handlers_.constEnd()) return {};
  // A copy: the handler may replace itself while it runs.
  const Handler handler = *it;
  return handler(method, argument);
}

}  // namespace platform
