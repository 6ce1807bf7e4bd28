/*
 * Shows a rounded button and turns a left press and release inside it into one callback. The
 * constructor fixes the size and installs either the caller's widget or a localised title;
 * painting reads colours and radii from args_ each time. pressed_ carries the press over to the
 * release, where the decision to run onTap is made.
 */
#include "app/controls/qz_button.h"

#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <exception>

AppButton::AppButton(AppButtonArgs args, QWidget* parent) : QWidget(parent), args_(std::move(args)) {
  setFixedSize(qRound(uiRatio(args_.width.value_or(100))), qRound(uiRatio(args_.height.value_or(50))));
  setCursor(Qt::PointingHandCursor);
  if (args_.customChild) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(args_.customChild, 0, 0, Qt::AlignCenter);
  } else {
    titleView_ = new TextLocalize(args_.title,
                                  {.color = args_.titleColor.value_or(kBlackColor),
                                   .fontSize = args_.fontSize,
                                   .style = args_.titleStyle,
                                   .textAlign = Qt::AlignCenter},
                                  this);
    // Lets presses on the title reach the button itself.
    titleView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleView_->setGeometry(rect());
  }
  tooltip_ = new TooltipLocalize(this, args_.tips);
}

void AppButton::resizeEvent(QResizeEvent*) {
  // No layout manages the title, unlike a custom child, so it has to follow each resize here.
  if (titleView_) titleView_->setGeometry(rect());
}

void AppButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // borderRadius wins over radius, and 6 units apply when neither is set.
  const CornerRadii units = args_.borderRadius.value_or(CornerRadii::all(args_.radius.value_or(6)));
  const CornerRadii px{uiRatio(units.topLeft), uiRatio(units.topRight), uiRatio(units.bottomRight),
                       uiRatio(units.bottomLeft)};
  const QColor border = args_.borderColor.value_or(kClearColor);
  const qreal borderWidth = uiRatio(1);
  const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
  const QPainterPath path = roundedRectPath(box, px);
  painter.fillPath(path, args_.bgColor.value_or(kThemeColor));
  if (border.alpha() > 0) painter.strokePath(path, QPen(border, borderWidth));
}

void AppButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  event->accept();
}

void AppButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  event->accept();
  const bool tapped = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  // The event is already accepted, so a disabled button swallows the tap instead of passing it to
  // its parent.
  if (!tapped || !args_.isEnable || !args_.onTap) return;
  // The callback may close the dialog this button sits in, or throw: neither
  // may take the event loop down with it.
  const std::function<void()> onTap = args_.onTap;
  try {
    // Runs the local copy, because deleting the button destroys args_ while the call is still
    // going on; nothing after it touches a member.
    onTap();
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("button tap failed: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    llog().e(QStringLiteral("button tap failed"));
  }
}

AppButton* appButton(AppButtonArgs args, QWidget* parent) { return new AppButton(std::move(args), parent); }
