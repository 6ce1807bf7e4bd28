#pragma once
// The drop-down arrow icon, turned to point down, up, left or right.
#include <QPainter>
#include <QRectF>

enum class ArrowDirection { down, up, left, right };

void paintArrowIcon(QPainter& p, const QRectF& box, ArrowDirection dir, const QColor& color);

#include <QWidget>
#include <functional>

// A white button showing the arrow icon; used at the ends of scrolling strips.
class ArrowButton : public QWidget {
  Q_OBJECT
 public:
  ArrowButton(ArrowDirection dir, QSize size, double radius, double iconSize, std::function<void()> onTap,
              QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  ArrowDirection dir_;
  double radius_;
  double iconSize_;
  std::function<void()> onTap_;
};
