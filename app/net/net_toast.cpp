/*
 * Sends toast texts to one process-wide handler, or to the console while none is set.
 */
#include "app/net/net_toast.h"

#include "app/l10n/message_lookup.h"
#include "platform/console/console.h"

namespace {
// Built on first use, so it is ready even during static initialisation.
NetToastHandler& netToastHandlerSlot() {
  static NetToastHandler handler;
  return handler;
}
}  // namespace

// Setting an empty handler brings the console line back.
void setNetToastHandler(NetToastHandler handler) { netToastHandlerSlot() = std::move(handler); }

void netShowToast(const QString& textOrKey) {
  if (netToastHandlerSlot()) {
    netToastHandlerSlot()(textOrKey);
    return;
  }
  platform::consolePrint(QStringLiteral("toast: ") + lookupMessageKey(textOrKey));
}
