#pragma once
// A painted scrollbar over the edge of a scrolled view: given an offset and
// a largest offset, it reports the offsets the user picks (track presses
// step 75 and repeat while held, a dragged slider follows the pointer). It
// never moves the content itself.
#include "app/core/app_timer.h"

#include <QWidget>
#include <functional>

enum class ScrollbarPosition { right, bottom, left, top };
enum class ToClickDirection { up, down };
QString enumText(ScrollbarPosition p);
QString enumText(ToClickDirection d);

struct ScrollControllerModel {
  double offset = 0;
  double maxExtent = 0;  // 0: nothing to scroll
};

// The slider's state along a track of length H, measured from the track's
// start. Timers run through AppTimer.
class ScrollSlider {
 public:
  static constexpr double kStep = 75;
  static constexpr qint64 kFirstRepeatMs = 200;
  static constexpr qint64 kRepeatMs = 50;

  explicit ScrollSlider(std::function<void(double)> scrollCallback) : callback_(std::move(scrollCallback)) {}
  ~ScrollSlider();

  // Lays the slider out for a new controller and track length.
  void layout(const ScrollControllerModel& model, double trackLength);
  // A press on the track at p (-1: released).
  void click(double p);
  void dragStart(double pointer);
  void dragUpdate(double pointer);
  void dragEnd();
  // The content scrolled by other means.
  void contentScrolled();

  [[nodiscard]] double sliderPosition() const { return sliderPosition_; }
  [[nodiscard]] double sliderLength() const { return sliderLength_; }
  [[nodiscard]] double sliderMaxScroll() const { return trackLength_ - sliderLength_ - 4; }
  [[nodiscard]] bool isFirstStep() const { return isFirstStep_; }
  [[nodiscard]] bool isDragging() const { return isDragging_; }
  [[nodiscard]] bool timerRunning() const;

 private:
  void scrollToClick(ToClickDirection d, double p);
  double clampSlider(double v) const;
  void stopTimer();

  std::function<void(double)> callback_;
  ScrollControllerModel model_;
  double trackLength_ = 0;
  double sliderPosition_ = 0;
  double sliderLength_ = 0;
  bool isDragging_ = false;
  bool isFirstStep_ = true;
  double grabOffset_ = 0;
  AppTimer::Id timer_ = 0;
};

// The bar as an overlay widget laid over its content's edge.
class AdaptiveScrollbar : public QWidget {
  Q_OBJECT
 public:
  AdaptiveScrollbar(QWidget* parent, ScrollbarPosition position, bool mirrorPosition, double width,
                    std::function<void(double)> scrollCallback, double underSpacingStart = 0);

  void setController(const ScrollControllerModel& model);
  // Places the bar along the given content rectangle (parent coordinates).
  void placeOver(const QRect& content);
  [[nodiscard]] const ScrollSlider& slider() const { return slider_; }
  [[nodiscard]] ScrollControllerModel controller() const { return model_; }
  // Track coordinate of a point of the widget, and back.
  [[nodiscard]] double trackPos(const QPointF& p) const;
  [[nodiscard]] QRectF sliderRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  [[nodiscard]] bool vertical() const;
  [[nodiscard]] bool reversed() const;
  [[nodiscard]] double trackLength() const;
  void relayout();

  ScrollbarPosition position_;
  bool mirror_;
  double thickness_;
  double underSpacing_;
  ScrollControllerModel model_;
  ScrollSlider slider_;
  bool pressOnSlider_ = false;
};
