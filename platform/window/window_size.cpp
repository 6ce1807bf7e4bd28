/*
 * Keeps the latest size, minimum and maximum asked for in one shared set until a window can take
 * them. Each setter stores its value first, then either applies the set at once or leaves a hook
 * that will.
 */
#include "platform/window/window_size.h"

#include "platform/plugins/plugin_registry.h"

#include <QWidget>

namespace platform {
namespace {
WindowSizeRequests& windowSizePending() {
  static WindowSizeRequests pending;
  return pending;
}

// Applied at once when the host has already registered its window;
// otherwise kept for the registration hook.
void windowSizeRequest(std::optional<QSize> WindowSizeRequests::*slot, const QSize& size) {
  // A second request for the same slot replaces the first while it waits.
  windowSizePending().*slot = size;
  auto& registry = PluginRegistry::instance();
  if (registry.hostWindow() && registry.isRegistered(PluginKind::windowSizing)) {
    applyWindowSizeRequests(registry.hostWindow());
    return;
  }
  registry.setHook(PluginKind::windowSizing, [](QWidget* window) { applyWindowSizeRequests(window); });
}
}  // namespace

void setWindowSize(const QSize& size) { windowSizeRequest(&WindowSizeRequests::size, size); }
void setWindowMinSize(const QSize& size) { windowSizeRequest(&WindowSizeRequests::minimum, size); }
void setWindowMaxSize(const QSize& size) { windowSizeRequest(&WindowSizeRequests::maximum, size); }

WindowSizeRequests pendingWindowSizeRequests() { return windowSizePending(); }

void applyWindowSizeRequests(QWidget* window) {
  // Emptied before the null check, so a call without a window discards the requests.
  WindowSizeRequests requests = std::exchange(windowSizePending(), {});
  if (!window) return;
  // The minimum comes after the size and can enlarge it: 300x200 with a minimum of 400x300 ends at
  // 400x300.
  if (requests.size) window->resize(*requests.size);
  if (requests.minimum) window->setMinimumSize(*requests.minimum);
  if (requests.maximum) window->setMaximumSize(*requests.maximum);
}

void clearWindowSizeRequestsForTesting() { windowSizePending() = {}; }

}  // namespace platform
