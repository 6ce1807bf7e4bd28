/*
 * Builds the picture buttons and the settings-style row, which share tintedPicture for their icons
 * and isTapRelease as the test for a click. The buttons compute their geometry and colours while
 * painting, so a change of state needs only a repaint. The row instead places real child widgets
 * once in its constructor, from the boxes tileLayout returns, and afterwards only mirrors them
 * when the layout direction changes. Callbacks are optional and are tested before they are called.
 */
#include "app/controls/tool_buttons.h"

#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// Draws the picture into a pixmap with two device pixels per unit, so a size of 24 x 24 gives 48 x
// 48 pixels. A path that starts with neither ":/" nor "/" is taken as a resource: "a/b.png"
// becomes ":/a/b.png".
QPixmap tintedPicture(const QString& path, QSize size, std::optional<QColor> color) {
  const qreal dpr = 2;
  const QPixmap src = platform::readPictureFilePixmap(
      path.startsWith(QLatin1String(":/")) || path.startsWith(QLatin1Char('/')) ? path : QStringLiteral(":/") + path);
  QPixmap out(size * dpr);
  out.setDevicePixelRatio(dpr);
  out.fill(Qt::transparent);
  // A picture that cannot be read gives a transparent pixmap of the asked size, so callers can
  // draw the result without a test.
  if (src.isNull() || size.isEmpty()) return out;
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The whole source is stretched to the size; its proportions are not kept.
  p.drawPixmap(QRectF(QPointF(0, 0), QSizeF(size)), src, src.rect());
  if (color) {
    // SourceIn puts the colour only where the picture already has alpha, so the picture must be
    // drawn first. Without this mode the fill would cover the whole rectangle.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), *color);
  }
  return out;
}

namespace {}  // namespace

// ---------------------------------------------------------- TopMenuToolBtn

TopMenuToolBtn::TopMenuToolBtn(const QString& iconPath, std::function<void()> command, const QString& title,
                               TopMenuToolBtnOptions options, QWidget* parent)
    : QWidget(parent), iconPath_(iconPath), command_(std::move(command)), title_(title), o_(std::move(options)) {
  // A width from the options is used as it stands; only the default of 70 is scaled.
  setFixedSize(int(o_.width.value_or(uiRatio(70))), int(uiRatio(80)));
  // Without tracking, move events come only while a button is held down, and the hover highlight
  // would not follow the pointer.
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  if (o_.needTips) tooltip_ = new TooltipLocalize(this, tooltipMessage(), uiRatio(35));
}

// Centres icon and caption as one group. In a button 80 high with an icon of 40, no extra space
// and a caption line of 20, the group is 60 high and the icon starts at 10. The caption height is
// that of the full 13 font even when captionFont() shrinks it, so the icon does not shift with the
// text; paintEvent uses the same formula and must change with this one.
QRectF TopMenuToolBtn::iconRect() const {
  const double w = o_.imageW.value_or(uiRatio(40)), h = o_.imageH.value_or(uiRatio(40));
  const double captionH = QFontMetricsF(appFont(13)).height() * 1.1;
  const double total = h + o_.textTopSpace + captionH;
  return {(width() - w) / 2, (height() - total) / 2, w, h};
}

// The title is translated on each call, whereas moreTips is added on its own line just as the
// caller gave it.
QString TopMenuToolBtn::tooltipMessage() const {
  QString t = controlsMessage(title_);
  if (!o_.moreTips.isEmpty()) t += QLatin1Char('\n') + o_.moreTips;
  return t;
}

QString TopMenuToolBtn::tooltipText() const { return tooltip_ ? tooltip_->shownText() : QString(); }

void TopMenuToolBtn::changeEvent(QEvent* e) {
  // The message is the title's translation, so it is made again.
  if (e->type() == QEvent::LanguageChange) {
    if (tooltip_) tooltip_->setMessage(tooltipMessage());
    update();
  }
  QWidget::changeEvent(e);
}

