#pragma once
// The platform services ("plugins") that the host hands to the application,
// registered for the host's main window. Each service supplies a setup hook;
// registering again for the same window sets nothing up a second time.
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

namespace platform {

enum class PluginKind {
  windowSizing,
  imageCompression,
  engineContext,
  printing,
  screenInfo,
  dragAndContextMenu,
  urlLauncher,
  windowSizeLimits,
  singleInstance,
};

// The order in which the host registers them.
inline constexpr std::array kPluginOrder{
    PluginKind::windowSizing, PluginKind::imageCompression, PluginKind::engineContext,
    PluginKind::printing,     PluginKind::screenInfo,       PluginKind::dragAndContextMenu,
    PluginKind::urlLauncher,  PluginKind::windowSizeLimits, PluginKind::singleInstance,
};

class PluginRegistry {
 public:
  using Hook = std::function<void(QWidget* hostWindow)>;

  static PluginRegistry& instance();

  // A service's setup, run once per host window.
  void setHook(PluginKind kind, Hook hook);
  // Registers every service, in kPluginOrder, for the window. Returns how
  // many were set up now (0 on a repeat for the same window).
  int registerAll(QWidget* hostWindow);

  bool isRegistered(PluginKind kind) const;
  QWidget* hostWindow() const { return window_; }

  // Forgets hooks and registrations.
  void resetForTesting();

 private:
  PluginRegistry() = default;
  std::array<Hook, kPluginOrder.size()> hooks_{};
  std::array<QPointer<QWidget>, kPluginOrder.size()> registeredFor_{};
  QPointer<QWidget> window_;
};

// The window the services act on; null before the host registered them.
inline QWidget* hostWindow() { return PluginRegistry::instance().hostWindow(); }

}  // namespace platform
