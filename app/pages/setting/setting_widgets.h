#pragma once
// Small pieces the settings screens share: a picture from the assets at a
// fixed size and the brand's logo (the rows' forward arrow is the shared
// controls' forwardArrow).
#include "app/controls/arrow_icon.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

class AssetPicture : public QWidget {
  Q_OBJECT
 public:
  // `size` in design units; the picture is drawn scaled into it.
  AssetPicture(const QString& path, QSizeF size, QWidget* parent = nullptr);
  QString path() const { return path_; }
  bool loaded() const { return !image_.isNull(); }
  QSize sizeHint() const override { return size(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString path_;
  QImage image_;
};

// The brand's logo picture path ("assets/images/logo_vellumo_blue@2x.png" or
// "assets/zantro/images/logo_zantro_blue@2x.png").
QString brandLogoPath();
// The logo `width` design units wide, its height following the picture.
AssetPicture* brandLogo(double width, QWidget* parent = nullptr);

// `child` over the whole of a box of `size` pixels. A tile places a widget
// without a size hint over the whole box it gives it, so this keeps the
// child's own alignment inside that box.
QWidget* sizedBox(QWidget* child, QSize size);
