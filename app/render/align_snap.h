#pragma once
// Snapping of a dragged group to the edges and centres of the other
// elements and of the label, in board dots. One pass per drag step: the
// caller has already moved the group by the step and applies the returned
// moves to the group's current geometry. Pure state, no view models.
#include "app/render/label_scene.h"

#include <QList>
#include <QRectF>

namespace render {

enum class AdsorbHorizontalType { l2l, l2r, r2l, r2r, center };
enum class AdsorbVerticalType { t2t, t2b, b2t, b2b, center };
QString enumText(AdsorbHorizontalType t);
QString enumText(AdsorbVerticalType t);

struct SnapItem {
  qint64 tag = 0;
  QRectF rect;  // unrotated box (x, y, width, height), rotation ignored
};

// Something the caller must add to the current x (or y) of the listed
// elements' geometry.
struct SnapMove {
  QList<qint64> tags;
  double dx = 0;
  double dy = 0;
  bool operator==(const SnapMove&) const = default;
};

struct SnapResult {
  QList<SnapMove> moves;
  bool published = false;  // the line list was published (a repaint is due)
};

class AlignSnap {
 public:
  static constexpr double kAdsorbThreshold = 3.9960629921259843;  // 0.5 mm in dots
  static constexpr double kSameSizeTolerance = 0.2;
  static constexpr double kLineExtent = 100000;

  explicit AlignSnap(qint64 labelTag = -1) : labelTag_(labelTag) {}

  // others: every element not dragged, in list order. dragged: the dragged
  // elements' geometry before this step's move.
  SnapResult checkAlign(const QList<SnapItem>& others, const QList<SnapItem>& dragged, const QRectF& labelRect,
                        double dx, double dy);
  void clean();
  void openAlign(bool on);

  [[nodiscard]] bool isOpenAlign() const { return isOpenAlign_; }
  [[nodiscard]] const QList<AlignLine>& lines() const { return lines_; }
  [[nodiscard]] qint64 labelTag() const { return labelTag_; }
  [[nodiscard]] double adsorbDX() const { return adsorbDX_; }
  [[nodiscard]] double adsorbDY() const { return adsorbDY_; }

  // The group's box. Right and bottom start from minus infinity, so a group
  // wholly left of or above the zero line keeps its real extent.
  static QRectF getRibbonsRect(const QList<SnapItem>& items);

 private:
  struct Active {
    QRectF rect;
    QList<qint64> ribbons;
    qint64 tag = -1;
    AdsorbHorizontalType h = AdsorbHorizontalType::l2l;
    AdsorbVerticalType v = AdsorbVerticalType::t2t;
  };
  AlignLine& addAlignLineModel(qint64 tag, bool* published);
  qsizetype indexOf(qint64 tag) const;
  void activateH(const SnapItem& target, AdsorbHorizontalType kind, bool* published);
  void activateV(const SnapItem& target, AdsorbVerticalType kind, bool* published);
  void holdOrReleaseH(const QList<SnapItem>& dragged, SnapResult& out);
  void holdOrReleaseV(const QList<SnapItem>& dragged, SnapResult& out);

  qint64 labelTag_;
  QList<AlignLine> lines_;
  double adsorbDX_ = 0, adsorbDY_ = 0;
  bool canCenterH_ = true, canCenterV_ = true;
  Active activeH_, activeV_;
  bool isOpenAlign_ = true;
  QList<qint64> dragTags_;
};

}  // namespace render
