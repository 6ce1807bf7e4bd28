#pragma once
// What runs around the capture of a label's scene for a file: the first just
// before the scene is taken, the second just after, so that its owner can
// leave out what must not be captured (the editing outlines) meanwhile.
#include <functional>

struct CaptureHooks {
  std::function<void()> onCaptureStart;
  std::function<void()> onCaptureDone;
};
