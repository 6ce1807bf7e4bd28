/*
 * Keeps a crop frame over a picture and lets the user move and resize it with the mouse. The
 * controller stores the frame as shares from 0 to 1 of the turned picture, so the same frame
 * serves both the scaled view and the full-size cut. A new source size, ratio or turn resets the
 * frame; drags only change it. The view converts between widget positions and shares through
 * pictureRect, for drawing and for the mouse alike.
 */
#include "app/pages/edit/elements/image/crop_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// The smallest frame side, as a share of the picture's side.
constexpr double kCropMinSide = 0.05;

QImage cropTurned(const QImage& image, int turns) {
  if (turns == 0 || image.isNull()) return image;
  return image.transformed(QTransform().rotate(90.0 * turns));
}

}  // namespace

void CropController::setSourceSize(const QSize& size) {
  source_ = size;
  resetFrame();
}

QSize CropController::shownSize() const { return turns_ % 2 ? source_.transposed() : source_; }

// Zero, negative and non-finite values count as no ratio, so the divisions by it further on stay
// valid.
void CropController::setRatio(std::optional<double> ratio) {
  ratio_ = ratio && *ratio > 0 && std::isfinite(*ratio) ? ratio : std::nullopt;
  resetFrame();
}

// Centres the largest frame of the wanted ratio within 80% of each side. For 4000 x 3000 and ratio
// 1, w = 3200 and h = 2400 are too wide, so w becomes 2400 and the frame is (0.2, 0.1, 0.6, 0.8).
void CropController::resetFrame() {
  frame_ = QRectF(0.1, 0.1, 0.8, 0.8);
  const QSize s = shownSize();
  if (!ratio_ || s.isEmpty()) return;
  double w = 0.8 * s.width(), h = 0.8 * s.height();
  if (w / h > *ratio_)
    w = h * *ratio_;
  else
    h = w / *ratio_;
  frame_ = QRectF(0.5 - w / s.width() / 2, 0.5 - h / s.height() / 2, w / s.width(), h / s.height());
}

void CropController::setFrame(const QRectF& r) { frame_ = r.normalized().intersected(QRectF(0, 0, 1, 1)); }

void CropController::moveFrame(const QPointF& delta) {
  QRectF r = frame_.translated(delta);
  // Stops at the edge without shrinking: a frame 0.6 wide pushed to left 0.7 lands at 0.4. The
  // frame may be at most 1 wide and high for these bounds to hold.
  r.moveLeft(std::clamp(r.left(), 0.0, 1.0 - r.width()));
  r.moveTop(std::clamp(r.top(), 0.0, 1.0 - r.height()));
  frame_ = r;
}

// Corners count clockwise from 0 at the top left, as in cornerAt; the opposite corner stays fixed.
void CropController::dragCorner(int corner, const QPointF& to) {
  const QPointF fixed = corner == 0   ? frame_.bottomRight()
                        : corner == 1 ? frame_.bottomLeft()
                        : corner == 2 ? frame_.topLeft()
                                      : frame_.topRight();
  const double sx = corner == 1 || corner == 2 ? 1 : -1;
  const double sy = corner == 2 || corner == 3 ? 1 : -1;
  // Sides reachable from the fixed corner towards the dragged one.
  const double roomX = sx > 0 ? 1 - fixed.x() : fixed.x();
  const double roomY = sy > 0 ? 1 - fixed.y() : fixed.y();
  // Dragging past the fixed corner makes the distance negative, and the clamp then holds the
  // minimum instead of flipping the frame.
  double w = std::clamp(sx * (to.x() - fixed.x()), kCropMinSide, roomX);
  double h = std::clamp(sy * (to.y() - fixed.y()), kCropMinSide, roomY);
  const QSize s = shownSize();
  if (ratio_ && !s.isEmpty()) {
    // Pixels keep the proportion; the side that allows less decides.
    const double aspect = *ratio_ * s.height() / s.width();  // normalised w / h
    // On a 4000 x 3000 picture ratio 1 gives aspect 0.75, so a drag to w = 0.6 and h = 0.9 is cut
    // to h = 0.8.
    h = std::min(h, w / aspect);
    h = std::min(h, roomX / aspect);
    w = h * aspect;
  }
  const QPointF moved(fixed.x() + sx * w, fixed.y() + sy * h);
  frame_ = QRectF(fixed, moved).normalized();
}

void CropController::rotateRight() { setTurns(turns_ + 1); }
void CropController::rotateLeft() { setTurns(turns_ + 3); }

void CropController::setTurns(int turns) {
  // In C++ -1 % 4 is -1; adding 4 and taking the remainder again gives 3, so turns_ stays within 0
  // to 3.
  turns_ = ((turns % 4) + 4) % 4;
  resetFrame();
}

