/*
 * Shows a picture clipped to a round outline with a border. The constructor picks the source from
 * the path and reads local pictures at once, while a network picture arrives later through a
 * callback. Both ways end in setPicture, which swaps in the placeholder for a null image, asks for
 * a repaint and emits pictureChanged.
 */
#include "app/controls/circular_image_widget.h"

#include "app/controls/control_bases.h"
#include "app/controls/network_image.h"
#include "app/controls/placeholders.h"
#include "app/core/app_colors.h"
#include "app/core/env.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// The order of the tests matters: a path with "http" anywhere in it counts as network even when
// isFileImage is set.
CircularImageWidget::Source CircularImageWidget::sourceFor(const QString& path, bool isFileImage) {
  if (path.isEmpty()) return Source::defaultPicture;
  if (path.contains(QLatin1String("http"))) return Source::network;
  return isFileImage ? Source::file : Source::asset;
}

CircularImageWidget::CircularImageWidget(const QString& path, CircularImageOptions options, QWidget* parent)
    : QWidget(parent), o_(std::move(options)), source_(sourceFor(path, o_.isFileImage)) {
  setFixedSize(int(o_.width.value_or(uiRatio(150))), int(o_.height.value_or(uiRatio(150))));
  if (o_.onTap) setCursor(Qt::PointingHandCursor);
  switch (source_) {
    case Source::defaultPicture:
      setPicture(platform::readPictureFile(kIsVellumo ? QStringLiteral(":/assets/images/default_user.png")
                                                      : QStringLiteral(":/assets/zantro/images/default_user.png")));
      break;
    case Source::network:
      // Set before load is called, so that the callback clears it even if it should run at once.
      // Until then only the border is painted.
      loading_ = true;
      NetworkImageCache::instance().load(path, this, [this](const QImage& img) {
        loading_ = false;
        setPicture(img);
      });
      break;
    case Source::file: setPicture(platform::readPictureFile(path)); break;
    case Source::asset:
      setPicture(platform::readPictureFile(path.startsWith(QLatin1String(":/")) ? path : QStringLiteral(":/") + path));
      break;
  }
}

// For local sources this runs inside the constructor, before anyone can connect to pictureChanged,
// so callers should read the state after construction as well.
void CircularImageWidget::setPicture(const QImage& img) {
  placeholder_ = img.isNull();
  picture_ = placeholder_ ? platform::readPictureFile(nullImagePath()) : img;
  update();
  Q_EMIT pictureChanged();
}

void CircularImageWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  // Half the width serves as both radii, so a square box gives a circle, and one of 150 by 200
  // gives straight sides between two half circles.
  const double radius = box.width() / 2;
  QPainterPath clip;
  clip.addRoundedRect(box, radius, radius);
  p.setClipPath(clip);
  if (!loading_ && !picture_.isNull()) {
    const QSizeF s = picture_.size();
    QRectF target;
    if (placeholder_) {
      // The placeholder as wide as the box, centred.
      const double h = box.width() * s.height() / s.width();
      // A placeholder of 300 by 200 in a box of 150 is drawn 150 by 100, starting 25 down.
      target = QRectF(0, (box.height() - h) / 2, box.width(), h);
    } else {
      // Cover the box.
      const double k = std::max(box.width() / s.width(), box.height() / s.height());
      // The larger ratio is used so that no gap is left: 300 by 200 in a box of 150 scales by 0.75
      // to 225 by 150, and the clip cuts 37.5 from each side.
      const QSizeF t = s * k;
      target = QRectF(QPointF((box.width() - t.width()) / 2, (box.height() - t.height()) / 2), t);
    }
    p.drawImage(target, isEnabled() ? picture_ : picture_.convertToFormat(QImage::Format_Grayscale8));
  }
  // The border is drawn unclipped, inset by half its width so that it stays within the widget.
  p.setClipping(false);
  const double bw = uiRatio(1.5);
  p.setPen(QPen(kBoardColor, bw));
  p.setBrush(Qt::NoBrush);
  const QRectF in = box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.drawRoundedRect(in, in.width() / 2, in.width() / 2);
}

void CircularImageWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (isTapRelease(this, e) && o_.onTap) o_.onTap();
}

CircularImageWidget* circularImageWidget(const QString& path, CircularImageOptions options, QWidget* parent) {
  return new CircularImageWidget(path, std::move(options), parent);
}
