#include "app/controls/tap_outside.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>

EditingFocus::Change EditingFocus::feed(const QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (editing_) return none;
    editing_ = true;
    return gained;
  }
  if (e->type() == QEvent::FocusOut && editing_) {
    const auto reason = static_cast<const QFocusEvent*>(e)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return none;
    editing_ = false;
    return lost;
  }
  return none;
}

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
  if (type == QEvent::FocusOut && obj->isWidgetType()) {
    auto* w = static_cast<QWidget*>(obj);
    if (w != watched_ && !watched_->isAncestorOf(w)) return false;
    QWidget* next = QApplication::focusWidget();
    const bool leaves = !next || (next != watched_ && !watched_->isAncestorOf(next));
    if (leaves && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && onTapOutside_) onTapOutside_();
    return false;
  }
  if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) || !obj->isWidgetType()) return false;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || (focus != watched_ && !watched_->isAncestorOf(focus))) return false;
  auto* target = static_cast<QWidget*>(obj);
  if (target == watched_ || watched_->isAncestorOf(target)) return false;
  // The press propagates to parents as the same event; the callback ends the
  // focus, so it fires once.
  if (onTapOutside_) onTapOutside_();
  return false;
}