QImage CropController::cut(const QImage& source) const {
  if (source.isNull()) return {};
  const QImage turned = cropTurned(source, turns_);
  // toAlignedRect rounds outwards, so partly covered pixels are kept: from 10.1 to 90.9 it takes
  // pixels 10 to 90. The intersection drops what rounding pushed past the edge.
  const QRect pixels = QRectF(frame_.x() * turned.width(), frame_.y() * turned.height(),
                              frame_.width() * turned.width(), frame_.height() * turned.height())
                           .toAlignedRect()
                           .intersected(turned.rect());
  return pixels.isEmpty() ? QImage() : turned.copy(pixels);
}

CropImageView::CropImageView(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void CropImageView::setPicture(const QString& path) {
  picture_ = QImage(path);
  // No turn count is ever -1, so the next paint must rebuild the turned copy.
  shownTurns_ = -1;
  controller_.setSourceSize(picture_.size());
  update();
}

QRectF CropImageView::pictureRect() const {
  const QSize s = controller_.shownSize();
  if (s.isEmpty()) return {};
  const QRectF area = QRectF(rect()).adjusted(24, 24, -24, -24);
  const QSizeF fitted = QSizeF(s).scaled(area.size(), Qt::KeepAspectRatio);
  QRectF r(QPointF(), fitted);
  r.moveCenter(area.center());
  return r;
}

QPointF CropImageView::cornerAt(int corner) const {
  const QRectF p = pictureRect();
  const QRectF f = controller_.frame();
  const QRectF r(p.x() + f.x() * p.width(), p.y() + f.y() * p.height(), f.width() * p.width(), f.height() * p.height());
  return corner == 0 ? r.topLeft() : corner == 1 ? r.topRight() : corner == 2 ? r.bottomRight() : r.bottomLeft();
}

QPointF CropImageView::toNormalised(const QPointF& w) const {
  const QRectF p = pictureRect();
  if (p.isEmpty()) return {};
  return {(w.x() - p.x()) / p.width(), (w.y() - p.y()) / p.height()};
}

void CropImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x2B, 0x2D, 0x33));
  if (picture_.isNull()) return;
  if (shownTurns_ != controller_.turns()) {
    shownTurns_ = controller_.turns();
    shown_ = cropTurned(picture_, shownTurns_);
  }
  const QRectF p = pictureRect();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(p, shown_);
  const QRectF frame(cornerAt(0), cornerAt(2));
  // The path fills by the odd-even rule: the frame lies inside both rectangles and so stays
  // undimmed.
  QPainterPath dim;
  dim.addRect(p);
  dim.addRect(frame);
  painter.fillPath(dim, QColor(0, 0, 0, 140));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 255, 255, 110), 1));
  for (int i = 1; i < 3; ++i) {
    const double x = frame.left() + frame.width() * i / 3, y = frame.top() + frame.height() * i / 3;
    painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
  }
  painter.setPen(QPen(Qt::white, 2));
  painter.drawRect(frame);
  // L-shaped handles at the corners.
  painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::SquareCap));
  const double arm = std::min({18.0, frame.width() / 3, frame.height() / 3});
  for (int c = 0; c < 4; ++c) {
    const QPointF at = cornerAt(c);
    const double dx = c == 0 || c == 3 ? arm : -arm, dy = c < 2 ? arm : -arm;
    painter.drawLine(at, at + QPointF(dx, 0));
    painter.drawLine(at, at + QPointF(0, dy));
  }
}

void CropImageView::mousePressEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  dragCorner_ = -1;
  dragFrame_ = false;
  // Corners are tested before the inside of the frame, and where two are in reach the higher
  // number wins.
  for (int c = 0; c < 4; ++c)
    if (QLineF(at, cornerAt(c)).length() <= 16) dragCorner_ = c;
  if (dragCorner_ < 0 && QRectF(cornerAt(0), cornerAt(2)).contains(at)) dragFrame_ = true;
  last_ = at;
}

void CropImageView::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) return;
  const QPointF at = e->position();
  if (dragCorner_ >= 0)
    controller_.dragCorner(dragCorner_, toNormalised(at));
  else if (dragFrame_)
    controller_.moveFrame(toNormalised(at) - toNormalised(last_));
  // Each move counts from the previous event, so after a push against the edge the frame follows
  // as soon as the pointer turns back.
  last_ = at;
  update();
}

void CropImageView::mouseReleaseEvent(QMouseEvent*) {
  dragCorner_ = -1;
  dragFrame_ = false;
}
