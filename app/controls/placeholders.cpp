/*
 * Builds the small widgets shown in place of content: a spinning ring or a picture above a grey
 * centred caption, and a bare picture label. Each box has a fixed size and a column with a stretch
 * at both ends, which keeps its contents in the vertical middle.
 */
#include "app/controls/placeholders.h"

#include "app/controls/progress_ring.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QBoxLayout>
#include <QLabel>

namespace {
TextLocalize* placeholderCaption(const QString& key, double units, const QColor& color) {
  TextLocalizeArgs a;
  a.color = color;
  a.fontSize = units;
  a.textAlign = Qt::AlignCenter;
  return new TextLocalize(key, a);
}

}  // namespace

QWidget* loadingBoxWidget(const QString& title, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setFixedSize(int(uiRatio(200)), int(uiRatio(150)));
  auto* col = new QVBoxLayout(box);
  col->setSpacing(int(uiRatio(20)));
  col->addStretch(1);
  col->addWidget(new ProgressRing(kThemeColor), 0, Qt::AlignHCenter);
  col->addWidget(placeholderCaption(title, 16, kGrayTextColor), 0, Qt::AlignHCenter);
  col->addStretch(1);
  return box;
}

QWidget* nullBoxWidget(const NullBoxOptions& o, QWidget* parent) {
  auto* box = new QWidget(parent);
  // A given width is taken as pixels, unscaled; only the default of 200 goes through uiRatio.
  box->setFixedSize(int(o.width.value_or(uiRatio(200))), int(uiRatio(200)));
  auto* col = new QVBoxLayout(box);
  col->addStretch(1);
  auto* pic = new QLabel(box);
  const int side = int(uiRatio(100));
  pic->setFixedSize(side, side);
  const QString path = o.imageName.isEmpty() ? QStringLiteral(":/assets/images/null_box.png") : o.imageName;
  // The picture is fitted inside the square, not stretched: with a side of 100, a 200 by 100
  // picture becomes 100 by 50.
  pic->setPixmap(
      platform::readPictureFilePixmap(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  col->addWidget(pic, 0, Qt::AlignHCenter);
  col->addWidget(placeholderCaption(o.title, 16, kGrayTextColor), 0, Qt::AlignHCenter);
  col->addStretch(1);
  return box;
}

QString nullImagePath() { return QStringLiteral(":/assets/images/null_image.png"); }

QWidget* nullImageWidget(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setPixmap(platform::readPictureFilePixmap(nullImagePath()));
  // The size is read back from the label, so the pixmap has to be set first.
  l->setFixedSize(l->pixmap().size());
  return l;
}

QList<QWidget*> testCenterLine() { return {}; }
