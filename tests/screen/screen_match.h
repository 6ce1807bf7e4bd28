#pragma once
// What a real screen shows against what a window paints: the screen's
// pixels (QScreen::grabWindow(0), the X server's own picture) over a window's
// area beside the render of the same area, for the tests that run on the
// private X server.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace screentest {

struct ScreenMatch {
  QImage shown;     // from the screen
  QImage rendered;  // the root's own render of the same area
  int compared = 0;
  int differing = 0;
  double differingShare() const { return compared ? double(differing) / compared : 1.0; }
};

// The area of `window` inside `root`, on screen and rendered. A pixel
// differs when a channel is off by more than `channelTolerance`.
inline ScreenMatch matchOnScreen(QWidget* root, QWidget* window, int channelTolerance = 40) {
  ScreenMatch m;
  const QRect area = QRect(window->mapTo(root, QPoint(0, 0)), window->size()) & root->rect();
  if (area.isEmpty()) return m;
  const QPoint global = root->mapToGlobal(area.topLeft());
  QScreen* screen = root->screen() ? root->screen() : QGuiApplication::primaryScreen();
  m.shown = screen->grabWindow(0, global.x(), global.y(), area.width(), area.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
  m.rendered = root->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  if (m.shown.size() != m.rendered.size()) return m;
  for (int y = 0; y < m.shown.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(m.shown.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(m.rendered.constScanLine(y));
    for (int x = 0; x < m.shown.width(); ++x) {
      ++m.compared;
      if (qAbs(qRed(a[x]) - qRed(b[x])) > channelTolerance || qAbs(qGreen(a[x]) - qGreen(b[x])) > channelTolerance ||
          qAbs(qBlue(a[x]) - qBlue(b[x])) > channelTolerance)
        ++m.differing;
    }
  }
  return m;
}

}  // namespace screentest
