/*
 * Paints a picture centred in a fixed square and runs a callback on a tap. The base class holds
 * the hover state, which is read at paint time to decide whether a rounded ground goes under the
 * picture.
 */
#include "app/controls/image_btn_widget.h"

#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QMouseEvent>
#include <QPainter>

ImageBtnWidget::ImageBtnWidget(const QString& image, const QString& tooltipKey, std::function<void()> onTap,
                               double boxSize, double iconSize, QWidget* parent)
    : HoverWidget(parent), image_(image), key_(tooltipKey), onTap_(std::move(onTap)), iconSize_(iconSize) {
  setFixedSize(qRound(uiRatio(boxSize)), qRound(uiRatio(boxSize)));
  setCursor(Qt::PointingHandCursor);
  tooltip_ = new TooltipLocalize(this, tooltipKey);
}

QString ImageBtnWidget::tooltipText() const { return tooltip_ ? tooltip_->shownText() : QString(); }

void ImageBtnWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isHovered()) {
    p.setPen(Qt::NoPen);
    p.setBrush(kHoverGreyBackgroundColor);
    p.drawRoundedRect(QRectF(rect()), uiRatio(6), uiRatio(6));
  }
  const double s = uiRatio(iconSize_);
  // At a ratio of 1, a box of 50 and an icon of 45 leave a margin of 2.5 on each side, before
  // rounding to whole pixels.
  const QRectF icon((width() - s) / 2, (height() - s) / 2, s, s);
  p.drawPixmap(icon.toRect(), tintedPicture(image_, icon.size().toSize(), std::nullopt));
}

void ImageBtnWidget::enterEvent(QEnterEvent* e) {
  HoverWidget::enterEvent(e);
  // Asked for after the base handler has run; the ground changes only with a repaint.
  update();
}

void ImageBtnWidget::leaveEvent(QEvent* e) {
  HoverWidget::leaveEvent(e);
  update();
}

void ImageBtnWidget::mouseReleaseEvent(QMouseEvent* e) {
  // Calling an empty std::function would throw, so a button without a callback ignores the tap.
  if (isTapRelease(this, e) && onTap_) onTap_();
}
