#pragma once
// A frameless window painted in a checker pattern, for windows to open over:
// a window or pop-up that paints nothing shows the pattern and cannot pass
// for a painted one.
#include <QColor>
#include <QPainter>
#include <QWidget>

class PatternWindow : public QWidget {
 public:
  PatternWindow() { setWindowFlag(Qt::FramelessWindowHint); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int y = 0; y < height(); y += 40)
      for (int x = 0; x < width(); x += 40)
        p.fillRect(x, y, 40, 40, ((x + y) / 40) % 2 ? QColor(0x2E, 0x8B, 0x57) : QColor(0xF4, 0xA4, 0x60));
  }
};
