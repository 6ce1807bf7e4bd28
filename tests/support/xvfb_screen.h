#pragma once
// A private X server for the areas that judge what a real screen shows:
// Xvfb at 1920x1080x24 with no window manager, on a display number it picks
// itself (-displayfd), started before QApplication so that the area's tests
// run on the xcb platform against it.
#include <sys/types.h>
#include <QString>

namespace ztest {

// A test file of such an area says so once, at namespace scope, with a
// name of its own.
#define ZANTRO_TEST_ON_XVFB_SCREEN(Name) static const bool zantroTestOnXvfbScreen##Name = ::ztest::requestXvfbScreen();
bool requestXvfbScreen();
bool xvfbScreenRequested();

class XvfbScreen {
 public:
  XvfbScreen() = default;
  ~XvfbScreen();
  XvfbScreen(const XvfbScreen&) = delete;
  XvfbScreen& operator=(const XvfbScreen&) = delete;

  // Starts the server and points DISPLAY and QT_QPA_PLATFORM at it. False,
  // with the reason in error(), when no server came up.
  bool start();
  QString display() const { return display_; }
  QString error() const { return error_; }

 private:
  pid_t pid_ = -1;
  QString display_;
  QString error_;
};

}  // namespace ztest
