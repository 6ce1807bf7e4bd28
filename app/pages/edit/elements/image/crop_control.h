#pragma once
// Our crop control: the picture turned by quarter turns, a frame over it in
// normalised coordinates of the turned picture (0..1 each side) kept to a
// proportion when one is set, four corner handles, the surround dimmed, and
// the cut of the framed part.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QWidget>
#include <optional>

class CropController {
 public:
  // The picture's own size (before turns).
  void setSourceSize(const QSize& size);
  [[nodiscard]] QSize sourceSize() const { return source_; }
  // The turned picture's size.
  [[nodiscard]] QSize shownSize() const;

  // Width / height of the frame in pixels; none: free. Resets the frame.
  void setRatio(std::optional<double> ratio);
  [[nodiscard]] std::optional<double> ratio() const { return ratio_; }
  // The frame from 0.1 to 0.9 of each side, narrowed to the proportion
  // about its centre.
  void resetFrame();
  [[nodiscard]] QRectF frame() const { return frame_; }
  // Any frame inside the picture (clamped); the proportion is not forced.
  void setFrame(const QRectF& normalised);
  // Moves the frame by a normalised offset, kept inside the picture.
  void moveFrame(const QPointF& delta);
  // Moves one corner (0 top-left, 1 top-right, 2 bottom-right, 3
  // bottom-left) to a normalised point; the opposite corner stays and the
  // proportion holds.
  void dragCorner(int corner, const QPointF& to);

  // Quarter turns clockwise, 0..3; a turn resets the frame.
  [[nodiscard]] int turns() const { return turns_; }
  void rotateRight();
  void rotateLeft();
  void setTurns(int turns);

  // The framed part of the picture, turned as shown; null for a null source.
  [[nodiscard]] QImage cut(const QImage& source) const;

 private:
  QSize source_;
  std::optional<double> ratio_;
  QRectF frame_{0.1, 0.1, 0.8, 0.8};
  int turns_ = 0;
};

// The picture with its frame; drags move the frame or a corner.
class CropImageView : public QWidget {
  Q_OBJECT
 public:
  explicit CropImageView(QWidget* parent = nullptr);
  // Loads the file; a file that does not decode leaves no picture.
  void setPicture(const QString& path);
  [[nodiscard]] const QImage& picture() const { return picture_; }
  CropController& controller() { return controller_; }
  // Where the turned picture lies in the widget.
  [[nodiscard]] QRectF pictureRect() const;
  // A corner handle's centre in the widget.
  [[nodiscard]] QPointF cornerAt(int corner) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  [[nodiscard]] QPointF toNormalised(const QPointF& widgetPoint) const;
  QImage picture_;
  QImage shown_;  // picture_ turned
  int shownTurns_ = -1;
  CropController controller_;
  int dragCorner_ = -1;
  bool dragFrame_ = false;
  QPointF last_;
};
