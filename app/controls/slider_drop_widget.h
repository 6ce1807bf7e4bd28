#pragma once
// One-handle value slider with the application's thumb and track.
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

// Handler index, lower value, upper value, as a range slider reports them.
using SliderDragCallback = std::function<void(int, double, double)>;

// The value at a handle position: snapped to min + k x step with exact
// decimal steps, and kept within [min, max].
double sliderValueAt(double fraction, double min, double max, double step);

struct SliderDropOptions {
  double step = 1;
  std::optional<double> width;  // default 300 units
  std::optional<QColor> activeColor;
  std::optional<QColor> inactiveColor;
};

class SliderDropWidget : public QWidget {
  Q_OBJECT
 public:
  SliderDropWidget(SliderDragCallback onDragCompleted, SliderDragCallback onDragging, double value, double max,
                   double min, SliderDropOptions options = {}, QWidget* parent = nullptr);

  double value() const { return value_; }
  void setValue(double v);
  // Centre of the handle, in widget coordinates.
  QPointF handleCentre() const;
  QRectF trackRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  double valueAtX(double x) const;

  SliderDragCallback onDragCompleted_, onDragging_;
  double value_, max_, min_;
  SliderDropOptions o_;
  QColor active_, inactive_;
  bool dragging_ = false;
  QPixmap thumb_;
};

SliderDropWidget* sliderDropWidget(SliderDragCallback onDragCompleted, SliderDragCallback onDragging,
                                   QList<double> values, double max, double min, SliderDropOptions options = {},
                                   QWidget* parent = nullptr);
