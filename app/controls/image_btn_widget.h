#pragma once
// An icon button without caption: a box with the icon centred, a hover
// highlight and a localised tooltip.
#include "app/controls/control_bases.h"

#include <functional>

class TooltipLocalize;

class ImageBtnWidget : public HoverWidget {
  Q_OBJECT
 public:
  // Sizes in design units.
  ImageBtnWidget(const QString& image, const QString& tooltipKey, std::function<void()> onTap, double boxSize = 50,
                 double iconSize = 45, QWidget* parent = nullptr);
  QString tooltipText() const;
  const QString& tooltipKey() const { return key_; }
  // The icon's resource path, as given.
  const QString& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  TooltipLocalize* tooltip_ = nullptr;
  QString image_, key_;
  std::function<void()> onTap_;
  double iconSize_;
};
