/*
 * Holds the values an element is drawn from and signals when they are replaced. A geometry update
 * builds a new state from the current one and passes it through setState, so one call gives one
 * signal. The editing flags differ in staying silent on an equal value. The stored geometry is
 * computed on request and leaves the board's state alone.
 */
#include "app/pages/edit/state/element_state.h"

#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/core/ui_help.h"
#include "app/pages/edit/state/element_edit_kinds.h"

RibbonLocationViewModel::RibbonLocationViewModel(const EditRibbonLocationModel& key, QObject* parent)
    : QObject(parent), state_(key.copyWith({.localUUID = uuidV4()})) {}

// Signals even when the value is equal; the state is replaced first, so a listener reading state()
// sees the new one.
void RibbonLocationViewModel::setState(const EditRibbonLocationModel& next) {
  state_ = next;
  emit changed();
}

void RibbonLocationViewModel::updateLeft(double x) { setState(state_.copyWith({.x = x})); }
void RibbonLocationViewModel::updateTop(double y) { setState(state_.copyWith({.y = y})); }
// Moves from the state at the time of the call, so repeated calls add up: from x 10, two calls
// with 5 give 20.
void RibbonLocationViewModel::updateDX(double dx) { setState(state_.copyWith({.x = state_.x + dx})); }
void RibbonLocationViewModel::updateDY(double dy) { setState(state_.copyWith({.y = state_.y + dy})); }
void RibbonLocationViewModel::updateW(double w) { setState(state_.copyWith({.width = w})); }
void RibbonLocationViewModel::updateH(double h) { setState(state_.copyWith({.height = h})); }
void RibbonLocationViewModel::updateSize(const QSizeF& size) {
  setState(state_.copyWith({.height = size.height(), .width = size.width()}));
}
void RibbonLocationViewModel::updateRect(const QRectF& rect) { setState(state_.copyWithRect(rect)); }
void RibbonLocationViewModel::updateFreeDrag(bool value) { setState(state_.copyWith({.isFreeDrag = value})); }

void RibbonLocationViewModel::updateRotation(double rotation, bool rectSwap) {
  EditRibbonLocationModel next = state_.copyWith({.rotation = rotation});
  // The angle and the turned box go out in one signal, so no listener sees the new angle with the
  // old box.
  if (rectSwap) next = next.copyWithRect(getRotate90Rect(next.getRect()));
  setState(next);
}

EditRibbonLocationModel RibbonLocationViewModel::originalLocationModel(std::optional<QRectF> labelBgRect) const {
  QRectF label;
  if (labelBgRect) {
    label = *labelBgRect;
  } else if (labelBgRectGetter) {
    label = labelBgRectGetter();
  } else {
    llogT().e(QStringLiteral("!! 获取 labelBgRect异常"));
  }
  QRectF box = state_.getRect();
  // At 90 and 270 the board's box is held turned, so it is turned back before the label's corner
  // is subtracted; at other angles it is taken as it stands. A box at x 130 on a label starting at
  // 100 becomes 30, which updateToNetData then converts.
  if (state_.rotation == 90 || state_.rotation == 270) box = getRotate0Rect(box, state_.rotation);
  return state_.copyWithRect(box.translated(-label.left(), -label.top())).updateToNetData();
}

RibbonCombinedWatch::RibbonCombinedWatch(const QString& ribbonUUID, qint64 typeCode, QObject* parent)
    : QObject(parent), ribbonUUID_(ribbonUUID), typeCode_(typeCode) {
  state_.ribbonType = ribbonTypeOfCode(typeCode);
}

void RibbonCombinedWatch::updateRibbonModel(const RibbonContent& content) {
  // The content receives the current facts and returns the whole next state, so it can carry over
  // those it does not own.
  if (std::optional<CombinedModel> next = content.combined(state_)) {
    state_ = *next;
    emit changed();
  }
}

void RibbonCombinedWatch::updateDoubleInput(bool value) {
  if (state_.doubleInput == value) return;
  state_.doubleInput = value;
  emit changed();
}

void RibbonCombinedWatch::updateMinDrag(std::optional<double> minHeight, std::optional<double> minWidth) {
  // Both limits are replaced together, so an empty argument clears the earlier one.
  minDragHeight_ = minHeight;
  minDragWidth_ = minWidth;
}

EditDoubleTapRibbonViewModel::EditDoubleTapRibbonViewModel(const QString& ribbonUUID, QObject* parent)
    : QObject(parent), ribbonUUID_(ribbonUUID) {}

void EditDoubleTapRibbonViewModel::updateDoubleInput(bool value) {
  if (value == state_) return;
  llog().d(QStringLiteral("updateDoubleInput %1 %2").arg(value ? "true" : "false", ribbonUUID_));
  state_ = value;
  emit changed();
}

EditTapRibbonViewModel::EditTapRibbonViewModel(const QString& localUUID, QObject* parent)
    : QObject(parent), localUUID_(localUUID) {}

void EditTapRibbonViewModel::tapRibbons(const QList<RibbonTag>& tags) {
  state_ += tags;
  emit changed();
}

void EditTapRibbonViewModel::cancelTap() {
  if (state_.isEmpty()) return;
  state_.clear();
  emit changed();
}

void EditTapRibbonViewModel::deleteTag(const QList<RibbonTag>& tags) {
  for (const RibbonTag& t : tags) state_.removeIf([&](const RibbonTag& s) { return s.tag == t.tag; });
  emit changed();
}

void EditTapRibbonViewModel::notice() { emit changed(); }

QList<qint64> EditTapRibbonViewModel::getTapRibbonsTags() const {
  QList<qint64> tags;
  for (const RibbonTag& t : state_) tags.push_back(t.tag);
  return tags;
}

std::optional<RibbonTag> EditTapRibbonViewModel::getTapRibbon(qint64 tag) const {
  // The first match answers when a tag was appended twice.
  for (const RibbonTag& t : state_)
    if (t.tag == tag) return t;
  return std::nullopt;
}
