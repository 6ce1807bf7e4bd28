#include "app/render/label_renderer.h"

#include "app/core/app_colors.h"
#include "platform/pdf/image_pdf.h"

#include <QBuffer>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace render {

namespace {

bool hasAlignLine(const LabelScene& scene, qint64 tag) {
  for (const AlignLine& l : scene.overlay.alignLines)
    if (l.tag == tag) return true;
  return false;
}

QRectF printableOnCanvas(const LabelScene& scene) {
  QRectF p = scene.printableRect;
  // The printable area is centred in the label.
  QRectF r(QPointF(), p.size());
  r.moveCenter(scene.labelRect.center());
  return r;
}

void strokeInside(QPainter& p, const QRectF& r, const QColor& color, double width, double radius = 0) {
  if (width <= 0 || r.isEmpty()) return;
  QPen pen(color);
  pen.setWidthF(width);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF inner = r.adjusted(width / 2, width / 2, -width / 2, -width / 2);
  if (radius > 0)
    p.drawRoundedRect(inner, radius, radius);
  else
    p.drawRect(inner);
}

// The paper's own picture fills the label, turned by the template's rotation.
void paintPaper(QPainter& p, const LabelScene& scene) {
  const QRectF label = scene.labelRect;
  const qint64 r = scene.rotation;
  const int quarters = r == 90 ? 1 : r == 180 ? 2 : r == 270 ? 3 : 0;
  p.save();
  p.translate(label.center());
  p.rotate(90.0 * quarters);
  const QSizeF s = quarters % 2 ? label.size().transposed() : label.size();
  p.drawImage(QRectF(QPointF(-s.width() / 2, -s.height() / 2), s), scene.paperPicture);
  p.restore();
}

void paintLabelBackground(QPainter& p, const LabelScene& scene, RenderMode mode) {
  const QRectF label = scene.labelRect;
  const double radius = scene.labelRadius;
  if (!scene.hasBackgroundText) {
    if (!scene.paperPicture.isNull()) {
      paintPaper(p, scene);
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(kWhiteColor);
      p.drawRoundedRect(label, radius, radius);
    }
  }
  if (mode != RenderMode::edit) return;
  const EditOverlay& o = scene.overlay;
  if (hasAlignLine(scene, o.labelTag)) strokeInside(p, label, kSnapOutlineColor, o.uiUnit * 3 / o.zoom);
  if (!o.saving && !scene.printableRect.isEmpty())
    strokeInside(p, printableOnCanvas(scene), kPrintableOutlineColor, o.uiUnit * 1 / o.zoom, radius);
}

void paintBackgroundPicture(QPainter& p, const LabelScene& scene) {
  if (!scene.hasBackgroundText || scene.backgroundPicture.isNull()) return;
  const QRectF box = scene.labelRect;
  p.save();
  p.setClipRect(box, Qt::IntersectClip);
  if (scene.backgroundStretched) {
    p.drawImage(box, scene.backgroundPicture);
  } else {
    QSizeF s = QSizeF(scene.backgroundPicture.size()).scaled(box.size(), Qt::KeepAspectRatio);
    QRectF r(QPointF(), s);
    r.moveCenter(box.center());
    p.drawImage(r, scene.backgroundPicture);
  }
  p.restore();
}

void paintGrid(QPainter& p, const LabelScene& scene) {
  const QRectF area = scene.labelRect.adjusted(-5, -5, 5, 5);
  p.save();
  p.setClipRect(area, Qt::IntersectClip);
  QPen pen(kGridDotColor);
  pen.setWidthF(0.4);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  const QList<QPointF> dots = LabelRenderer::gridDots(scene.labelRect);
  p.drawPoints(dots.constData(), static_cast<int>(dots.size()));
  p.restore();
}

void paintBand(QPainter& p, const LabelScene& scene) {
  if (!scene.overlay.band) return;
  QPen pen(kThemeColor);
  pen.setWidthF(1 / scene.overlay.zoom);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(*scene.overlay.band);
}

// Dashes of an align line, only those crossing the clip; their phase is
// that of a line dashed from its far start.
void paintDashed(QPainter& p, const QLineF& line, double dash, const QRectF& clip) {
  const bool vertical = line.x1() == line.x2();
  const double from = vertical ? std::min(line.y1(), line.y2()) : std::min(line.x1(), line.x2());
  const double to = vertical ? std::max(line.y1(), line.y2()) : std::max(line.x1(), line.x2());
  const double lo = std::max(from, vertical ? clip.top() : clip.left());
  const double hi = std::min(to, vertical ? clip.bottom() : clip.right());
  if (lo >= hi || dash <= 0) return;
  const double step = 2 * dash;
  double s = from + std::floor((lo - from) / step) * step;
  QVector<QLineF> dashes;
  for (; s < hi; s += step) {
    const double e = std::min(s + dash, to);
    dashes << (vertical ? QLineF(line.x1(), s, line.x1(), e) : QLineF(s, line.y1(), e, line.y1()));
  }
  p.drawLines(dashes);
}

void paintAlignLines(QPainter& p, const LabelScene& scene, const QRectF& region) {
  const EditOverlay& o = scene.overlay;
  if (o.alignLines.isEmpty()) return;
  const QRectF canvas(0, 0, scene.canvasSide, scene.canvasSide);
  const QRectF clip = canvas.intersected(region);
  p.save();
  p.setClipRect(canvas, Qt::IntersectClip);
  QPen pen(kAlignLineColor);
  pen.setWidthF(o.uiUnit * 1.5 / o.zoom);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  const double dash = o.uiUnit * 5 / o.zoom;
  for (const AlignLine& l : o.alignLines) {
    if (l.vLine) paintDashed(p, *l.vLine, dash, clip);
    if (l.hLine) paintDashed(p, *l.hLine, dash, clip);
  }
  p.restore();
}

void paintLockBadge(QPainter& p, const QRectF& badge) {
  p.fillRect(badge, kBoardLockColor);
  const double s = badge.width();
  QPen pen(Qt::white);
  pen.setWidthF(s * 0.08);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF body(badge.left() + s * 0.25, badge.top() + s * 0.45, s * 0.5, s * 0.35);
  p.drawRoundedRect(body, s * 0.05, s * 0.05);
  QPainterPath shackle;
  shackle.moveTo(badge.left() + s * 0.35, body.top());
  shackle.lineTo(badge.left() + s * 0.35, badge.top() + s * 0.32);
  shackle.arcTo(QRectF(badge.left() + s * 0.35, badge.top() + s * 0.2, s * 0.3, s * 0.24), 180, -180);
  shackle.lineTo(badge.left() + s * 0.65, body.top());
  p.drawPath(shackle);
}

void paintEditOverlays(QPainter& p, const LabelScene& scene, const SceneElement& el, const KindEntry& entry) {
  const EditOverlay& o = scene.overlay;
  const QRectF box = el.geometry.getRect();
  const bool isArc = el.facts.textTextDir == 2;
  const QRectF frame = frameBox(box, o.zoom, o.pointSize, isArc, el.circularRect, el.geometry.rotation);
  if (hasAlignLine(scene, el.tag)) {
    QRectF outline(0, 0, el.geometry.width * 1.01, el.geometry.height * 1.01);
    outline.moveCenter(frame.center());
    strokeInside(p, outline, kSnapOutlineColor, 3 / o.zoom);
  }
  if (!scene.isSelected(el.tag)) return;
  const double border = o.uiUnit * 3 / o.zoom;
  const QRectF sel = selectionFrameRect(box, frame, border, isArc, el.circularRect, el.geometry.rotation);
  if (!el.facts.doubleInput) strokeInside(p, sel, el.geometry.isLock ? kBoardLockColor : kBoardNormalColor, border);
  if (el.geometry.isLock) {
    paintLockBadge(p, lockBadgeRect(frame, o.zoom, o.pointSize));
    return;
  }
  const HandleSet set = entry.handles(el.facts, el.geometry.rotation, el.geometry.isFreeDrag);
  QPen pen(kBoardNormalColor);
  pen.setWidthF(1 / o.zoom);
  p.setPen(pen);
  p.setBrush(Qt::white);
  for (Handle h : set.handles()) p.drawEllipse(handleDotRect(h, frame, o.zoom, o.pointSize));
}

}  // namespace

