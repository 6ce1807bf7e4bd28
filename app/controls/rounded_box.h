#pragma once
// A box filled with one colour and rounded corners; the ground of toasts,
// panels and the loading box. Radii in design units.
#include <QColor>
#include <QPainterPath>
#include <QWidget>

// Corner radii in design units.
struct CornerRadii {
  double topLeft = 0;
  double topRight = 0;
  double bottomRight = 0;
  double bottomLeft = 0;
  static CornerRadii all(double r) { return {r, r, r, r}; }
};

// A rounded rectangle with radii in pixels.
QPainterPath roundedRectPath(const QRectF& rect, const CornerRadii& radiiPx);

class RoundedBox : public QWidget {
  Q_OBJECT

 public:
  RoundedBox(const QColor& color, double radius, QWidget* parent = nullptr);
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  double radius_;
};
