/*
 * Paints and assembles small shared widgets whose default sizes are scaled by uiRatio. The switch
 * and the check box draw whatever value() returns; the loading and empty boxes, the image label
 * and the agreement line are put together from child widgets by free functions. In the category
 * strip, arrow taps and chip taps both scroll through scrollBy, where one animation drives the
 * hidden scroll bar. The circular picture picks its source once, in the constructor, then hands
 * the result to setPicture, and paintEvent works from picture_, placeholder_ and loading_.
 */
#include "app/controls/public_widget.h"

#include "app/controls/arrow_icon.h"
#include "app/controls/network_image.h"
#include "app/controls/progress_ring.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/core/url_tool.h"
#include "platform/pictures/picture_file.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {
TextLocalize* publicWidgetText(const QString& key, double units, const QColor& color) {
  TextLocalizeArgs a;
  a.color = color;
  a.fontSize = units;
  a.textAlign = Qt::AlignCenter;
  return new TextLocalize(key, a);
}

}  // namespace

// ------------------------------------------------------------- SwitchButton

SwitchButton::SwitchButton(std::function<void(bool)> onChanged, bool value, QWidget* parent)
    : ToggleControl(value, std::move(onChanged), parent) {
  setFixedSize(int(uiRatio(60)), int(uiRatio(30)));
  setFocusPolicy(Qt::NoFocus);
}

void SwitchButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The usual 51 x 31 switch drawn at 0.7 of its size.
  const double k = uiRatio(0.7);
  const QSizeF track(51 * k, 31 * k);
  const QRectF t(QPointF((width() - track.width()) / 2, (height() - track.height()) / 2), track);
  QColor on = kThemeColor;
  QColor off = QColor(0xFFE9E9EA);
  if (!isEnabled()) {
    on = QColor(Qt::lightGray);
    off = off.lighter(105);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(value() ? on : off);
  p.drawRoundedRect(t, t.height() / 2, t.height() / 2);
  // The knob is the track height less a margin of 2k above and below. With uiRatio(1) = 1, k is
  // 0.7 and the track starts at 12.15: the knob is 18.9 wide and sits at x = 13.55 when off, 27.55
  // when on.
  const double d = t.height() - 4 * k;
  const double x = value() ? t.right() - 2 * k - d : t.left() + 2 * k;
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, t.top() + 2 * k, d, d));
}

SwitchButton* switchButton(std::function<void(bool)> onChanged, bool value, QWidget* parent) {
  return new SwitchButton(std::move(onChanged), value, parent);
}

// --------------------------------------------------------------- QzCheckBox

QzCheckBox::QzCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : ToggleControl(value, std::move(onChanged), parent) {
  setFixedSize(int(uiRatio(20)), int(uiRatio(20)));
}

void QzCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side, so the 1-pixel outline of the unchecked circle, centred on its
  // path, stays inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (value()) {
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? kThemeColor : QColor(Qt::lightGray));
    p.drawEllipse(r);
    // A white tick 15 units high.
    const double h = uiRatio(15);
    const QPointF c = r.center();
    QPainterPath tick;
    // The points are fractions of h around the centre, so the tick scales as one shape: with h =
    // 15 its path spans 10.2 across and 7.5 down.
    tick.moveTo(c.x() - h * 0.33, c.y());
    tick.lineTo(c.x() - h * 0.08, c.y() + h * 0.25);
    tick.lineTo(c.x() + h * 0.35, c.y() - h * 0.25);
    p.setPen(QPen(Qt::white, std::max(1.5, h / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  } else {
    p.setPen(QPen(isEnabled() ? QColor(0xFFAEAEAE) : QColor(Qt::lightGray), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
  }
}

QzCheckBox* qzCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent) {
  return new QzCheckBox(value, std::move(onChanged), parent);
}

// ------------------------------------------------------- loading and empty

QWidget* loadingBoxWidget(const QString& title, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setFixedSize(int(uiRatio(200)), int(uiRatio(150)));
  auto* col = new QVBoxLayout(box);
  col->setSpacing(int(uiRatio(20)));
  col->addStretch(1);
  col->addWidget(new ProgressRing(kThemeColor), 0, Qt::AlignHCenter);
  col->addWidget(publicWidgetText(title, 16, kGrayTextColor), 0, Qt::AlignHCenter);
  col->addStretch(1);
  return box;
}

QWidget* nullBoxWidget(const NullBoxOptions& o, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setFixedSize(int(o.width.value_or(uiRatio(200))), int(uiRatio(200)));
  auto* col = new QVBoxLayout(box);
  col->addStretch(1);
  auto* pic = new QLabel(box);
  const int side = int(uiRatio(100));
  // The label keeps this square even when the scaled picture is flatter or null, so the title
  // below does not move.
  pic->setFixedSize(side, side);
  const QString path = o.imageName.isEmpty() ? QStringLiteral(":/assets/images/null_box.png") : o.imageName;
  pic->setPixmap(platform::readPictureFilePixmap(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  col->addWidget(pic, 0, Qt::AlignHCenter);
  col->addWidget(publicWidgetText(o.title, 16, kGrayTextColor), 0, Qt::AlignHCenter);
  col->addStretch(1);
  return box;
}

QString nullImagePath() { return QStringLiteral(":/assets/images/null_image.png"); }

QWidget* nullImageWidget(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setPixmap(platform::readPictureFilePixmap(nullImagePath()));
  l->setFixedSize(l->pixmap().size());
  return l;
}

// ------------------------------------------------------------ TypeTagWidget

TypeTagWidget::TypeTagWidget(int count, std::function<void(int)> onTap, std::function<QWidget*(int)> tagBuilder,
                             double width, std::optional<double> height, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  // width and height come in pixels and are not scaled here; only the default height of 40 goes
  // through uiRatio.
  const double h = height.value_or(uiRatio(40));
  setFixedSize(int(width), int(h));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Strip height in design units, as the shared button scales its size.
  const double hUnits = h / uiRatio(1.0);
  left_ = arrowAppButton(ArrowDirection::left, 20, hUnits, 2, 20, [this] { scrollBy(-int(uiRatio(200)), false); });
  right_ = arrowAppButton(ArrowDirection::right, 20, hUnits, 2, 20, [this] { scrollBy(int(uiRatio(200)), true); });
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFixedSize(int(width - uiRatio(40)), int(h));
  auto* strip = new QWidget;
  auto* tags = new QHBoxLayout(strip);
  const int gap = int(uiRatio(10));
  tags->setContentsMargins(gap, 0, gap, 0);
  tags->setSpacing(0);
  for (int i = 0; i < count; ++i) {
    QWidget* t = tagBuilder ? tagBuilder(i) : nullptr;
    // A missing builder or a null result still gets an empty chip, so that a chip's position in
    // tags_ equals the index passed to onTap_.
    if (!t) t = new QWidget;
    t->setCursor(Qt::PointingHandCursor);
    t->installEventFilter(this);
    tags->addWidget(t);
    tags_ << t;
  }
  strip->setFixedHeight(int(h));
  // setWidget sizes the strip from its size hint, so the chips must already be in its layout; the
  // scroll area also becomes the strip's owner.
  scroll_->setWidget(strip);
  row->addWidget(left_);
  row->addWidget(scroll_);
  row->addWidget(right_);
  anim_ = new QVariantAnimation(this);
  anim_->setDuration(100);
  connect(anim_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { scroll_->horizontalScrollBar()->setValue(v.toInt()); });
}

int TypeTagWidget::scrollTarget() const {
  // target_ counts only while the animation runs. Afterwards the bar may have been moved by other
  // means, so its own value is the answer.
  return anim_->state() == QAbstractAnimation::Running ? target_ : scroll_->horizontalScrollBar()->value();
}

void TypeTagWidget::scrollBy(int delta, bool easeIn) {
  QScrollBar* bar = scroll_->horizontalScrollBar();
  const int from = bar->value();
  // Clamped so that the animation ends at the real limit: from 150 with a maximum of 260, a step
  // of 200 targets 260. The step counts from the bar's present value, even in the middle of a
  // scroll.
  target_ = std::clamp(from + delta, bar->minimum(), bar->maximum());
  // Stopped before the early return too, or a running scroll would carry on past the position
  // asked for.
  anim_->stop();
  if (target_ == from) return;
  anim_->setEasingCurve(easeIn ? QEasingCurve::InQuad : QEasingCurve::Linear);
  anim_->setStartValue(from);
  anim_->setEndValue(target_);
  anim_->start();
}

void TypeTagWidget::reveal(const QWidget* tag) {
  const QWidget* view = scroll_->viewport();
  const int gap = int(uiRatio(10));
  // Viewport coordinates already include the current scroll offset. With a gap of 10 and a
  // viewport 300 wide, a chip from 270 to 330 gives shift = 330 - 290 = 40 and lands at 230 to
  // 290, unless the strip ends sooner.
  const int left = tag->mapTo(view, QPoint(0, 0)).x();
  const int right = left + tag->width();
  // How far the chips must move to the left on the screen.
  int shift = 0;
  if (tag->width() + 2 * gap > view->width())
    shift = left + tag->width() / 2 - view->width() / 2;
  else if (left < gap)
    shift = left - gap;
  else if (right > view->width() - gap)
    shift = right - (view->width() - gap);
  if (shift == 0) return;
  // A mirrored strip scrolls the other way: its start is at the right.
  scrollBy(isRightToLeft() ? -shift : shift, false);
}

bool TypeTagWidget::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease && isEnabled()) {
    const int i = int(tags_.indexOf(static_cast<QWidget*>(obj)));
    if (i >= 0 && onTap_) {
      // Measuring the chip and starting the scroll come before onTap_, so they do not depend on
      // what the callback does to the strip.
      reveal(tags_[i]);
      onTap_(i);
      return true;
    }
  }
  return QWidget::eventFilter(obj, e);
}

TypeTagWidget* typeTagWidget(int count, std::function<void(int)> onTap, std::function<QWidget*(int)> tagBuilder,
                             double width, std::optional<double> height, QWidget* parent) {
  return new TypeTagWidget(count, std::move(onTap), std::move(tagBuilder), width, height, parent);
}

// ------------------------------------------------------ CircularImageWidget

CircularImageWidget::Source CircularImageWidget::sourceFor(const QString& path, bool isFileImage) {
  if (path.isEmpty()) return Source::defaultPicture;
  // Checked before isFileImage, so a web address loads from the network even with that flag set.
  if (path.contains(QLatin1String("http"))) return Source::network;
  return isFileImage ? Source::file : Source::asset;
}

// sourceFor reads o_.isFileImage, so o_ must stay declared before source_. Sizes given in the
// options are pixels; only the defaults of 150 are scaled.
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
      // Set before load, so a callback that runs at once still leaves it false in the end. While
      // it is true, paintEvent draws the ring without a picture.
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

// A null image is replaced by the missing-image picture and flagged, because paintEvent fits the
// two in different ways. Local sources get here inside the constructor, before a caller can
// connect to pictureChanged; picture() already holds their result by then.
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
  const double radius = box.width() / 2;
  QPainterPath clip;
  // A radius of half the width makes a circle in a square box; a box of 100 x 200 gets round ends
  // of radius 50 with straight sides between them.
  clip.addRoundedRect(box, radius, radius);
  p.setClipPath(clip);
  if (!loading_ && !picture_.isNull()) {
    const QSizeF s = picture_.size();
    QRectF target;
    if (placeholder_) {
      // The placeholder as wide as the box, centred.
      const double h = box.width() * s.height() / s.width();
      target = QRectF(0, (box.height() - h) / 2, box.width(), h);
    } else {
      // Cover the box.
      const double k = std::max(box.width() / s.width(), box.height() / s.height());
      // The larger ratio fills both directions and the clip cuts the rest: 300 x 100 in a 150 x
      // 150 box gives k = 1.5, a size of 450 x 150 and x = -150.
      const QSizeF t = s * k;
      target = QRectF(QPointF((box.width() - t.width()) / 2, (box.height() - t.height()) / 2), t);
    }
    // Grey is made at paint time and picture_ keeps its colours, so enabling the widget again
    // needs no reload.
    p.drawImage(target, isEnabled() ? picture_ : picture_.convertToFormat(QImage::Format_Grayscale8));
  }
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

QList<QWidget*> testCenterLine() { return {}; }

// ------------------------------------------------------- agreement links

namespace {
class PublicWidgetLink : public QLabel {
 public:
  PublicWidgetLink(const QString& text, std::function<void()> onTap, QWidget* parent)
      : QLabel(text, parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (isTapRelease(this, e) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// The colour while enabled; disabled, the label turns grey.
void publicWidgetTextColour(QLabel* l, const QColor& c) {
  QPalette pal = l->palette();
  pal.setColor(QPalette::Active, QPalette::WindowText, c);
  // Set for inactive windows as well, so the text keeps its colour when the window loses focus.
  pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
  l->setPalette(pal);
}
}  // namespace

QWidget* userAgreementWidget(std::function<QString()> currentLangCode, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Runs again at each tap, while the label texts are fetched once when the line is built. Without
  // a callback the language is "en".
  auto code = [currentLangCode] { return currentLangCode ? currentLangCode() : QStringLiteral("en"); };
  // link may capture by reference because it is only called before this function returns. The tap
  // callback it creates outlives the call, so that one copies code and address.
  auto link = [&](const QString& key, QString (*address)(const QString&)) {
    auto* l = new PublicWidgetLink(
        controlsMessage(key), [code, address] { UrlTool::openURLFromClick(address(code())); }, line);
    l->setObjectName(key);
    l->setFont(appFont(14));
    publicWidgetTextColour(l, kThemeColor);
    return l;
  };
  row->addWidget(link(QStringLiteral("user_agreement"), &WebUrl::userAgreement));
  // The row has no spacing, so the blanks around the word are what parts it from the links.
  auto* joint = new QLabel(QStringLiteral(" ") + controlsMessage(QStringLiteral("user_and")) + QStringLiteral(" "), line);
  joint->setObjectName(QStringLiteral("user_and"));
  joint->setFont(appFont(13));
  publicWidgetTextColour(joint, Qt::black);
  row->addWidget(joint);
  row->addWidget(link(QStringLiteral("user_privetText"), &WebUrl::privacyPolicy));
  row->addStretch(1);
  return line;
}