QList<QPointF> LabelRenderer::gridDots(const QRectF& labelRect) {
  QList<QPointF> dots;
  const double w = labelRect.width() + 10, h = labelRect.height() + 10;
  for (double y = 5; y <= h; y += 8)
    for (double x = 5; x <= w; x += 8) dots << QPointF(labelRect.left() - 5 + x, labelRect.top() - 5 + y);
  return dots;
}

QSizeF LabelRenderer::outputSize(const LabelScene& scene, RenderMode mode) {
  if (mode == RenderMode::edit) return {scene.canvasSide, scene.canvasSide};
  return scene.labelRect.size();
}

namespace {

// The element's unturned box centred on the origin, under a painter
// translated to the box centre and turned by the element's rotation.
PaintContext rendererElementContext(const LabelScene& scene, const SceneElement& el, RenderMode mode) {
  const QRectF box = el.geometry.getRect();
  const QSizeF unturned = isQuarterTurned(el.geometry.rotation) ? box.size().transposed() : box.size();
  PaintContext ctx;
  ctx.mode = mode;
  ctx.zoom = mode == RenderMode::edit ? scene.overlay.zoom : 1;
  ctx.contentRect = QRectF(QPointF(-unturned.width() / 2, -unturned.height() / 2), unturned);
  ctx.selected = scene.isSelected(el.tag);
  ctx.pictureFolder = scene.pictureFolder;
  ctx.halfInch = scene.halfInch;
  if (scene.printerDots.perUnit > 0) {
    const double k = scene.printerDots.perUnit;
    const QPointF o = scene.printerDots.origin;
    const QTransform toCanvas = LabelRenderer::elementTransform(el);
    ctx.toDots = toCanvas * QTransform(k, 0, 0, k, -o.x() * k, -o.y() * k);
  }
  return ctx;
}

}  // namespace

