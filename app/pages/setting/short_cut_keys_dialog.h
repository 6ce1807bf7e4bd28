#pragma once
// The read-only card of the editor's keyboard shortcuts: 24 rows, each a
// picture of the key combination and the localised name of its action.
#include <QList>
#include <QString>

class QWidget;

struct ShortCK {
  QString titleKey;
  QString imagePath;
  double imageScale = 2;  // 1, 2 or 3: the picture's width class
};

// A fresh list of the 24 rows in display order.
QList<ShortCK> getRowData();

// Picture size of a width class in design units: 60, 120 or 240 by 35.
double shortcutPictureWidth(double imageScale);

class ShortcutkeysDialog {
 public:
  // Sizes in design units.
  ShortcutkeysDialog(double width, double height) : width_(width), height_(height) {}
  QWidget* build() const;

 private:
  double width_;
  double height_;
};
