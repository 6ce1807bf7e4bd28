/*
 * Sizes the window from the primary display. windowSizeConfig() has that display measured, lets
 * windowSizeLimits() derive the three sizes, then hands them to the platform; without a display it
 * returns before any of this.
 */
#include "app/core/window_size_config.h"

#include "app/core/screen_manage.h"
#include "platform/window/window_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

WindowSizeLimits windowSizeLimits(const QSizeF& availableArea) {
  WindowSizeLimits limits;
  limits.minimum = appMinimumWindowSize(availableArea).toSize();
  limits.size = limits.minimum;
  limits.maximum = appMaximumWindowSize().toSize();
  return limits;
}

QString failureText(const platform::Failure<WindowSizeFailure>& failure) {
  switch (failure.kind) {
    case WindowSizeFailure::noDisplay: return QStringLiteral("no display to measure");
  }
  throw std::logic_error("unknown window size failure");
}

platform::Result<void, WindowSizeFailure> windowSizeConfig() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return platform::failure(WindowSizeFailure::noDisplay);
  // Must come before windowSizeLimits(), whose results hold for the display measured by this call.
  screenIns().displaySize();
  const WindowSizeLimits limits = windowSizeLimits(screen->availableGeometry().size());
  platform::setWindowSize(limits.size);
  platform::setWindowMinSize(limits.minimum);
  platform::setWindowMaxSize(limits.maximum);
  return {};
}
