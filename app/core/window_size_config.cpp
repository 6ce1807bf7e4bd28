#include "app/core/window_size_config.h"

#include "app/core/screen_manage.h"
#include "platform/window/window_size.h"

#include <QGuiApplication>
#include <QScreen>

WindowSizeLimits windowSizeLimits(const QSizeF& availableArea) {
  WindowSizeLimits limits;
  limits.minimum = appMinimumWindowSize(availableArea).toSize();
  limits.size = limits.minimum;
  limits.maximum = appMaximumWindowSize().toSize();
  return limits;
}

bool windowSizeConfig(QString* error) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    if (error) *error = QStringLiteral("no display to measure");
    return false;
  }
  screenIns().displaySize();
  const WindowSizeLimits limits = windowSizeLimits(screen->availableGeometry().size());
  platform::setWindowSize(limits.size);
  platform::setWindowMinSize(limits.minimum);
  platform::setWindowMaxSize(limits.maximum);
  return true;
}
