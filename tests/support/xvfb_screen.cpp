/*
 * Runs a private Xvfb as a child process and points this process's environment at it.
 * XvfbScreen::start forks the server, learns its display number through a pipe and sets variables
 * that QApplication reads when it is constructed, so it has to run first. The destructor stops and
 * reaps the child, also when start failed after the fork.
 */
#include "support/xvfb_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QByteArray>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace ztest {
namespace {
bool& xvfbScreenFlag() {
  static bool requested = false;
  return requested;
}
}  // namespace

bool requestXvfbScreen() { return xvfbScreenFlag() = true; }
bool xvfbScreenRequested() { return xvfbScreenFlag(); }

bool XvfbScreen::start() {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = QStringLiteral("no pipe");
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    error_ = QStringLiteral("no fork");
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    const QByteArray fd = QByteArray::number(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  pid_ = pid;
  // With the parent's copy of the write end closed, a server that dies ends the loop below by end
  // of file, without waiting out the 30 second poll.
  close(fds[1]);
  // The server writes its display number once it accepts connections.
  QByteArray number;
  pollfd wait{fds[0], POLLIN, 0};
  while (!number.endsWith('\n')) {
    const int ready = poll(&wait, 1, 30000);
    if (ready <= 0) break;
    char c;
    const ssize_t got = read(fds[0], &c, 1);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      break;
    }
    number += c;
  }
  close(fds[0]);
  number = number.trimmed();
  if (number.isEmpty()) {
    error_ = QStringLiteral("Xvfb gave no display number (is it installed?)");
    return false;
  }
  display_ = QStringLiteral(":") + QString::fromLatin1(number);
  qputenv("DISPLAY", display_.toLatin1());
  qputenv("QT_QPA_PLATFORM", "xcb");
  qunsetenv("XAUTHORITY");
  return true;
}

XvfbScreen::~XvfbScreen() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Fifty checks 100 ms apart give the server about five seconds to exit before it is killed.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    usleep(100 * 1000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
}

}  // namespace ztest
