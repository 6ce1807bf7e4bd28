#pragma once
// The window's starting size and size limits, from the screen measured once
// at start-up: it opens at its minimum size and may grow to its maximum.
#include "platform/failure/result.h"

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

enum class WindowSizeFailure { noDisplay };
// In English, for the start-up report.
QString failureText(const platform::Failure<WindowSizeFailure>& failure);

// Measures the primary display, then asks the window-size service for the
// size, the minimum and the maximum, in that order; noDisplay when there is
// no display to measure.
platform::Result<void, WindowSizeFailure> windowSizeConfig();
