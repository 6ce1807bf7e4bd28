/*
 * Draws frame and material pictures and works out how short a sliced frame may be dragged. Both
 * painters undo turns other than quarter turns, mirror if asked, then fetch the picture and draw
 * it in the context's content box. For half-inch output the frame goes through threeSlices; dragW
 * uses the same band shares, so the drawn ends and the smallest drag length agree.
 */
#include "app/render/frame_painters.h"

#include "app/core/screen_manage.h"
#include "app/model/ribbons/frame_ribbon_model.h"
#include "app/model/ribbons/resource_ribbon_model.h"
#include "app/render/image_painter.h"

namespace render {

namespace {

// The ends' shares of the picture's width, in sixteenths.
constexpr double kFrameLeftBand = 7;
constexpr double kFrameRightBand = 6;
// The three shares add up to 16, so the source slices cover the picture with no gap or overlap.
constexpr double kFrameMiddleBand = 3;
// How far the middle reaches over each end, so no seam shows between them.
constexpr double kFrameSeamOverlap = 0.2;

// Angles other than whole quarter turns draw the picture unturned.
void framesUndoOtherTurns(QPainter& p, double rotation) {
  if (imageQuarterTurns(rotation) == 0 && rotation != 0) p.rotate(-rotation);
}

}  // namespace

// A 160 x 40 picture drawn 300 x 20 has u = 10 and s = 0.5: the ends are 35 and 30 wide, rest is
// 235, and the middle runs from 34.8 to 270.2.
ThreeSlices threeSlices(const QSize& picture, const QSizeF& target) {
  const double w = picture.width(), h = picture.height();
  const double u = w / 16;
  const double left = kFrameLeftBand * u, right = kFrameRightBand * u;
  const double middle = std::max(w - left - right, 0.0);
  const double s = h > 0 ? target.height() / h : 0;
  const double leftDrawn = left * s, rightDrawn = right * s;
  const double rest = target.width() - leftDrawn - rightDrawn;
  const double H = target.height();
  ThreeSlices t;
  t.source = {QRectF(0, 0, left, h), QRectF(left, 0, kFrameMiddleBand * u, h), QRectF(left + middle, 0, right, h)};
  t.target = {QRectF(0, 0, leftDrawn, H), QRectF(leftDrawn - kFrameSeamOverlap, 0, rest + 2 * kFrameSeamOverlap, H),
              QRectF(leftDrawn + rest, 0, rightDrawn, H)};
  return t;
}

// For a 160 x 40 picture at height 20 and length 300 the ends take 65 and the hundredth adds 3,
// giving 68. A picture of no height gives 0 instead of a division by zero.
double dragW(const QSize& picture, double length, double height) {
  if (picture.height() <= 0) return 0;
  const double ends = (kFrameLeftBand + kFrameRightBand) / 16 * picture.width() * height / picture.height();
  return ends + 0.01 * length;
}

void StretchableImagePainter::paint(QPainter& painter) const {
  if (picture_.isNull()) return;
  const ThreeSlices t = threeSlices(picture_.size(), size_);
  // Order matters at the seams: the middle paints over the last 0.2 of the left end, and the right
  // end then paints over the middle's overrun.
  for (size_t i = 0; i < t.source.size(); ++i) painter.drawImage(t.target[i], picture_, t.source[i]);
}

void mirrorOnLabel(QPainter& painter, double rotation) {
  // At a quarter turn the label's left-right is the painter's up-down.
  if (imageQuarterTurns(rotation) % 2 == 1)
    painter.scale(1, -1);
  else
    painter.scale(-1, 1);
}

void FramePainter::paint(QPainter& p, const SceneElement& el, const PaintContext& ctx) const {
  const FrameRibbonModel* m = el.modelIf<FrameRibbonModel>();
  if (!m) {
    PlaceholderPainter().paint(p, el, ctx);
    return;
  }
  const QRectF box = ctx.contentRect;
  p.save();
  // Undone before mirroring, so that the mirror acts on axes already level with the label.
  framesUndoOtherTurns(p, el.geometry.rotation);
  if (m->isMirror) mirrorOnLabel(p, el.geometry.rotation);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QImage picture = sourcePicture(m->imageSrc, ctx.pictureFolder, devicePixels(p, box.size()));
  if (ctx.halfInch) {
    // Nothing until a picture is at hand: the ends' proportions need it.
    p.translate(box.topLeft());
    // The slices are counted from (0, 0), hence the move to the box's corner first.
    StretchableImagePainter(picture, box.size()).paint(p);
  } else if (picture.isNull()) {
    paintNullPicture(p, box);
  } else {
    p.drawImage(box, picture);
  }
  p.restore();
}

std::optional<QSizeF> FramePainter::minDragSize(const SceneElement& el) const {
  // The board frees a frame's corners everywhere but on half-inch printers.
  if (el.geometry.isFreeDrag) return std::nullopt;
  const FrameRibbonModel* m = el.modelIf<FrameRibbonModel>();
  if (!m) return std::nullopt;
  // Only a catalog picture at hand gives the ends' size.
  if (!m->imageSrc.startsWith(QLatin1String("http"))) return std::nullopt;
  const QImage picture = sourcePicture(m->imageSrc, {}, {});
  if (picture.isNull()) return std::nullopt;
  const double rotation = el.geometry.rotation;
  const bool turned = imageQuarterTurns(rotation) % 2 == 1;
  // At a quarter turn the frame's own length runs along the element's height: one 20 wide and 300
  // high has length 300 and height 20.
  const double length = turned ? el.geometry.height : el.geometry.width;
  const double height = turned ? el.geometry.width : el.geometry.height;
  const double least = dragW(picture.size(), length, height);
  if (rotation == 0 || rotation == 180) return QSizeF(least, kGestureWidgetMinHeight());
  return QSizeF(kGestureWidgetMinWidth(), least);
}

void MaterialPainter::paint(QPainter& p, const SceneElement& el, const PaintContext& ctx) const {
  const ResourceRibbonModel* m = el.modelIf<ResourceRibbonModel>();
  if (!m) {
    PlaceholderPainter().paint(p, el, ctx);
    return;
  }
  const QRectF box = ctx.contentRect;
  p.save();
  framesUndoOtherTurns(p, el.geometry.rotation);
  // Narrows whatever clip the caller has set; the restore at the end brings that one back.
  p.setClipRect(box, Qt::IntersectClip);
  if (m->isMirror) mirrorOnLabel(p, el.geometry.rotation);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QImage picture = sourcePicture(m->imageSrc, ctx.pictureFolder, devicePixels(p, box.size()));
  if (picture.isNull()) {
    paintNullPicture(p, box);
  } else {
    // A 200 x 100 picture in a 50 x 50 box becomes 50 x 25 and, once centred, leaves 12.5 free
    // above and below.
    QRectF at(QPointF(), QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio));
    at.moveCenter(box.center());
    p.drawImage(at, picture);
  }
  p.restore();
}

}  // namespace render
