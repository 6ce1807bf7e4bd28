/*
 * Draws the parts of a picture catalog dialog: a name chip, a picture tile with an optional
 * favourite corner, and a bottom bar with cancel and import. Chip and tile keep their selection as
 * a flag that setSelected changes and paintEvent reads. A tile's picture comes from the network or
 * a file, and both ways end in setPicture. Taps leave through the callbacks handed in at
 * construction. The bar swaps its import button for a new one whenever the enabled state changes.
 */
#include "app/pages/edit/elements/image/catalog_dialog_parts.h"

#include "app/controls/network_image.h"
#include "app/controls/placeholders.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

// ------------------------------------------------------------ chip

CatalogChip::CatalogChip(const QString& name, QWidget* parent) : QWidget(parent), name_(name) { measure(); }

void CatalogChip::measure() {
  QFont f = font();
  f.setPixelSize(int(uiRatio(18)));
  const double w = QFontMetricsF(f).horizontalAdvance(name_);
  // At least 130 units wide, more for a long name: at a ratio of 1, a name measuring 90 gives 130
  // and one measuring 160 gives 160.
  setFixedSize(int(std::max(uiRatio(130), w)), int(uiRatio(40)));
}

void CatalogChip::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void CatalogChip::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The message is looked up at each paint, so a repaint is enough to show the new language.
  if (e->type() == QEvent::LanguageChange) update();
}

void CatalogChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double border = uiRatio(2);
  // A pen is centred on its outline, so the box moves in by half the border; otherwise the outer
  // half would be cut off at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  p.setPen(QPen(selected_ ? kThemeColor : QColor(Qt::white), border));
  p.setBrush(Qt::white);
  p.drawRoundedRect(box, uiRatio(6), uiRatio(6));
  QFont f = font();
  f.setPixelSize(int(uiRatio(15)));
  p.setFont(f);
  p.setPen(selected_ ? kThemeColor : QColor(Qt::black));
  p.drawText(rect(), Qt::AlignCenter, controlsMessage(name_));
}

// ------------------------------------------------------------ tile

namespace file_local {

// The 18 x 18 favourite mark in a tile's bottom-right corner, on the board
// colour with only its top-left corner rounded.
class FavouriteCorner : public QWidget {
 public:
  // The state is fixed here and a tap does not change the mark; the callback's owner has to bring
  // a new state about.
  FavouriteCorner(bool on, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), on_(on), onTap_(std::move(onTap)) {
    setFixedSize(int(uiRatio(18)), int(uiRatio(18)));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double r = kCornerRadius();
    QPainterPath ground;
    ground.moveTo(0, height());
    ground.lineTo(0, r);
    ground.quadTo(0, 0, r, 0);
    ground.lineTo(width(), 0);
    ground.lineTo(width(), height());
    ground.closeSubpath();
    p.fillPath(ground, kBoardColor);
    // The mark: a five-pointed star, filled while the picture is a favourite.
    QPolygonF star;
    const QPointF c(width() / 2.0 + 0.5, height() / 2.0 + 0.5);
    // For a width of 18 the points reach 6.48 from the centre and the notches 2.916.
    const double outer = width() * 0.36, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
      // Ten corners, 36 degrees apart, starting straight up because y grows downwards; even ones
      // are points, odd ones notches.
      const double a = -M_PI / 2 + i * M_PI / 5;
      const double len = i % 2 == 0 ? outer : inner;
      star << c + QPointF(len * std::cos(a), len * std::sin(a));
    }
    p.setPen(QPen(on_ ? kThemeColor : QColor(0xFF8C8C8C), uiRatio(1)));
    p.setBrush(on_ ? QBrush(kThemeColor) : QBrush(Qt::white));
    p.drawPolygon(star);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release outside the corner cancels the tap. The event stays accepted and does not go on to
    // the tile, so a tap on the star is not also a tap on the picture.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  bool on_;
  std::function<void()> onTap_;
};

}  // namespace file_local

CatalogTile::CatalogTile(CatalogTileArgs args, QWidget* parent)
    : QWidget(parent),
      args_(std::move(args)),
      tap_(
          [this] {
            if (args_.onSingle) args_.onSingle();
          },
          [this] {
            if (args_.onDouble) args_.onDouble();
          },
          kCatalogTapWindowMs) {
  setCursor(Qt::PointingHandCursor);
  // The prefix covers https too; any other text is read as a file path. Until a network picture
  // arrives the tile paints just its white ground and, if selected, its border.
  if (args_.image.startsWith(QLatin1String("http"))) {
    NetworkImageCache::instance().load(args_.image, this, [this](const QImage& image) { setPicture(image); });
  } else {
    // This runs inside the constructor, so pictureArrived goes out before the creator can connect
    // to it.
    setPicture(platform::readPictureFile(args_.image));
  }
  // No value means no corner at all, while false means an unfilled star.
  if (args_.favourite) {
    favourite_ = new file_local::FavouriteCorner(
        *args_.favourite,
        [this] {
          if (args_.onFavourite) args_.onFavourite();
        },
        this);
    favourite_->setObjectName(*args_.favourite ? QStringLiteral("favouriteOn") : QStringLiteral("favouriteOff"));
  }
}

