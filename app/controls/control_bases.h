#pragma once
// Small bases the shared controls have in common.
#include <QFont>
#include <QWidget>
#include <functional>

// The interface font at a size in design units.
QFont appFont(double units);
// The interface font at a size in pixels.
QFont appFontPixels(double px);

// A widget that redraws when the pointer enters or leaves it.
class HoverWidget : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  bool isHovered() const { return hover_; }

 protected:
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  bool hover_ = false;
};

// An on/off control that reports the opposite of its value when tapped and
// shows a new value only when its caller sets it.
class ToggleControl : public QWidget {
  Q_OBJECT
 public:
  ToggleControl(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
  bool value() const { return value_; }
  void setValue(bool v);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool value_;
  std::function<void(bool)> onChanged_;
};

// True for a left-button release inside the widget: a tap.
bool isTapRelease(const QWidget* w, const QMouseEvent* e);
