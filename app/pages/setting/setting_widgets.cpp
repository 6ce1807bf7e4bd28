/*
 * Draws pictures from the Qt resources at a size given in design units, works out the brand logo's
 * height from its picture, and wraps a child widget in a box of a given size.
 */
#include "app/pages/setting/setting_widgets.h"

#include "app/controls/arrow_icon.h"
#include "app/core/env.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QPainter>

AssetPicture::AssetPicture(const QString& path, QSizeF size, QWidget* parent)
    : QWidget(parent), path_(path), image_(path.startsWith(u':') ? path : QStringLiteral(":/") + path) {
  setFixedSize(uiRatio(size).toSize());
  // Clicks pass through to the widget underneath, such as the tile that holds the picture.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AssetPicture::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(rect()), image_);
}

QString brandLogoPath() {
  return kIsVellumo ? QStringLiteral("assets/images/logo_vellumo_blue@2x.png")
                    : QStringLiteral("assets/zantro/images/logo_zantro_blue@2x.png");
}

AssetPicture* brandLogo(double width, QWidget* parent) {
  // The picture is read here just for its proportions: at width 200, a 300 by 90 picture gives
  // ratio 0.3 and height 60, an unreadable one 1/3 and about 67.
  const QImage probe = platform::readPictureFile(QStringLiteral(":/") + brandLogoPath());
  const double ratio = probe.isNull() || probe.width() == 0 ? 1.0 / 3 : double(probe.height()) / probe.width();
  return new AssetPicture(brandLogoPath(), QSizeF(width, width * ratio), parent);
}

QWidget* sizedBox(QWidget* child, QSize size) {
  auto* box = new QWidget;
  box->resize(size);
  child->setParent(box);
  child->setGeometry(QRect(QPoint(0, 0), size));
  return box;
}
