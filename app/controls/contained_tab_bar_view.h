#pragma once
// A tab strip over the pages it selects, in one box. A strip wider than its
// area gets arrow buttons at both ends that move it sideways in steps; the
// wheel over the strip moves it too, and it is drawn only between the arrows.
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;

enum class TabBarPosition { top, bottom, left, right };
enum class TabBarAlignment { start, center, end };

struct TabBarProperties {
  std::optional<double> width;
  std::optional<double> tabsWidth;
  double height = 40;
  std::function<QWidget*()> background;
  TabBarPosition position = TabBarPosition::top;
  TabBarAlignment alignment = TabBarAlignment::center;
  QColor indicatorColor = Qt::blue;
  QMargins indicatorPadding;
  QFont labelFont;
  QColor labelColor = Qt::black;
  // Room kept free at the area's end for controls laid over it (buttons at
  // the strip's right end): the strip and its arrows stay out of it.
  double endInset = 0;
};

// The strip offset shared by every tab bar view of the application: the
// distance from the area's left edge to the strip's. It starts at 20 and
// starts over when no view holds it any more.
class TabNextPreviousVM : public QObject {
  Q_OBJECT
 public:
  static constexpr double kInitialOffset = 20;
  double state() const { return state_; }
  void setState(double v);

 signals:
  void changed();

 private:
  double state_ = kInitialOffset;
};
std::shared_ptr<TabNextPreviousVM> tabNextPreviousVMProvider();

// Arrow paging: w is the width the strip may use (the area's less its end
// inset; 0 when absent), t the strip's width.
double tabStripPreviousOffset(double offset);
double tabStripNextOffset(double offset, double w, double t);
// The offset kept between the last arrow step and the first.
double tabStripClampedOffset(double offset, double w, double t);
bool tabStripOverflows(const TabBarProperties& p);
double tabStripRoom(const TabBarProperties& p);
// Left edge of the strip inside the area.
double tabStripLeft(const TabBarProperties& p, double areaWidth, double storedOffset);

class ContainedTabStrip;

class ContainedTabBarView : public QWidget {
  Q_OBJECT
 public:
  ContainedTabBarView(QStringList tabs, TabBarProperties props, QList<QWidget*> views,
                      std::function<void(int)> onChange = {}, QWidget* parent = nullptr);

  int index() const { return index_; }
  void select(int index);
  double stripOffset() const { return vm_->state(); }
  QWidget* tabBarArea() const { return area_; }
  QWidget* strip() const;
  // The arrow that steps back towards the strip's start, and the one that
  // steps on towards its end (the start is at the right in a right-to-left
  // language).
  QWidget* previousButton() const;
  QWidget* nextButton() const;
  QStackedWidget* pages() const { return pages_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void placeStrip();
  void scrollStrip(double by);

  TabBarProperties props_;
  std::function<void(int)> onChange_;
  std::shared_ptr<TabNextPreviousVM> vm_;
  QWidget* area_ = nullptr;
  QWidget* background_ = nullptr;
  ContainedTabStrip* strip_ = nullptr;
  QWidget* leftArrow_ = nullptr;
  QWidget* rightArrow_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  int index_ = 0;
  int wheelAccum_ = 0;
};
