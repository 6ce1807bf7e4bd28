#pragma once
// Kept pictures of unchanged element drawings, for the editing board only.
// Putting glyphs down is most of a board repaint. The pixels an element's
// drawing covers are kept from before and after it is drawn; while its
// drawing, the painter's device transform and render hints and the pixels
// underneath stay as they were, the kept result is copied back instead of
// drawn again. That is exactly what drawing gives, however the device
// blends (gamma-corrected glyphs included). Previews, printing and export
// always draw.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <functional>

namespace render {

// Where and how a drawing lands on the raster image a painter paints:
// equal placements over equal pixels give equal results.
struct PicturePlacement {
  bool usable = false;  // a raster image, affine transform, full opacity, source-over
  QTransform device;    // the painter's device transform
  int hints = 0;
  QImage* target = nullptr;  // not compared
  bool operator==(const PicturePlacement& o) const {
    return usable == o.usable && hints == o.hints && device.m11() == o.device.m11() && device.m12() == o.device.m12() &&
           device.m21() == o.device.m21() && device.m22() == o.device.m22() && device.dx() == o.device.dx() &&
           device.dy() == o.device.dy();
  }
};
[[nodiscard]] PicturePlacement placementOf(QPainter& painter);
size_t qHash(const PicturePlacement& p, size_t seed = 0);

struct KeptPicture {
  QRect area;           // target pixels holding everything the drawing touches
  QRect shown;          // the part of it on the target
  QImage before;        // the target's pixels there before drawing
  QImage after;         // and after
  bool direct = false;  // the ink reaches the area's edge: always drawn
  [[nodiscard]] qsizetype bytes() const { return 64 + before.sizeInBytes() + after.sizeInBytes(); }
};

// Draws `draw` (which touches nothing outside `area`, painter coordinates)
// on the painter's target as usual, keeping the pixels there from before
// and after. No picture (a null `after`) when the area lies off the
// target, the painter's clip cuts it, both copies would take more than
// maxBytes, or the ink reaches the area's edge (then `direct`).
[[nodiscard]] KeptPicture drawAndKeep(QPainter& painter, const PicturePlacement& at, const QRectF& area,
                                      const std::function<void(QPainter&)>& draw, qsizetype maxBytes);
// Whether the picture still holds: the same part of it on the target, over
// the same pixels.
[[nodiscard]] bool pictureHolds(const PicturePlacement& at, const KeptPicture& picture);
// Copies the picture's result onto the painter's target, inside its clip.
void putPicture(QPainter& painter, const KeptPicture& picture);

// Off: every kept-picture cache draws directly (to compare against).
void setScreenPicturesEnabled(bool on);
[[nodiscard]] bool screenPicturesEnabled();

struct PictureCounts {
  int hits = 0;    // copied from a kept picture
  int misses = 0;  // drawn (again) into a new picture
  int direct = 0;  // drawn directly: the picture is not worth keeping
};

// A least-recently-used set of pictures bounded by their bytes. `Key` is
// what the drawing itself depends on (hashable, comparable).
template <class Key>
class ScreenPictureCache {
 public:
  explicit ScreenPictureCache(qsizetype budgetBytes) : budget_(budgetBytes), kept_(budgetBytes) {}

  // Paints `draw` through the picture kept for the key at the painter's
  // placement, drawing it again when it no longer holds; `area()` bounds
  // the drawing.
  template <class Area, class Draw>
  void paint(QPainter& painter, const Key& key, Area&& area, Draw&& draw) {
    const PicturePlacement at = placementOf(painter);
    if (!at.usable || !screenPicturesEnabled()) {
      draw(painter);
      return;
    }
    Entry entry{key, at};
    if (const KeptPicture* kept = kept_.object(entry)) {
      if (kept->direct) {
        ++counts_.direct;
        draw(painter);
        return;
      }
      if (pictureHolds(at, *kept)) {
        ++counts_.hits;
        putPicture(painter, *kept);
        return;
      }
    }
    ++counts_.misses;
    auto made = std::make_unique<KeptPicture>(drawAndKeep(painter, at, area(), draw, budget_ / 8));
    if (made->after.isNull()) {
      ++counts_.direct;
      // Too large, off the target or clipped here says nothing of later paints.
      if (!made->direct) return;
    }
    const qsizetype cost = made->bytes();
    kept_.insert(std::move(entry), made.release(), cost);
  }

  void clear() { kept_.clear(); }
  [[nodiscard]] qsizetype bytes() const { return kept_.totalCost(); }
  [[nodiscard]] qsizetype budget() const { return budget_; }
  [[nodiscard]] qsizetype count() const { return kept_.count(); }
  [[nodiscard]] PictureCounts counts() const { return counts_; }
  void resetCounts() { counts_ = {}; }

 private:
  struct Entry {
    Key key;
    PicturePlacement at;
    bool operator==(const Entry& o) const { return at == o.at && key == o.key; }
    friend size_t qHash(const Entry& e, size_t seed = 0) { return qHashMulti(seed, e.key, e.at); }
  };
  qsizetype budget_;
  QCache<Entry, KeptPicture> kept_;
  PictureCounts counts_;
};

}  // namespace render
