#pragma once
// The drop-down arrow icon, turned to point down, up, left or right.
#include <QPainter>
#include <QRectF>
#include <QWidget>
#include <functional>

enum class ArrowDirection { down, up, left, right };

void paintArrowIcon(QPainter& p, const QRectF& box, ArrowDirection dir, const QColor& color);

// The grey forward arrow at the end of a row that opens something further,
// 20 units; it turns round in right-to-left languages.
QWidget* forwardArrow(QWidget* parent = nullptr);

class AppButton;

// The arrow icon as a view of its own size (pixels).
class ArrowIcon : public QWidget {
  Q_OBJECT
 public:
  ArrowIcon(ArrowDirection dir, double side, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ArrowDirection dir_;
};

// A white shared button holding the arrow icon, for the ends of scrolling
// strips. Sizes in design units.
AppButton* arrowAppButton(ArrowDirection dir, double width, double height, double radius, double iconSize,
                          std::function<void()> onTap, QWidget* parent = nullptr);
