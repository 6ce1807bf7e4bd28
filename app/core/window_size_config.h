#pragma once
// The window's starting size and size limits, from the screen measured once
// at start-up: it opens at its minimum size and may grow to its maximum.
#include <QSize>
#include <QSizeF>
#include <QString>

struct WindowSizeLimits {
  QSize size;
  QSize minimum;
  QSize maximum;
};

// In logical pixels, for the display ScreenManage has measured; the minimum
// (and so the starting size) never exceeds `availableArea` when it is given.
WindowSizeLimits windowSizeLimits(const QSizeF& availableArea);

// Measures the primary display, then asks the window-size service for the
// size, the minimum and the maximum, in that order. False with `error` when
// there is no display to measure.
bool windowSizeConfig(QString* error = nullptr);
