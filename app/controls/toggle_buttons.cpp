/*
 * Paints the two toggles by hand at sizes scaled by uiRatio. The constructors pass the value and
 * the callback on to ToggleControl, and paintEvent asks value() and isEnabled() afresh each time,
 * so no copy of the state is kept here that could fall out of step.
 */
#include "app/controls/toggle_buttons.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QPainter>
#include <QPainterPath>

// ------------------------------------------------------------- SwitchButton

SwitchButton::SwitchButton(std::function<void(bool)> onChanged, bool value, QWidget* parent)
    : ToggleControl(value, std::move(onChanged), parent) {
  setFixedSize(int(uiRatio(60)), int(uiRatio(30)));
  setFocusPolicy(Qt::NoFocus);
}

void SwitchButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The usual 51 x 31 switch drawn at 0.7 of its size.
  const double k = uiRatio(0.7);
  // At k = 0.7 the track is 35.7 x 21.7, centred in a widget of 60 x 30, so the widget reaches
  // past the visible switch on each side.
  const QSizeF track(51 * k, 31 * k);
  const QRectF t(QPointF((width() - track.width()) / 2, (height() - track.height()) / 2), track);
  QColor on = kThemeColor;
  QColor off = QColor(0xFFE9E9EA);
  if (!isEnabled()) {
    on = QColor(Qt::lightGray);
    off = off.lighter(105);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(value() ? on : off);
  p.drawRoundedRect(t, t.height() / 2, t.height() / 2);
  // The knob keeps a gap of 2k to the track's edge: at k = 0.7 it is 21.7 - 2.8 = 18.9 across with
  // 1.4 around it.
  const double d = t.height() - 4 * k;
  const double x = value() ? t.right() - 2 * k - d : t.left() + 2 * k;
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, t.top() + 2 * k, d, d));
}

SwitchButton* switchButton(std::function<void(bool)> onChanged, bool value, QWidget* parent) {
  return new SwitchButton(std::move(onChanged), value, parent);
}

// --------------------------------------------------------------- QzCheckBox

QzCheckBox::QzCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : ToggleControl(value, std::move(onChanged), parent) {
  setFixedSize(int(uiRatio(20)), int(uiRatio(20)));
}

void QzCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel is taken off each side so that the 1 pixel outline of the unchecked box falls
  // inside the widget and is not cut.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (value()) {
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? kThemeColor : QColor(Qt::lightGray));
    p.drawEllipse(r);
    // A white tick 15 units high.
    const double h = uiRatio(15);
    const QPointF c = r.center();
    QPainterPath tick;
    // With h = 15 the tick runs from 4.95 left of the centre, down to 3.75 below it, then up to
    // 5.25 right and 3.75 above.
    tick.moveTo(c.x() - h * 0.33, c.y());
    tick.lineTo(c.x() - h * 0.08, c.y() + h * 0.25);
    tick.lineTo(c.x() + h * 0.35, c.y() - h * 0.25);
    p.setPen(QPen(Qt::white, std::max(1.5, h / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  } else {
    p.setPen(QPen(isEnabled() ? QColor(0xFFAEAEAE) : QColor(Qt::lightGray), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
  }
}

QzCheckBox* qzCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent) {
  return new QzCheckBox(value, std::move(onChanged), parent);
}