QTransform LabelRenderer::elementTransform(const SceneElement& el) {
  QTransform t;
  t.translate(el.geometry.getRect().center().x(), el.geometry.getRect().center().y());
  t.rotate(el.geometry.rotation);
  return t;
}

QRectF LabelRenderer::elementPaintBounds(const LabelScene& scene, const SceneElement& element) {
  const EditOverlay& o = scene.overlay;
  const QRectF box = element.geometry.getRect();
  QRectF frame = frameBox(box, o.zoom, o.pointSize, element.facts.textTextDir == 2, element.circularRect,
                          element.geometry.rotation);
  // A turned element's content may reach past its box's corners.
  const double d = std::hypot(box.width(), box.height());
  QRectF content(0, 0, d, d);
  content.moveCenter(box.center());
  // Content that overflows its box (a code of whole-dot modules wider than
  // its frame, say) is repainted where it reaches.
  const PaintContext ctx = rendererElementContext(scene, element, RenderMode::edit);
  if (const std::optional<QRectF> painted = kindEntry(element.type).painter->paintedArea(element, ctx))
    content = content.united(elementTransform(element).mapRect(*painted));
  const double margin = (o.uiUnit * 3 + 2) / o.zoom + 1;  // borders and antialiasing
  return frame.united(content)
      .united(lockBadgeRect(frame, o.zoom, o.pointSize))
      .adjusted(-margin, -margin, margin, margin);
}

void LabelRenderer::paintElement(QPainter& p, const LabelScene& scene, const SceneElement& el, RenderMode mode) {
  const KindEntry& entry = kindEntry(el.type);
  const PaintContext ctx = rendererElementContext(scene, el, mode);
  p.save();
  p.setTransform(elementTransform(el), true);
  entry.painter->paint(p, el, ctx);
  p.restore();
  if (mode == RenderMode::edit && entry.takesMouse) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintEditOverlays(p, scene, el, entry);
    p.restore();
  }
}

