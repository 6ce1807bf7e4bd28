#include "app/render/screen_pictures.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <atomic>
#include <cstring>

namespace render {

namespace {
namespace file_local {

std::atomic<bool> enabled{true};

// Whether an image holds the pixels of `other` (of the size of `part`) in `part`.
bool samePixels(const QImage& image, const QRect& part, const QImage& other, const QPoint& from = {}) {
  const int depth = image.depth() / 8;
  const auto bytes = std::size_t(part.width() * depth);
  for (int y = 0; y < part.height(); ++y)
    if (std::memcmp(image.constScanLine(part.top() + y) + part.left() * depth,
                    other.constScanLine(from.y() + y) + from.x() * depth, bytes) != 0)
      return false;
  return true;
}

// Whether the drawing changed a pixel on the area's edge (where that lies
// on the target): it may reach beyond the area.
bool inkOnEdge(const KeptPicture& k) {
  const QRect all(QPoint(), k.shown.size());
  const int w = all.width(), h = all.height();
  const auto differs = [&](const QRect& r) { return !samePixels(k.before, r, k.after, r.topLeft()); };
  return (k.area.top() == k.shown.top() && differs(QRect(0, 0, w, 1))) ||
         (k.area.bottom() == k.shown.bottom() && differs(QRect(0, h - 1, w, 1))) ||
         (k.area.left() == k.shown.left() && differs(QRect(0, 0, 1, h))) ||
         (k.area.right() == k.shown.right() && differs(QRect(w - 1, 0, 1, h)));
}

QImage* rasterTarget(QPainter& p) {
  QPaintEngine* engine = p.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  return image->depth() % 8 == 0 ? image : nullptr;
}

// Whether nothing drawn inside `r` (target pixels) would be cut by the
// painter's clip or the device's own.
bool clipHolds(QPainter& p, const QRect& r) {
  const QRegion system = p.paintEngine()->systemClip();
  if (!system.isEmpty() && !QRegion(r).subtracted(system).isEmpty()) return false;
  if (!p.hasClipping()) return true;
  const QPainterPath clip = p.deviceTransform().map(p.clipPath());
  // A clip edge exactly on the area's own may come back a hair inside it.
  return clip.contains(QRectF(r).adjusted(1e-3, 1e-3, -1e-3, -1e-3));
}

}  // namespace file_local
}  // namespace

void setScreenPicturesEnabled(bool on) { file_local::enabled.store(on, std::memory_order_relaxed); }
bool screenPicturesEnabled() { return file_local::enabled.load(std::memory_order_relaxed); }

PicturePlacement placementOf(QPainter& p) {
  PicturePlacement at;
  if (!p.isActive()) return at;
  at.target = file_local::rasterTarget(p);
  at.device = p.deviceTransform();
  at.hints = int(p.renderHints());
  at.usable = at.target && at.device.isAffine() && p.opacity() == 1.0 &&
              p.compositionMode() == QPainter::CompositionMode_SourceOver;
  return at;
}

size_t qHash(const PicturePlacement& p, size_t seed) {
  const QTransform& t = p.device;
  return qHashMulti(seed, p.usable, p.hints, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
}

KeptPicture drawAndKeep(QPainter& p, const PicturePlacement& at, const QRectF& area,
                        const std::function<void(QPainter&)>& draw, qsizetype maxBytes) {
  KeptPicture k;
  // Two pixels around the drawing that it should leave as they were.
  k.area = at.device.mapRect(area).toAlignedRect().adjusted(-2, -2, 2, 2);
  k.shown = k.area.intersected(at.target->rect());
  const qsizetype size = qsizetype(k.shown.width()) * k.shown.height() * (at.target->depth() / 8);
  if (k.shown.isEmpty() || 2 * size > maxBytes || !file_local::clipHolds(p, k.shown)) {
    draw(p);
    return k;
  }
  const QImage& target = *at.target;
  k.before = target.copy(k.shown);
  draw(p);
  k.after = target.copy(k.shown);
  // The copies are target pixels, whatever the target's pixel ratio.
  k.before.setDevicePixelRatio(1);
  k.after.setDevicePixelRatio(1);
  if (file_local::inkOnEdge(k)) {
    k.before = k.after = QImage();
    k.direct = true;
  }
  return k;
}

bool pictureHolds(const PicturePlacement& at, const KeptPicture& k) {
  const QImage& target = *at.target;
  return k.area.intersected(target.rect()) == k.shown && target.format() == k.before.format() &&
         file_local::samePixels(target, k.shown, k.before);
}

void putPicture(QPainter& p, const KeptPicture& k) {
  p.save();
  p.resetTransform();
  // What is left is the device's own scale (its pixel ratio) and offset (a
  // widget's place in its window); undo the scale so a world point is one
  // target pixel.
  const QTransform base = p.deviceTransform();
  p.setWorldTransform(QTransform::fromScale(1 / base.m11(), 1 / base.m22()));
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPointF(k.shown.x() - base.dx(), k.shown.y() - base.dy()), k.after);
  p.restore();
}

}  // namespace render
