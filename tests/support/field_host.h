#pragma once
// Helpers for tests of fields: a shown window holding the control under
// test, a second field to move the focus to and a label that takes none.
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace ztest {
struct FieldHost {
  QWidget window;
  QLineEdit* other = nullptr;
  QLabel* plain = nullptr;
  explicit FieldHost(QWidget* control) {
    auto* lay = new QVBoxLayout(&window);
    lay->addWidget(control);
    other = new QLineEdit(&window);
    lay->addWidget(other);
    plain = new QLabel(QStringLiteral("not focusable"), &window);
    plain->setMinimumHeight(30);
    lay->addWidget(plain);
    window.resize(400, 400);
    other->setFocus();  // the window's first focus goes here
    window.show();
    window.activateWindow();
  }
};

inline bool imageHasColour(const QImage& img, const QColor& c) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (QColor(img.pixel(x, y)) == c) return true;
  return false;
}
}  // namespace ztest
