/*
 * Runs the services' setup hooks for a host window and remembers, per service, the window it was
 * set up for.
 */
#include "platform/plugins/plugin_registry.h"

namespace platform {

PluginRegistry& PluginRegistry::instance() {
  static PluginRegistry registry;
  return registry;
}

void PluginRegistry::setHook(PluginKind kind, Hook hook) { hooks_[static_cast<size_t>(kind)] = std::move(hook); }

int PluginRegistry::registerAll(QWidget* hostWindow) {
  window_ = hostWindow;
  int setUp = 0;
  for (PluginKind kind : kPluginOrder) {
    const auto i = static_cast<size_t>(kind);
    if (!hostWindow || registeredFor_[i] == hostWindow) continue;
    // Marked before the hook runs, so a hook that calls registerAll again does not start itself
    // twice.
    registeredFor_[i] = hostWindow;
    if (hooks_[i]) hooks_[i](hostWindow);
    // A service without a hook counts too.
    ++setUp;
  }
  return setUp;
}

bool PluginRegistry::isRegistered(PluginKind kind) const {
  const auto& window = registeredFor_[static_cast<size_t>(kind)];
  return window && window == window_;
}

void PluginRegistry::resetForTesting() {
  hooks_ = {};
  registeredFor_ = {};
  window_.clear();
}

}  // namespace platform
