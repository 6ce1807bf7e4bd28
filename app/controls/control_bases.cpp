#include "app/controls/control_bases.h"
#include "app/controls/left_to_right_place.h"

#include "app/controls/qz_text_style.h"
#include "app/core/screen_manage.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QVariant>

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

namespace {
constexpr const char* kLeftToRightPlace = "zantroLeftToRightPlace";
constexpr const char* kLeftToRightPlacementName = "leftToRightPlacement";

// Watches a parent for changes of direction and size and puts every child
// placed left to right at its place again.
class LeftToRightPlacement : public QObject {
 public:
  explicit LeftToRightPlacement(QWidget* parent) : QObject(parent) {
    setObjectName(QLatin1String(kLeftToRightPlacementName));
    parent->installEventFilter(this);
  }
  static void place(QWidget* child) {
    const QWidget* parent = child->parentWidget();
    const QRect ltr = child->property(kLeftToRightPlace).toRect();
    child->setGeometry(parent ? QStyle::visualRect(parent->layoutDirection(), parent->rect(), ltr) : ltr);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::Resize) {
      for (QWidget* child : static_cast<QWidget*>(watched)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(kLeftToRightPlace).isValid()) place(child);
    }
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

void placeLeftToRight(QWidget* child, const QRect& place) {
  child->setProperty(kLeftToRightPlace, place);
  if (QWidget* parent = child->parentWidget()) {
    if (!parent->findChild<QObject*>(QLatin1String(kLeftToRightPlacementName), Qt::FindDirectChildrenOnly))
      new LeftToRightPlacement(parent);
  }
  LeftToRightPlacement::place(child);
}

QRect leftToRightPlace(const QWidget* child) {
  const QVariant place = child->property(kLeftToRightPlace);
  return place.isValid() ? place.toRect() : child->geometry();
}
