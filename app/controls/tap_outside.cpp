#include "app/controls/tap_outside.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>

TapOutsideWatcher::TapOutsideWatcher(QWidget* watched, std::function<void()> onTapOutside)
    : QObject(watched), watched_(watched), onTapOutside_(std::move(onTapOutside)) {
  qApp->installEventFilter(this);
}

TapOutsideWatcher::~TapOutsideWatcher() { qApp->removeEventFilter(this); }

bool TapOutsideWatcher::eventFilter(QObject* obj, QEvent* event) {
  if (!watched_) return false;
  const auto type = event->type();
  // The application filter sees the watched widget's own events too.
  // A press on another widget that takes focus moves the focus before the
  // press itself is delivered: that focus change is the tap outside.
  if (obj == watched_ && type == QEvent::FocusOut) {
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && onTapOutside_) onTapOutside_();
    return false;
  }
  if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) || !obj->isWidgetType())
    return false;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || (focus != watched_ && !watched_->isAncestorOf(focus))) return false;
  auto* target = static_cast<QWidget*>(obj);
  if (target == watched_ || watched_->isAncestorOf(target)) return false;
  // The press propagates to parents as the same event; the callback ends the
  // focus, so it fires once.
  if (onTapOutside_) onTapOutside_();
  return false;
}