void TopMenuToolBtn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  const bool active = isActive();
  const QRectF icon = iconRect();
  // hover_ changes only with mouse events, so it can still be set after the button was disabled;
  // testing active here as well keeps the highlight away.
  if (active && hover_) {
    p.setPen(Qt::NoPen);
    p.setBrush(kDezirirThemeColor);
    p.drawRoundedRect(icon, uiRatio(6), uiRatio(6));
  }
  // An inactive button is grey whatever imageColor says. An active one without imageColor passes
  // no tint and keeps the picture's own colours.
  const std::optional<QColor> tint = active ? o_.imageColor : std::optional<QColor>(QColor(Qt::gray));
  p.drawPixmap(icon.topLeft(), tintedPicture(iconPath_, icon.size().toSize(), tint));
  const QFont f = captionFont();
  const QRectF caption(0, icon.bottom() + o_.textTopSpace, width(), QFontMetricsF(appFont(13)).height() * 1.1);
  p.setFont(f);
  p.setPen(active ? QColor(Qt::black) : QColor(Qt::gray));
  p.drawText(caption, Qt::AlignCenter, shownCaption());
}

// A caption a little too long for the button (a long word, a language that
// writes without spaces) is drawn a little smaller rather than cut; only one
// that would shrink past 70 % is cut with an ellipsis.
QFont TopMenuToolBtn::captionFont() const {
  QFont f = appFont(13);
  const QString caption = controlsMessage(title_);
  // At 13 pixels the limit is qRound(9.1) = 9, so the loop tries 13, 12, 11, 10 and 9 and stops at
  // the first size that fits.
  const int smallest = qRound(f.pixelSize() * 0.7);
  while (f.pixelSize() > smallest && QFontMetricsF(f).horizontalAdvance(caption) > width())
    f.setPixelSize(f.pixelSize() - 1);
  return f;
}

// Measures with the shrunken font, the one paintEvent draws with; a caption that fits comes back
// unchanged.
QString TopMenuToolBtn::shownCaption() const {
  return QFontMetricsF(captionFont()).elidedText(controlsMessage(title_), Qt::ElideRight, width());
}

// Only the icon's box counts as hovered, not the whole button, and a repaint is asked for only
// when the state flips.
void TopMenuToolBtn::mouseMoveEvent(QMouseEvent* e) {
  const bool h = isActive() && iconRect().contains(e->position());
  if (h != hover_) {
    hover_ = h;
    update();
  }
}

void TopMenuToolBtn::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

// Unlike the hover, a tap is not limited to the icon's box. The caller's enable option is checked
// too, since QWidget knows nothing of it.
void TopMenuToolBtn::mouseReleaseEvent(QMouseEvent* e) {
  if (!isTapRelease(this, e) || !isActive()) return;
  llog().t(QStringLiteral("点击了 ") + title_);
  if (command_) command_();
}

TopMenuToolBtn* topMenuToolBtn(const QString& iconPath, std::function<void()> command, const QString& title,
                               TopMenuToolBtnOptions options, QWidget* parent) {
  return new TopMenuToolBtn(iconPath, std::move(command), title, std::move(options), parent);
}

// -------------------------------------------------------------- TileWidget

TileLayout tileLayout(QSizeF inner, bool hasLeftIcon, QSizeF leftIconSize, bool hasRightWidget, QSizeF rightWidgetSize,
                      bool hasRightIcon, QSizeF rightIconSize) {
  // For an inner box of 200 x 50 with a gap of 10, a left icon 20 wide, a right widget 40 wide and
  // a right icon 35 wide: the right icon starts at 155, the right widget at 115 and the caption
  // fills 30 to 115. Without the right icon the widget moves to 150 and the caption ends there.
  const double h = inner.height(), w = inner.width();
  const double gap = uiRatio(10);
  auto centred = [h](double x, QSizeF s) { return QRectF(x, (h - s.height()) / 2, s.width(), s.height()); };
  TileLayout l;
  if (hasLeftIcon) l.leftIcon = centred(0, leftIconSize);
  if (hasRightIcon) l.rightIcon = centred(w - gap - rightIconSize.width(), rightIconSize);
  if (hasRightWidget) {
    const double right = w - (hasRightIcon ? rightIconSize.width() + gap : gap);
    l.rightWidget = centred(right - rightWidgetSize.width(), rightWidgetSize);
  }
  const double left = gap + (hasLeftIcon ? leftIconSize.width() : 0);
  const double rightInset =
      gap + (hasRightWidget ? rightWidgetSize.width() : 0) + (hasRightIcon ? rightIconSize.width() : 0);
  // The insets can exceed a narrow row, so the width stops at 0 instead of turning negative.
  l.caption = QRectF(left, 2, std::max(0.0, w - left - rightInset), std::max(0.0, h - 4));
  l.divider = QRectF(gap, h - 1, std::max(0.0, w - 2 * gap), 1);
  return l;
}

