/*
 * Holds the small behaviours that controls share: fonts by size, hover and toggle state, and child
 * positions that mirror with the layout direction. A position is recorded on the child as dynamic
 * properties, and a single watcher object per parent computes the geometry again when the parent
 * is resized or changes direction. It starts from the recorded rectangle, not the current
 * geometry, so repeated changes do not add up.
 */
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

// Dividing by the pixels in one unit turns pixels into units: at 0.5 pixels per unit, 14 pixels
// are 28 units.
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

// Setting the value does not call onChanged_, so a caller can answer a tap with setValue without a
// loop.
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
constexpr const char* kLeftToRightFollow = "zantroLeftToRightFollow";
constexpr const char* kLeftToRightWidth = "zantroLeftToRightWidth";
// The watcher's object name, by which a parent that already has one is recognised.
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
    QRect ltr = leftToRightPlace(child);
    if (!parent) return child->setGeometry(ltr);
    // The change in the parent's width since the place was recorded, negative if it shrank.
    // Recorded at 400 and now 500, a justified child grows by 100 and a right-aligned one moves by
    // 100.
    const int grown = parent->width() - child->property(kLeftToRightWidth).toInt();
    const auto follow = Qt::Alignment(child->property(kLeftToRightFollow).toInt());
    if (follow & Qt::AlignJustify)
      ltr.setRight(ltr.right() + grown);
    else if (follow & Qt::AlignRight)
      ltr.translate(grown, 0);
    // In a parent 500 wide, a child at 10 with a width of 50 lands at 440 when mirrored.
    child->setGeometry(QStyle::visualRect(parent->layoutDirection(), parent->rect(), ltr));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::Resize) {
      // Children without a recorded place are left alone.
      for (QWidget* child : static_cast<QWidget*>(watched)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(kLeftToRightPlace).isValid()) place(child);
    }
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

void placeLeftToRight(QWidget* child, const QRect& place, Qt::Alignment follow) {
  child->setProperty(kLeftToRightPlace, place);
  child->setProperty(kLeftToRightFollow, int(follow));
  QWidget* parent = child->parentWidget();
  // The reference for later growth; placing the child again replaces it.
  child->setProperty(kLeftToRightWidth, parent ? parent->width() : 0);
  if (parent && !parent->findChild<QObject*>(QLatin1String(kLeftToRightPlacementName), Qt::FindDirectChildrenOnly))
    new LeftToRightPlacement(parent);
  LeftToRightPlacement::place(child);
}

// Gives the unmirrored place as recorded, or the present geometry for a child that was not placed
// this way.
QRect leftToRightPlace(const QWidget* child) {
  const QVariant place = child->property(kLeftToRightPlace);
  return place.isValid() ? place.toRect() : child->geometry();
}