void CatalogTile::setPicture(const QImage& image) {
  // Set for a failed load as well: it says that the answer has come, while placeholder_ says that
  // it held no picture.
  loaded_ = true;
  placeholder_ = image.isNull();
  picture_ = placeholder_ ? platform::readPictureFile(nullImagePath()) : image;
  update();
  emit pictureArrived();
}

void CatalogTile::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void CatalogTile::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // No layout holds the corner, so each resize places it anew: in a tile of 100 x 100 an 18-unit
  // corner goes to (82, 82).
  if (favourite_) favourite_->move(width() - favourite_->width(), height() - favourite_->height());
}

void CatalogTile::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap_.onTapUp();
}

void CatalogTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double r = uiRatio(4);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(rect(), r, r);
  if (!picture_.isNull()) {
    const QRectF inner = QRectF(rect()).adjusted(r, r, -r, -r);
    // The picture fits inside whole and may grow: in a 92 x 92 area, 200 x 100 becomes 92 x 46,
    // and so does 46 x 23. It is then centred, leaving 23 above and below.
    QSizeF s = QSizeF(picture_.size()).scaled(inner.size(), Qt::KeepAspectRatio);
    // A placeholder keeps its natural size when it fits.
    if (placeholder_ && picture_.width() <= inner.width() && picture_.height() <= inner.height()) s = picture_.size();
    const QRectF target(inner.center() - QPointF(s.width() / 2, s.height() / 2), s);
    p.drawImage(target, picture_);
  }
  // Drawn last, so the border lies over the picture.
  if (selected_) {
    const double b = uiRatio(3);
    p.setPen(QPen(kThemeColor, b));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(b / 2, b / 2, -b / 2, -b / 2), r, r);
  }
}

// ------------------------------------------------------------ bottom bar

namespace file_local {

AppButton* barButton(const QString& title, bool filled, bool enabled, std::function<void()> onTap, QWidget* parent) {
  AppButtonArgs b;
  b.title = title;
  b.width = 200;
  b.height = 44;
  b.radius = 6;
  b.fontSize = 17;
  b.isEnable = enabled;
  if (filled) {
    // Just the filled look has a disabled colour; an outlined button looks the same either way.
    b.bgColor = enabled ? kThemeColor : kDezirirBlueColor267ECA;
    b.titleColor = Qt::white;
  } else {
    b.bgColor = Qt::white;
    b.borderColor = kThemeColor;
    b.titleColor = kThemeColor;
  }
  b.onTap = std::move(onTap);
  return appButton(b, parent);
}

}  // namespace file_local

CatalogBottomBar::CatalogBottomBar(std::function<void()> onCancel, std::function<void()> onImport, QWidget* parent)
    : QWidget(parent), onImport_(std::move(onImport)) {
  setFixedHeight(int(uiRatio(80)));
  auto* row = new QHBoxLayout(this);
  // The same inset at both ends: a right-to-left row puts the buttons at
  // the left end, which keeps its inset too.
  row->setContentsMargins(int(uiRatio(20)), 0, int(uiRatio(20)), 0);
  row->setSpacing(int(uiRatio(20)));
  row->addStretch(1);
  cancel_ = file_local::barButton(QStringLiteral("button_cancel"), false, true, std::move(onCancel), this);
  cancel_->setObjectName(QStringLiteral("catalogCancel"));
  row->addWidget(cancel_);
  // Makes the first import button, disabled until the dialog has something to import.
  setImportEnabled(false);
}

void CatalogBottomBar::setImportEnabled(bool enabled) {
  // The state is compared only once a button exists, so the constructor's call gets through
  // whatever importEnabled_ starts as.
  if (import_ && importEnabled_ == enabled) return;
  importEnabled_ = enabled;
  auto* row = static_cast<QHBoxLayout*>(layout());
  QWidget* next = file_local::barButton(
      QStringLiteral("button_import"), true, enabled,
      [this] {
        // The current state is asked at the tap, so even a replaced button still awaiting deletion
        // cannot import while importing is off.
        if (importEnabled_ && onImport_) onImport_();
      },
      this);
  next->setObjectName(QStringLiteral("catalogImport"));
  if (import_) {
    // replaceWidget hands back the old layout item, which is ours to delete; the button itself is
    // not deleted with it. The button goes later because this call may come from its own tap
    // handler, and is hidden so that it does not show meanwhile.
    delete row->replaceWidget(import_, next);
    import_->deleteLater();
    import_->hide();
  } else {
    row->addWidget(next);
  }
  import_ = next;
  // In place at once, so a click right after the change finds it.
  row->activate();
  next->show();
}

void CatalogBottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // The faint shadow along the top edge.
  QLinearGradient shade(0, 0, 0, uiRatio(6));
  // Black at alpha 28 of 255, about 11 percent, fades to nothing over 6 units; it has to follow
  // the white fill, which would cover it.
  shade.setColorAt(0, QColor(0, 0, 0, 28));
  shade.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(QRectF(0, 0, width(), uiRatio(6)), shade);
}
