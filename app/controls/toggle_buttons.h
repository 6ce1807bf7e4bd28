#pragma once
// The two toggles: the sliding switch and the circular check box. Neither
// keeps the value it shows: each reports a change and its caller sets the
// new value.
#include "app/controls/control_bases.h"

#include <QWidget>
#include <functional>

class SwitchButton : public ToggleControl {
  Q_OBJECT
 public:
  SwitchButton(std::function<void(bool)> onChanged, bool value, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};
SwitchButton* switchButton(std::function<void(bool)> onChanged, bool value, QWidget* parent = nullptr);

class QzCheckBox : public ToggleControl {
  Q_OBJECT
 public:
  QzCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};
QzCheckBox* qzCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
