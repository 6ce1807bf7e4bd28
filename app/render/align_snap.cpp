/*
 * Decides at each drag step whether the dragged group sticks to an edge or centre of another
 * element or of the label, and which guide lines show it. checkAlign works out where the group
 * would lie unsnapped, lets a centre pass and then two edge passes pick a target per axis, and
 * returns the correction as a change from the last step's shift. The shifts, the held target of
 * each axis and the line list live on between steps. The caller must therefore apply each returned
 * move, or the next step computes a wrong free position; clean drops all of this state.
 */
#include "app/render/align_snap.h"

#include <cmath>
#include <limits>

namespace render {

// The table is indexed by the enum's value, so its order must stay that of the declaration.
QString enumText(AdsorbHorizontalType t) {
  static const char* names[] = {"l2l", "l2r", "r2l", "r2r", "center"};
  return QStringLiteral("AdsorbHorizontalType.") + QLatin1String(names[static_cast<int>(t)]);
}
QString enumText(AdsorbVerticalType t) {
  static const char* names[] = {"t2t", "t2b", "b2t", "b2b", "center"};
  return QStringLiteral("AdsorbVerticalType.") + QLatin1String(names[static_cast<int>(t)]);
}

QRectF AlignSnap::getRibbonsRect(const QList<SnapItem>& items) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  double left = inf, top = inf, right = -inf, bottom = -inf;
  for (const SnapItem& i : items) {
    left = std::min(left, i.rect.x());
    top = std::min(top, i.rect.y());
    right = std::max(right, i.rect.x() + i.rect.width());
    bottom = std::max(bottom, i.rect.y() + i.rect.height());
  }
  // With no items the bounds are still infinite, so the empty box has to be returned before they
  // are used.
  if (items.isEmpty()) return {};
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

qsizetype AlignSnap::indexOf(qint64 tag) const {
  for (qsizetype i = 0; i < lines_.size(); ++i)
    if (lines_[i].tag == tag) return i;
  return -1;
}

// Finds the target's entry or appends one with both lines unset; only an append sets published.
// The reference points into lines_, so it must be used before the next append, which may move the
// storage.
AlignLine& AlignSnap::addAlignLineModel(qint64 tag, bool* published) {
  const qsizetype i = indexOf(tag);
  if (i >= 0) return lines_[i];
  lines_.append(AlignLine{tag, std::nullopt, std::nullopt});
  *published = true;
  return lines_.last();
}

// Zeroing the shifts makes the next checkAlign take the group's geometry as the pointer's own
// place, so a snap in force becomes part of the position instead of being undone.
void AlignSnap::clean() {
  adsorbDX_ = adsorbDY_ = 0;
  activeH_ = Active{};
  activeV_ = Active{};
  lines_.clear();
}

// Clears when switched on as well as off, so no hold or shift from before the switch reaches the
// next step.
void AlignSnap::openAlign(bool on) {
  isOpenAlign_ = on;
  clean();
}

// The first match takes the axis and keeps it: while a target is held, others only get an entry in
// the line list, even if they are nearer. The target's box is copied, so the line stays where it
// was when the hold began.
void AlignSnap::activateH(const SnapItem& target, AdsorbHorizontalType kind, bool* published) {
  if (activeH_.tag == -1) activeH_ = Active{target.rect, dragTags_, target.tag, kind, {}};
  addAlignLineModel(target.tag, published);
}

void AlignSnap::activateV(const SnapItem& target, AdsorbVerticalType kind, bool* published) {
  if (activeV_.tag == -1) activeV_ = Active{target.rect, dragTags_, target.tag, {}, kind};
  addAlignLineModel(target.tag, published);
}

namespace {
double cx(const QRectF& r) { return r.left() + r.width() / 2; }
double cy(const QRectF& r) { return r.top() + r.height() / 2; }
}  // namespace

namespace {
// Where a held axis puts its line, and how far the free group must move to
// lie on it.
struct Hold {
  double line = 0, shift = 0;
};
// The first letter of a kind picks the target's edge, the second the group's. With l2r, a target's
// left at 100 and a group's right at 97 give a line at 100 and a shift of 3.
Hold heldLineH(AdsorbHorizontalType kind, const QRectF& t, const QRectF& g) {
  switch (kind) {
    case AdsorbHorizontalType::l2l: return {t.left(), t.left() - g.left()};
    case AdsorbHorizontalType::l2r: return {t.left(), t.left() - g.right()};
    case AdsorbHorizontalType::r2l: return {t.right(), t.right() - g.left()};
    case AdsorbHorizontalType::r2r: return {t.right(), t.right() - g.right()};
    case AdsorbHorizontalType::center: break;
  }
  return {cx(t), cx(t) - cx(g)};
}
Hold heldLineV(AdsorbVerticalType kind, const QRectF& t, const QRectF& g) {
  switch (kind) {
    case AdsorbVerticalType::t2t: return {t.top(), t.top() - g.top()};
    case AdsorbVerticalType::t2b: return {t.top(), t.top() - g.bottom()};
    case AdsorbVerticalType::b2t: return {t.bottom(), t.bottom() - g.top()};
    case AdsorbVerticalType::b2b: return {t.bottom(), t.bottom() - g.bottom()};
    case AdsorbVerticalType::center: break;
  }
  return {cy(t), cy(t) - cy(g)};
}
}  // namespace

// adsorbDX_ and adsorbDY_ hold how far the last step put the group off the
// pointer's place onto its held lines (0 on an axis held by nothing): the
// group always lies at the pointer's place plus that shift, so a snap can
// never carry it further than the snapping distance.
void AlignSnap::holdOrReleaseH(const QList<SnapItem>& free, SnapResult& out) {
  // Zeroed first, so an axis that holds nothing, or lets go below, has no shift and checkAlign
  // returns the group to the pointer.
  adsorbDX_ = 0;
  if (activeH_.tag == -1) return;
  const Hold h = heldLineH(activeH_.h, activeH_.rect, getRibbonsRect(free));
  // Letting go needs a distance above the threshold, while the passes in checkAlign need one below
  // it to start a hold. At exactly the threshold an old hold stays and no new one begins.
  if (std::abs(h.shift) > kAdsorbThreshold) {
    activeH_ = Active{};
    return;
  }
  AlignLine& line = addAlignLineModel(activeH_.tag, &out.published);
  line.vLine = QLineF(h.line, -kLineExtent, h.line, kLineExtent);
  adsorbDX_ = h.shift;
}

void AlignSnap::holdOrReleaseV(const QList<SnapItem>& free, SnapResult& out) {
  adsorbDY_ = 0;
  if (activeV_.tag == -1) return;
  const Hold h = heldLineV(activeV_.v, activeV_.rect, getRibbonsRect(free));
  if (std::abs(h.shift) > kAdsorbThreshold) {
    activeV_ = Active{};
    return;
  }
  AlignLine& line = addAlignLineModel(activeV_.tag, &out.published);
  line.hLine = QLineF(-kLineExtent, h.line, kLineExtent, h.line);
  adsorbDY_ = h.shift;
}

SnapResult AlignSnap::checkAlign(const QList<SnapItem>& others, const QList<SnapItem>& dragged, const QRectF& labelRect,
                                 double dx, double dy) {
  SnapResult out;
  if (!isOpenAlign_) return out;
  // Refreshed before the passes, because a new hold copies these tags and the returned move lists
  // them.
  dragTags_.clear();
  for (const SnapItem& d : dragged) dragTags_ << d.tag;
  // The group where the pointer puts it: its placed geometry less the shift
  // the last step snapped it by, plus this step.
  QList<SnapItem> free = dragged;
  for (SnapItem& d : free) d.rect.translate(dx - adsorbDX_, dy - adsorbDY_);
  const QRectF g = getRibbonsRect(free);
  const double th = kAdsorbThreshold;
  // A held snap lets go as soon as the pointer is beyond the snapping
  // distance from its line; the passes below may then find another.
  if (activeH_.tag != -1 && std::abs(heldLineH(activeH_.h, activeH_.rect, g).shift) > th) activeH_ = Active{};
  if (activeV_.tag != -1 && std::abs(heldLineV(activeV_.v, activeV_.rect, g).shift) > th) activeV_ = Active{};

  QList<SnapItem> targets;
  for (const SnapItem& o : others)
    if (!dragTags_.contains(o.tag)) targets << o;
  // Last in the list, so within one pass a matching element takes a free axis before the label
  // can.
  targets << SnapItem{labelTag_, labelRect};

  QList<qint64> noHEdge, noVEdge, noHCentre, noVCentre;
  canCenterH_ = canCenterV_ = true;

  // Runs before the edge passes, so on a free axis a centre match wins over an edge match. Targets
  // that miss are noted per axis for the cleanup at the end.
  for (const SnapItem& t : targets) {
    const double eH = std::abs(cx(t.rect) - cx(g));
    const double eV = std::abs(cy(t.rect) - cy(g));
    if (t.tag != labelTag_) {
      // Equal sizes whose edges already nearly meet snap by their edges.
      canCenterH_ =
          !(std::abs(t.rect.left() - g.left()) < 2 * th && std::abs(g.width() - t.rect.width()) < kSameSizeTolerance);
      canCenterV_ =
          !(std::abs(t.rect.top() - g.top()) < 2 * th && std::abs(g.height() - t.rect.height()) < kSameSizeTolerance);
    }
    if (eH < th && canCenterH_) {
      activateH(t, AdsorbHorizontalType::center, &out.published);
    } else {
      noHCentre << t.tag;
    }
    if (eV < th && canCenterV_) {
      activateV(t, AdsorbVerticalType::center, &out.published);
    } else {
      noVCentre << t.tag;
    }
  }

  for (const SnapItem& t : targets) {
    const QRectF& r = t.rect;
    // The first distance under the threshold wins, not the smallest. With a target's left at 100
    // and a group from 97 to 100, l2l at distance 3 is taken although l2r is at 0.
    const std::pair<double, AdsorbHorizontalType> tries[] = {
        {std::abs(r.left() - g.left()), AdsorbHorizontalType::l2l},
        {std::abs(r.left() - g.right()), AdsorbHorizontalType::l2r},
        {std::abs(r.right() - g.right()), AdsorbHorizontalType::r2r},
        {std::abs(r.right() - g.left()), AdsorbHorizontalType::r2l}};
    bool matched = false;
    for (const auto& [distance, kind] : tries) {
      if (distance < th) {
        activateH(t, kind, &out.published);
        matched = true;
        break;
      }
    }
    if (!matched) {
      // Removes a line left from an earlier step. A centre hold on this target loses its line here
      // too and gets it back from holdOrReleaseH, which therefore has to run after this pass.
      if (const qsizetype i = indexOf(t.tag); i >= 0) lines_[i].vLine.reset();
      noHEdge << t.tag;
    }
  }

  for (const SnapItem& t : targets) {
    const QRectF& r = t.rect;
    const std::pair<double, AdsorbVerticalType> tries[] = {
        {std::abs(r.top() - g.top()), AdsorbVerticalType::t2t},
        {std::abs(r.top() - g.bottom()), AdsorbVerticalType::t2b},
        {std::abs(r.bottom() - g.top()), AdsorbVerticalType::b2t},
        {std::abs(r.bottom() - g.bottom()), AdsorbVerticalType::b2b}};
    bool matched = false;
    for (const auto& [distance, kind] : tries) {
      if (distance < th) {
        activateV(t, kind, &out.published);
        matched = true;
        break;
      }
    }
    if (!matched) {
      if (const qsizetype i = indexOf(t.tag); i >= 0) lines_[i].hLine.reset();
      noVEdge << t.tag;
    }
  }

  // The group lies on the held lines, else where the pointer puts it: the
  // move is the change of its shift from the free position.
  const double wasX = adsorbDX_, wasY = adsorbDY_;
  holdOrReleaseV(free, out);
  holdOrReleaseH(free, out);
  // Example: a target's left is at 100 and the pointer puts the group's at 98, so the shift is 2
  // and the move 2. The next step of 1 gives a free left of 100 + 1 - 2 = 99 and a shift of 1; the
  // caller has the group at 101, and the move of -1 brings it back to 100.
  if (adsorbDX_ != wasX || adsorbDY_ != wasY) out.moves << SnapMove{dragTags_, adsorbDX_ - wasX, adsorbDY_ - wasY};

  if (!noVEdge.isEmpty() && !noHEdge.isEmpty() && !noHCentre.isEmpty()) {
    for (const SnapItem& t : targets) {
      // A target that matched on just one axis, by edge or by centre, keeps its entry.
      if (noVEdge.contains(t.tag) && noHEdge.contains(t.tag) && noHCentre.contains(t.tag) && noVCentre.contains(t.tag))
        lines_.removeIf([&](const AlignLine& l) { return l.tag == t.tag; });
    }
    out.published = true;
  }
  return out;
}

}  // namespace render
