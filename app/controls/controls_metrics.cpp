/*
 * Scales design units by the primary screen's pixel ratio and picks the theme colour by brand.
 */
#include "app/controls/controls_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace controls_metrics {
// At a ratio of 2, 10 units are 5; without a screen the ratio is 1.
double uiRatio(double units) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  return units * (1.0 / ratio);
}

QColor themeColor() { return QColor::fromRgba(ZANTRO_BRAND_VELLUMO ? 0xFF267ECA : 0xFF04BF8A); }
}  // namespace controls_metrics
