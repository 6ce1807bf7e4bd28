#include "app/render/align_snap.h"

#include <cmath>
#include <limits>

namespace render {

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
  if (items.isEmpty()) return {};
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

qsizetype AlignSnap::indexOf(qint64 tag) const {
  for (qsizetype i = 0; i < lines_.size(); ++i)
    if (lines_[i].tag == tag) return i;
  return -1;
}

AlignLine& AlignSnap::addAlignLineModel(qint64 tag, bool* published) {
  const qsizetype i = indexOf(tag);
  if (i >= 0) return lines_[i];
  lines_.append(AlignLine{tag, std::nullopt, std::nullopt});
  *published = true;
  return lines_.last();
}

void AlignSnap::clean() {
  adsorbDX_ = adsorbDY_ = 0;
  activeH_ = Active{};
  activeV_ = Active{};
  lines_.clear();
}

void AlignSnap::openAlign(bool on) {
  isOpenAlign_ = on;
  clean();
}

void AlignSnap::activateH(const SnapItem& target, AdsorbHorizontalType kind, bool* published) {
  if (activeH_.tag == -1) activeH_ = Active{target.rect, dragTags_, target.tag, kind, {}};
  addAlignLineModel(target.tag, published);
}

void AlignSnap::activateV(const SnapItem& target, AdsorbVerticalType kind, bool* published) {
  if (activeV_.tag == -1) activeV_ = Active{target.rect, dragTags_, target.tag, {}, kind};
  addAlignLineModel(target.tag, published);
}

namespace {
QList<SnapItem> itemsOf(const QList<qint64>& tags, const QList<SnapItem>& dragged) {
  QList<SnapItem> out;
  for (const SnapItem& d : dragged)
    if (tags.contains(d.tag)) out << d;
  return out;
}
double cx(const QRectF& r) { return r.left() + r.width() / 2; }
double cy(const QRectF& r) { return r.top() + r.height() / 2; }
}  // namespace

void AlignSnap::holdOrReleaseH(const QList<SnapItem>& dragged, SnapResult& out) {
  const QRectF g = getRibbonsRect(itemsOf(activeH_.ribbons, dragged));
  if (std::abs(adsorbDX_) > kAdsorbThreshold) {
    out.moves << SnapMove{activeH_.ribbons, adsorbDX_, 0};
    adsorbDX_ = 0;
    activeH_ = Active{};
    return;
  }
  const QRectF& t = activeH_.rect;
  double lineX = 0, shift = 0;
  switch (activeH_.h) {
    case AdsorbHorizontalType::l2l: lineX = t.left(); shift = t.left() - g.left(); break;
    case AdsorbHorizontalType::l2r: lineX = t.left(); shift = t.left() - g.right(); break;
    case AdsorbHorizontalType::r2l: lineX = t.right(); shift = t.right() - g.left(); break;
    case AdsorbHorizontalType::r2r: lineX = t.right(); shift = t.right() - g.right(); break;
    case AdsorbHorizontalType::center: lineX = cx(t); shift = cx(t) - cx(g); break;
  }
  out.moves << SnapMove{activeH_.ribbons, shift, 0};
  AlignLine& line = addAlignLineModel(activeH_.tag, &out.published);
  line.vLine = QLineF(lineX, -kLineExtent, lineX, kLineExtent);
}

void AlignSnap::holdOrReleaseV(const QList<SnapItem>& dragged, SnapResult& out) {
  const QRectF g = getRibbonsRect(itemsOf(activeV_.ribbons, dragged));
  if (std::abs(adsorbDY_) > kAdsorbThreshold) {
    out.moves << SnapMove{activeV_.ribbons, 0, adsorbDY_};
    adsorbDY_ = 0;
    activeV_ = Active{};
    return;
  }
  const QRectF& t = activeV_.rect;
  double lineY = 0, shift = 0;
  switch (activeV_.v) {
    case AdsorbVerticalType::t2t: lineY = t.top(); shift = t.top() - g.top(); break;
    case AdsorbVerticalType::t2b: lineY = t.top(); shift = t.top() - g.bottom(); break;
    case AdsorbVerticalType::b2t: lineY = t.bottom(); shift = t.bottom() - g.top(); break;
    case AdsorbVerticalType::b2b: lineY = t.bottom(); shift = t.bottom() - g.bottom(); break;
    case AdsorbVerticalType::center: lineY = cy(t); shift = cy(t) - cy(g); break;
  }
  out.moves << SnapMove{activeV_.ribbons, 0, shift};
  AlignLine& line = addAlignLineModel(activeV_.tag, &out.published);
  line.hLine = QLineF(-kLineExtent, lineY, kLineExtent, lineY);
}

SnapResult AlignSnap::checkAlign(const QList<SnapItem>& others, const QList<SnapItem>& dragged,
                                 const QRectF& labelRect, double dx, double dy) {
  SnapResult out;
  if (!isOpenAlign_) return out;
  dragTags_.clear();
  for (const SnapItem& d : dragged) dragTags_ << d.tag;
  const QRectF g = getRibbonsRect(dragged);
  const double th = kAdsorbThreshold;

  QList<SnapItem> targets;
  for (const SnapItem& o : others)
    if (!dragTags_.contains(o.tag)) targets << o;
  targets << SnapItem{labelTag_, labelRect};

  QList<qint64> noHEdge, noVEdge, noHCentre, noVCentre;
  canCenterH_ = canCenterV_ = true;

  for (const SnapItem& t : targets) {
    const double eH = std::abs(cx(t.rect) - cx(g));
    const double eV = std::abs(cy(t.rect) - cy(g));
    if (t.tag != labelTag_) {
      // Equal sizes whose edges already nearly meet snap by their edges.
      canCenterH_ = !(std::abs(t.rect.left() - g.left()) < 2 * th &&
                      std::abs(g.width() - t.rect.width()) < kSameSizeTolerance);
      canCenterV_ = !(std::abs(t.rect.top() - g.top()) < 2 * th &&
                      std::abs(g.height() - t.rect.height()) < kSameSizeTolerance);
    }
    if (eH < th && canCenterH_) {
      adsorbDX_ += dx;
      activateH(t, AdsorbHorizontalType::center, &out.published);
    } else {
      noHCentre << t.tag;
    }
    if (eV < th && canCenterV_) {
      adsorbDY_ += dy;
      activateV(t, AdsorbVerticalType::center, &out.published);
    } else {
      noVCentre << t.tag;
    }
  }

  for (const SnapItem& t : targets) {
    const QRectF& r = t.rect;
    const std::pair<double, AdsorbHorizontalType> tries[] = {
        {std::abs(r.left() - g.left()), AdsorbHorizontalType::l2l},
        {std::abs(r.left() - g.right()), AdsorbHorizontalType::l2r},
        {std::abs(r.right() - g.right()), AdsorbHorizontalType::r2r},
        {std::abs(r.right() - g.left()), AdsorbHorizontalType::r2l}};
    bool matched = false;
    for (const auto& [distance, kind] : tries) {
      if (distance < th) {
        adsorbDX_ += dx;
        activateH(t, kind, &out.published);
        matched = true;
        break;
      }
    }
    if (!matched) {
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
        adsorbDY_ += dy;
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

  if (activeV_.tag != -1) holdOrReleaseV(dragged, out);
  if (activeH_.tag != -1) holdOrReleaseH(dragged, out);

  if (!noVEdge.isEmpty() && !noHEdge.isEmpty() && !noHCentre.isEmpty()) {
    for (const SnapItem& t : targets) {
      if (noVEdge.contains(t.tag) && noHEdge.contains(t.tag) && noHCentre.contains(t.tag) &&
          noVCentre.contains(t.tag))
        lines_.removeIf([&](const AlignLine& l) { return l.tag == t.tag; });
    }
    out.published = true;
  }
  return out;
}

}  // namespace render