namespace {

// How a preview or a print page is cut to the label: along its rounded
// outline, or by the caller's own clip (the corners cut afterwards).
enum class LabelCut { rounded, byCaller };

// The label's (or its printable area's) rectangle on the canvas.
QRectF cutArea(const LabelScene& scene) {
  return scene.printableRect.isEmpty() ? scene.labelRect : printableOnCanvas(scene);
}

// `onlyOver`, when not empty, names the image pixels (under the painter's
// transform) that are drawn: elements that do not reach them are left out.
void paintScene(QPainter& p, const LabelScene& scene, RenderMode mode, const QRectF& source, LabelCut cut,
                const QRegion& onlyOver = {}) {
  p.save();
  p.setClipRect(source, Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const bool edit = mode == RenderMode::edit;

  if (mode != RenderMode::print) {
    p.save();
    paintLabelBackground(p, scene, mode);
    p.restore();
  }

  p.save();
  if (!edit) {
    // Previews and print pages are cut to the printable area; a label whose
    // printer is unknown prints whole rather than blank.
    if (cut == LabelCut::rounded) {
      const QRectF area = cutArea(scene);
      QPainterPath clip;
      clip.addRoundedRect(area, scene.labelRadius, scene.labelRadius);
      p.setClipPath(clip, Qt::IntersectClip);
    }
  }
  paintBackgroundPicture(p, scene);
  for (const SceneElement& el : scene.elements) {
    if (edit && !LabelRenderer::elementPaintBounds(scene, el).intersects(source)) continue;
    if (!onlyOver.isEmpty() &&
        !onlyOver.intersects(p.transform().mapRect(LabelRenderer::elementPaintBounds(scene, el)).toAlignedRect()))
      continue;
    LabelRenderer::paintElement(p, scene, el, mode);
  }
  p.restore();

  if (edit) {
    if (scene.overlay.grid) paintGrid(p, scene);
    paintBand(p, scene);
    paintAlignLines(p, scene, source);
  }
  p.restore();
}

// A rounded clip sends every fill of a page through coverage spans. A print
// capture is cut along the whole pixels its label's rectangle touches
// instead, which draws several times faster; only pixels that the rounded
// cut covers in part can then differ: those of the four corner squares and,
// where the rectangle ends between pixels, its edge rows and columns. These
// are put right afterwards: left alone where nothing was drawn in them (the
// rounded cut only takes paint away), otherwise cleared and drawn again
// under the rounded cut, in one second pass. Pages only: they start clear
// and have no background of their own.
bool cutsSquareFirst(RenderMode mode, const QTransform& toImage) {
  return mode == RenderMode::print && toImage.type() <= QTransform::TxScale;
}

// Where a square cut falls on the image: the pixels the label's rectangle
// touches at all, and the seams where the rounded cut may differ from it.
struct SquareCut {
  QRect touched;
  QList<QRect> seams;
};

SquareCut squareCut(const LabelScene& scene, const QTransform& toImage) {
  const QRectF area = cutArea(scene);
  const QRectF d = toImage.mapRect(area);
  constexpr double noise = 1e-6;  // a hair off a whole pixel is that pixel
  // Touched: rounded outwards; covered whole: rounded inwards.
  const int tl = int(std::floor(d.left() + noise)), tt = int(std::floor(d.top() + noise));
  const int tr = int(std::ceil(d.right() - noise)), tb = int(std::ceil(d.bottom() - noise));
  const int cl = int(std::ceil(d.left() - noise)), ct = int(std::ceil(d.top() - noise));
  const int cr = int(std::floor(d.right() + noise)), cb = int(std::floor(d.bottom() + noise));
  SquareCut cut;
  cut.touched = QRect(tl, tt, std::max(0, tr - tl), std::max(0, tb - tt));
  const int w = cut.touched.width(), h = cut.touched.height();
  if (cl > tl) cut.seams << QRect(tl, tt, cl - tl, h);
  if (cr < tr) cut.seams << QRect(cr, tt, tr - cr, h);
  if (ct > tt) cut.seams << QRect(tl, tt, w, ct - tt);
  if (cb < tb) cut.seams << QRect(tl, cb, w, tb - cb);
  if (scene.labelRadius > 0) {
    const double rx = std::min(scene.labelRadius, area.width() / 2);
    const double ry = std::min(scene.labelRadius, area.height() / 2);
    for (const QRectF& corner :
         {QRectF(area.left(), area.top(), rx, ry), QRectF(area.right() - rx, area.top(), rx, ry),
          QRectF(area.left(), area.bottom() - ry, rx, ry), QRectF(area.right() - rx, area.bottom() - ry, rx, ry)})
      cut.seams << (toImage.mapRect(corner).toAlignedRect() & cut.touched);
  }
  return cut;
}

bool clearIn(const QImage& image, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = r.left(); x <= r.right(); ++x)
      if (qAlpha(row[x]) != 0) return false;
  }
  return true;
}