// Calls the options' factories once each and makes the row the parent of what they return, so the
// row deletes those widgets. A factory may be empty or return null; its place then stays blank.
TileWidget::TileWidget(double tileHeight, TileWidgetOptions options, QWidget* parent)
    : HoverWidget(parent), o_(std::move(options)) {
  setFixedSize(int(std::lround(o_.width)), int(std::lround(tileHeight)));
  const QSizeF leftSize = o_.leftIconWidgetSize.value_or(uiRatio(QSizeF(20, 20)));
  const QSizeF valueSize = o_.rightWidgetSize.value_or(uiRatio(QSizeF(40, 40)));
  const QSizeF iconSize = o_.rightIconSize.value_or(uiRatio(QSizeF(35, 40)));
  const QRect inner = rect().marginsRemoved(o_.padding);
  layout_ = tileLayout(inner.size(), bool(o_.leftIconWidget), leftSize, bool(o_.rightWidget), valueSize,
                       bool(o_.rightIconWidget), iconSize);
  const QPointF origin = inner.topLeft();
  auto place = [&](const std::function<QWidget*()>& make, const QRectF& box, bool clickCursor) {
    if (!make) return static_cast<QWidget*>(nullptr);
    QWidget* w = make();
    if (!w) return w;
    w->setParent(this);
    const QRectF at = box.translated(origin);
    // Centred in its box at its own size, up to the box.
    const QSize s = w->sizeHint().isValid() ? w->sizeHint().boundedTo(at.size().toSize()) : at.size().toSize();
    w->setGeometry(QRect(QPoint(int(at.center().x() - s.width() / 2.0), int(at.center().y() - s.height() / 2.0)), s));
    // Mouse events pass through the parts to the row, so a tap on an icon or value still reaches
    // onTap.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (clickCursor) w->setCursor(Qt::PointingHandCursor);
    return w;
  };
  place(o_.leftIconWidget, layout_.leftIcon, false);
  place(o_.rightIconWidget, layout_.rightIcon, false);
  place(o_.rightWidget, layout_.rightWidget, true);
  const QRect band = layout_.caption.translated(origin).toRect();
  // A textWidget factory takes precedence over text. With neither, or when the factory returns
  // null, caption_ stays null and so does captionView().
  if (!o_.textWidget && !o_.text.isEmpty()) {
    TextLocalizeArgs a;
    a.style = o_.textStyle;
    a.maxLines = 1;
    a.overflow = TextOverflow::ellipsis;
    a.textAlign = Qt::AlignLeft | Qt::AlignVCenter;
    caption_ = new TextLocalize(o_.text, a, this);
    caption_->setGeometry(band);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  } else if (o_.textWidget) {
    caption_ = o_.textWidget();
    if (caption_) {
      caption_->setParent(this);
      caption_->setGeometry(band);
      caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
  }
  if (o_.onTap) setCursor(Qt::PointingHandCursor);
  // Must come after the children are placed, since it mirrors the ones that exist at the time of
  // the call.
  followDirection();
}

// mirrored_ records the present arrangement, so a repeated call does nothing and a change back
// restores the old places. In a row of 200, a child 20 wide at 0 has right() = 19 and moves to
// 180; mirrored again it returns to 0.
void TileWidget::followDirection() {
  if ((layoutDirection() == Qt::RightToLeft) == mirrored_) return;
  mirrored_ = !mirrored_;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QRect g = child->geometry();
    g.moveLeft(width() - g.right() - 1);
    child->setGeometry(g);
  }
}

void TileWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LayoutDirectionChange) followDirection();
  HoverWidget::changeEvent(e);
}

void TileWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  const double k = kCornerRadius();
  // A radius of 0 reduces the corner curve to a point, so top and bottom corners can be rounded
  // apart and stacked rows can join with square edges.
  const double tl = o_.borderRadiusTop ? k : 0, bl = o_.borderRadiusBottom ? k : 0;
  QPainterPath clip;
  clip.moveTo(r.left() + tl, r.top());
  clip.lineTo(r.right() - tl, r.top());
  clip.quadTo(r.topRight(), QPointF(r.right(), r.top() + tl));
  clip.lineTo(r.right(), r.bottom() - bl);
  clip.quadTo(r.bottomRight(), QPointF(r.right() - bl, r.bottom()));
  clip.lineTo(r.left() + bl, r.bottom());
  clip.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bl));
  clip.lineTo(r.left(), r.top() + tl);
  clip.quadTo(r.topLeft(), QPointF(r.left() + tl, r.top()));
  // The clip must be set before the fills, as it is what rounds both the white ground and the
  // hover colour.
  p.setClipPath(clip);
  p.fillRect(r, Qt::white);
  if (isHovered() && isEnabled()) {
    p.setPen(Qt::NoPen);
    p.setBrush(kHoverGreyBackgroundColor);
    p.drawRoundedRect(r, 6, 6);
  }
  // The divider is kept in inner-box coordinates, so it needs the same padding offset the
  // constructor gave the child widgets.
  const QPointF origin = rect().marginsRemoved(o_.padding).topLeft();
  if (o_.showCutOffLine) p.fillRect(layout_.divider.translated(origin), QColor(0xFFE7E7E7));
}

void TileWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (isTapRelease(this, e) && o_.onTap) o_.onTap();
}

TileWidget* tileWidget(double tileHeight, TileWidgetOptions options, QWidget* parent) {
  return new TileWidget(tileHeight, std::move(options), parent);
}

// ---------------------------------------------------------------- StyleBtn

StyleBtn::StyleBtn(const QString& image, bool isSelected, std::function<void()> onTap, bool tintImage,
                   std::optional<double> imageSize, QWidget* parent)
    : QWidget(parent),
      image_(image),
      selected_(isSelected),
      onTap_(std::move(onTap)),
      tint_(tintImage),
      imageSize_(imageSize.value_or(uiRatio(20))) {
  // The class has no way to change selected_ after construction, so showing another selection
  // takes a new button.
  setFixedSize(int(uiRatio(40)), int(uiRatio(40)));
  setCursor(Qt::PointingHandCursor);
}

// In a button 40 wide an image of 20 starts at 10 on both axes.
QRectF StyleBtn::imageRect() const {
  return {(width() - imageSize_) / 2, (height() - imageSize_) / 2, imageSize_, imageSize_};
}

void StyleBtn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QColor fill = selected_ ? kSegmentColor : QColor(Qt::white);
  if (!isEnabled() && selected_) fill = QColor(Qt::lightGray);
  p.setBrush(fill);
  p.drawRoundedRect(rect(), uiRatio(8), uiRatio(8));
  // No tint leaves the picture's own colours. The test for a disabled button comes last so that
  // grey wins even when tintImage is off.
  std::optional<QColor> tint;
  if (tint_) tint = selected_ ? QColor(Qt::white) : QColor(Qt::black);
  if (!isEnabled()) tint = QColor(Qt::gray);
  const QRectF r = imageRect();
  p.drawPixmap(r.topLeft(), tintedPicture(image_, r.size().toSize(), tint));
}

void StyleBtn::mouseReleaseEvent(QMouseEvent* e) {
  if (isTapRelease(this, e) && onTap_) onTap_();
}

// ---------------------------------------------------------- LayerBtnWidget

LayerBtnWidget::LayerBtnWidget(const QString& image, const QString& tooltipKey, const QColor& color,
                               std::function<void()> onTap, bool isEnabled, QWidget* parent)
    : HoverWidget(parent),
      image_(image),
      tooltipKey_(tooltipKey),
      color_(color),
      onTap_(std::move(onTap)),
      enabled_(isEnabled) {
  setFixedSize(int(uiRatio(35)), int(uiRatio(35)));
  setCursor(Qt::PointingHandCursor);
  tooltip_ = new TooltipLocalize(this, tooltipKey_, uiRatio(12));
}

QString LayerBtnWidget::tooltipText() const { return tooltip_->shownText(); }

void LayerBtnWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Two states are involved: showsHighlight() tests the constructor's isEnabled argument and the
  // hover, while isEnabled() here is the widget's own state. The highlight needs both.
  if (showsHighlight() && isEnabled()) {
    p.setPen(Qt::NoPen);
    p.setBrush(kDezirirThemeColor);
    p.drawRoundedRect(rect(), uiRatio(6), uiRatio(6));
  }
  const QSize side(int(uiRatio(24)), int(uiRatio(24)));
  const QPoint at((width() - side.width()) / 2, (height() - side.height()) / 2);
  // A colour is always passed, so the picture serves as a mask and only its alpha matters.
  p.drawPixmap(at, tintedPicture(image_, side, isEnabled() ? color_ : QColor(Qt::gray)));
}

void LayerBtnWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (isTapRelease(this, e) && onTap_) onTap_();
}
