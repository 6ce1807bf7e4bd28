#pragma once
// The window-size service of the host window: its size and its size limits,
// in logical pixels. The application asks for them before the host has
// registered its services; such requests wait and are applied, in the order
// size, minimum, maximum, when the host registers them for its window.
#include <QSize>
#include <optional>

class QWidget;

namespace platform {

void setWindowSize(const QSize& size);
void setWindowMinSize(const QSize& size);
void setWindowMaxSize(const QSize& size);

struct WindowSizeRequests {
  std::optional<QSize> size;
  std::optional<QSize> minimum;
  std::optional<QSize> maximum;
};

// What waits for the host window.
WindowSizeRequests pendingWindowSizeRequests();
// Applies the waiting requests to the window and forgets them.
void applyWindowSizeRequests(QWidget* window);
void clearWindowSizeRequestsForTesting();

}  // namespace platform