// Every seam with paint in it is cleared, then all of them are drawn again
// in one pass under the rounded cut, with only the elements that reach them.
void mendSeams(QImage& image, const LabelScene& scene, RenderMode mode, const QRectF& source, const QTransform& toImage,
               const QList<QRect>& seams) {
  QRegion painted;
  for (const QRect& seam : seams) {
    const QRect pixels = seam & image.rect();
    if (!pixels.isEmpty() && !clearIn(image, pixels)) painted += pixels;
  }
  if (painted.isEmpty()) return;
  QPainter p(&image);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : painted) p.fillRect(r, Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setClipRegion(painted);
  p.setTransform(toImage);
  paintScene(p, scene, mode, source, LabelCut::rounded, painted);
}

}  // namespace

void LabelRenderer::paintRegion(QPainter& p, const LabelScene& scene, RenderMode mode, const QRectF& source) {
  paintScene(p, scene, mode, source, LabelCut::rounded);
}

void LabelRenderer::paint(QPainter& p, const LabelScene& scene, RenderMode mode) {
  paintRegion(p, scene, mode, QRectF(QPointF(), outputSize(scene, mode)));
}

QImage LabelRenderer::capture(const LabelScene& scene, RenderMode mode, const CaptureOptions& options) {
  const QRectF source = options.cropRect.value_or(QRectF(QPointF(), outputSize(scene, mode)));
  if (!(options.pixelRatio > 0) || !source.isValid()) return {};
  const double ratio = captureRatio(source.size(), options.pixelRatio);
  const QSize px = platform::pageDots(source.size(), ratio);
  if (px.isEmpty()) return {};
  QImage image(px, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(Qt::transparent);
  QTransform toImage;
  toImage.scale(ratio, ratio);
  toImage.translate(-source.x(), -source.y());
  const bool squareFirst = cutsSquareFirst(mode, toImage);
  const SquareCut square = squareFirst ? squareCut(scene, toImage) : SquareCut();
  {
    QPainter p(&image);
    if (squareFirst) p.setClipRect(square.touched);
    p.setTransform(toImage);
    paintScene(p, scene, mode, source, squareFirst ? LabelCut::byCaller : LabelCut::rounded);
  }
  if (squareFirst) mendSeams(image, scene, mode, source, toImage, square.seams);
  if (!options.cropRect) return image;
  // The cut: rounded corners of labelRadius pixels over the background.
  QImage cut(px, QImage::Format_ARGB32_Premultiplied);
  cut.fill(Qt::transparent);
  QPainter p(&cut);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath round;
  round.addRoundedRect(QRectF(QPointF(), QSizeF(px)), scene.labelRadius, scene.labelRadius);
  p.setClipPath(round);
  if (options.bgColor) p.fillRect(QRectF(QPointF(), QSizeF(px)), *options.bgColor);
  p.drawImage(0, 0, image);
  return cut;
}

double LabelRenderer::captureRatio(const QSizeF& source, double pixelRatio) {
  // A picture beyond the painter's reach or the memory's is drawn smaller.
  double ratio = pixelRatio;
  const double side = std::max(source.width(), source.height()) * ratio;
  if (side > kCaptureMaxSide) ratio *= kCaptureMaxSide / side;
  const double area = source.width() * source.height() * ratio * ratio;
  if (area > kCaptureMaxPixels) ratio *= std::sqrt(kCaptureMaxPixels / area);
  return ratio;
}

QByteArray LabelRenderer::toPng(const QImage& image) {
  QByteArray bytes;
  if (image.isNull()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace render
