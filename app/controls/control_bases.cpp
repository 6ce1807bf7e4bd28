#include "app/controls/control_bases.h"

#include "app/controls/qz_text_style.h"
#include "app/core/screen_manage.h"

#include <QMouseEvent>

QFont appFont(double units) {
  AppTextStyleArgs a;
  a.fontSize = units;
  return appTextStyle(a).font();
}

QFont appFontPixels(double px) { return appFont(px / uiRatio(1.0)); }

void HoverWidget::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void HoverWidget::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

ToggleControl::ToggleControl(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), value_(value), onChanged_(std::move(onChanged)) {
  setCursor(Qt::PointingHandCursor);
}

void ToggleControl::setValue(bool v) {
  if (v == value_) return;
  value_ = v;
  update();
}

void ToggleControl::mouseReleaseEvent(QMouseEvent* e) {
  if (isTapRelease(this, e) && onChanged_) onChanged_(!value_);
}

bool isTapRelease(const QWidget* w, const QMouseEvent* e) {
  return e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint());
}
