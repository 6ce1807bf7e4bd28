#pragma once
// Empty boxes that keep a gap in a row or a column; sizes in design units.
#include <QWidget>

class QZSpaceWidth : public QWidget {
  Q_OBJECT

 public:
  explicit QZSpaceWidth(double width, QWidget* parent = nullptr);
};

class QZSpaceHeight : public QWidget {
  Q_OBJECT

 public:
  explicit QZSpaceHeight(double height, QWidget* parent = nullptr);
};
