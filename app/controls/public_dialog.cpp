/*
 * Builds the framed dialogs: a fixed-size widget with an optional title bar over a body box, plus
 * a confirm dialog and a notice that put their content in that frame and hand it to the dialog
 * layer. The title and close button are placed by hand, the rest by layouts. The confirm dialog's
 * buttons close the top dialog first, then run their callbacks through a helper that logs
 * exceptions. Both openers need the layer's instance and return with only a log line when there is
 * none.
 */
#include "app/controls/public_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/qz_button.h"
#include "app/controls/qz_space_widget.h"
#include "app/controls/rounded_box.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The frame's outline: a rectangle with rounded corners.
QPainterPath publicDialogOutline(const QRectF& area, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(area, radius, radius);
  return path;
}

int publicDialogPx(double units) { return qRound(uiRatio(units)); }

// An event-loop boundary: a dialog's callback may throw, and that must not
// take the loop down; the failure is logged.
void publicDialogRun(const char* what, const std::function<void()>& callback) {
  // Callers may pass an unset callback, so the dialog's onOK and onCancel are optional.
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    llog().e(QString::fromLatin1(what) + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    // Reached by a thrown value that is not a std::exception, which has no text to log.
    llog().e(QString::fromLatin1(what) + QStringLiteral(" failed"));
  }
}
}  // namespace

// Adding the body to the layout reparents it into the body box; a null body leaves the box empty.
// Without the blue title, the bar, title and close button stay null, and so do their accessors.
PublicDialogWidget::PublicDialogWidget(QWidget* body, const QString& title, PublicDialogArgs args, QWidget* parent)
    : QWidget(parent), dialogBgColor_(args.dialogBgColor.value_or(kClearColor)) {
  // Given sizes are design units and are scaled here; the default sizes are only rounded.
  const int width = args.width ? publicDialogPx(*args.width) : qRound(kPrintDialogW());
  const int height = args.height ? publicDialogPx(*args.height) : qRound(kPrintDialogH());
  setFixedSize(width, height);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (args.showBlueTitleWidget) {
    const int barHeight = qRound(kDialogTitleWidgetHeight());
    titleBar_ = new RoundedBox(kThemeColor, 0, this);
    titleBar_->setFixedSize(width, barHeight);
    // One line in a bar of fixed height and a frame of fixed width: a title
    // longer than some languages' room ends in an ellipsis and shows whole
    // as a tooltip.
    titleView_ =
        new TextLocalize(title,
                         {.maxLines = 1,
                          .overflow = TextOverflow::ellipsis,
                          .style = appTextStyle({.color = kWhiteColor, .fontSize = 20, .fontWeight = QFont::Normal}),
                          .tooltipWhenCut = true,
                          .textAlign = Qt::AlignLeft | Qt::AlignVCenter},
                         titleBar_);
    titleView_->setObjectName(QStringLiteral("publicDialogTitle"));
    if (args.showCloseBtn) {
      std::function<void()> onClose = args.onTapClose ? args.onTapClose : std::function<void()>(dismissTopDialog);
      closeButton_ = appButton({.bgColor = kClearColor,
                                .fontSize = 20,
                                .onTap = std::move(onClose),
                                .title = QStringLiteral("✕"),
                                .titleColor = kWhiteColor,
                                .width = 50},
                               titleBar_);
      // The button's size has to be settled before placeTitleBar, which reads its width and
      // height.
      closeButton_->setFixedHeight(barHeight);
      closeButton_->setObjectName(QString::fromLatin1(kPublicDialogCloseName));
    }
    // The bar has no layout. Its size is fixed, so placing the children once here is enough until
    // the reading direction changes.
    placeTitleBar();
    column->addWidget(titleBar_);
  }
  bodyBox_ = new RoundedBox(args.bgColor.value_or(kClearColor), 0, this);
  auto* bodyLayout = new QVBoxLayout(bodyBox_);
  bodyLayout->setSpacing(0);
  const QMarginsF padding = args.padding.value_or(QMarginsF());
  bodyLayout->setContentsMargins(publicDialogPx(padding.left()), publicDialogPx(padding.top()),
                                 publicDialogPx(padding.right()), publicDialogPx(padding.bottom()));
  if (body) bodyLayout->addWidget(body);
  // The stretch gives the body box all the height the bar leaves.
  column->addWidget(bodyBox_, 1);
}

void PublicDialogWidget::placeTitleBar() {
  // changeEvent also calls this on frames built without a title bar.
  if (!titleBar_) return;
  const QRect bar = titleBar_->rect();
  const Qt::LayoutDirection direction = titleBar_->layoutDirection();
  // The rectangle is worked out left to right and mirrored by visualRect when needed. The 60 kept
  // free at the end covers the button's 50 and its margin of 10: at a ratio of 1, a bar 500 wide
  // gives the title 30 to 440.
  titleView_->setGeometry(QStyle::visualRect(
      direction, bar,
      QRect(publicDialogPx(30), 0, bar.width() - publicDialogPx(30) - publicDialogPx(60), bar.height())));
  if (closeButton_) {
    // In the same 500 wide bar, a button 50 wide starts at 440, just where the title ends.
    const QRect logical(bar.width() - publicDialogPx(10) - closeButton_->width(), 0, closeButton_->width(),
                        closeButton_->height());
    closeButton_->setGeometry(QStyle::visualRect(direction, bar, logical));
  }
}

void PublicDialogWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) placeTitleBar();
}

void PublicDialogWidget::paintEvent(QPaintEvent*) {
  if (dialogBgColor_.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The fill uses the same outline and radius as the mask in resizeEvent, so the two must change
  // together.
  painter.fillPath(publicDialogOutline(QRectF(rect()), uiRatio(kPublicDialogCornerRadius)), dialogBgColor_);
}

void PublicDialogWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The corners are cut off for the children too by a mask: the frame
  // paints itself, with no graphics effect over its tree.
  const QPolygon outline =
      publicDialogOutline(QRectF(rect()), uiRatio(kPublicDialogCornerRadius)).toFillPolygon().toPolygon();
  // A region works in whole pixels, so the outline is rounded and the cut edge is not smoothed.
  // The mask also keeps clicks in the cut corners from reaching the frame.
  setMask(QRegion(outline));
}

PublicDialogWidget* publicDialogWidget(QWidget* body, const QString& title, PublicDialogArgs args, QWidget* parent) {
  return new PublicDialogWidget(body, title, std::move(args), parent);
}

void customDialog(CustomDialogArgs args) {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) {
    // Nothing has been built or released yet, so the widgets held by args are deleted with it on
    // this return.
    llog().e(QStringLiteral("customDialog: no dialog layer"));
    return;
  }
  // The frame's height less the bar, rounded the same way as in the frame's constructor, so that
  // bar and body together fill the frame exactly.
  const int bodyHeight =
      publicDialogPx(args.height) - (args.showBlueTitleWidget ? qRound(kDialogTitleWidgetHeight()) : 0);
  auto* body = new RoundedBox(args.dialogBgColor.value_or(kWhiteColor), 0);
  body->setFixedSize(publicDialogPx(args.width), bodyHeight);
  auto* column = new QVBoxLayout(body);
  column->setSpacing(0);
  column->setContentsMargins(publicDialogPx(args.paddingL), publicDialogPx(args.paddingT),
                             publicDialogPx(args.paddingR), publicDialogPx(10));
  // A custom widget replaces the whole panel; contentWidget and content are then not shown.
  if (args.customWidget) {
    // The layout gives the widget a Qt parent that will delete it, so the unique_ptr has to let
    // go.
    column->addWidget(args.customWidget.release());
  } else {
    auto* panel = new RoundedBox(kWhiteColor, 10);
    panel->setObjectName(QStringLiteral("customDialogPanel"));
    // Of the 110 units, the default top padding of 30, the 40 high buttons and the bottom margin
    // of 10 take 80; the rest is slack above the buttons. The qMax keeps a very low dialog from
    // asking for a negative height.
    panel->setFixedHeight(qMax(0, bodyHeight - publicDialogPx(110)));
    auto* centre = new QVBoxLayout(panel);
    centre->setContentsMargins(0, 0, 0, 0);
    if (args.contentWidget) {
      centre->addWidget(args.contentWidget.release(), 0, Qt::AlignCenter);
    } else {
      centre->addWidget(new TextLocalize(
          args.content,
          {.color = args.contentColor.value_or(kGrayTextColor), .fontSize = 20, .textAlign = Qt::AlignCenter}));
    }
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(publicDialogPx(5), 0, publicDialogPx(5), 0);
    inset->addWidget(panel);
    column->addLayout(inset);
  }
  column->addStretch(1);

  // The cross only closes the dialog: onCancel is tied to the cancel button alone.
  auto* frame = publicDialogWidget(body, args.title,
                                   {.bgColor = kWhiteColor,
                                    .dialogBgColor = kClearColor,
                                    .height = args.height,
                                    .onTapClose = dismissTopDialog,
                                    .showBlueTitleWidget = args.showBlueTitleWidget,
                                    .width = args.width});
  // The OK action runs after the dialog was told to close. If the frame is already deleted by
  // then, onRefOK gets null instead of a dangling pointer.
  const QPointer<PublicDialogWidget> handle(frame);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  // Each button closes the top dialog first, then runs its callback.
  const double buttonWidth = args.width / 2 - 45;
  auto addButton = [&](const QString& title, const QColor& ground, const QColor& ink, const char* name,
                       std::function<void()> action) {
    // An empty title leaves its button out. The stretches on both sides then centre the one that
    // remains.
    if (title.isEmpty()) return;
    auto* button = appButton({.bgColor = ground,
                              .height = 40,
                              .onTap =
                                  [action = std::move(action)] {
                                    // The order matters: a callback may open another dialog, which
                                    // would then be the top one and be closed in place of this
                                    // one.
                                    dismissDialog();
                                    action();
                                  },
                              .title = title,
                              .titleColor = ink,
                              .width = buttonWidth});
    button->setObjectName(QString::fromLatin1(name));
    row->addWidget(button);
    row->addStretch(1);
  };
  // The callbacks are copied into the actions because args is gone by the time a button is tapped.
  addButton(args.cancelTitle, kColorGreyEBEBEB, kBlackColor282828, kCustomDialogCancelName,
            [onCancel = args.onCancel] { publicDialogRun("cancel", onCancel); });
  addButton(args.oktitle, kThemeColor, kWhiteColor, kCustomDialogOkName,
            [onRefOK = args.onRefOK, onOK = args.onOK, handle] {
              // The wrapping lambda is never empty, so an unset onRefOK has to be tested here.
              // With two separate runs, a throw from onRefOK is logged and onOK still runs.
              if (onRefOK) publicDialogRun("confirm", [&] { onRefOK(handle.data()); });
              publicDialogRun("confirm", onOK);
            });
  column->addLayout(row);
  layer->showDialog(frame, {.tag = args.tag, .clickMaskDismiss = args.clickMaskDismiss, .animationMs = 150});
}

// Takes no callbacks: the OK button and the cross both just close the top dialog.
void showCustomDialog() {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) {
    llog().e(QStringLiteral("showCustomDialog: no dialog layer"));
    return;
  }
  // Also the ground behind the body, so the white panel sits inside a grey border 20 units wide.
  const QColor grey = kColorGreyEBEBEB;
  auto* body = new QWidget;
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(publicDialogPx(20), publicDialogPx(20), publicDialogPx(20), publicDialogPx(20));
  auto* panel = new RoundedBox(kWhiteColor, 0);
  // The 300 is the frame height passed at the end of this function, and the 40 is the outer
  // margins above and below; a change to either must be made here too.
  panel->setFixedHeight(publicDialogPx(300) - qRound(kDialogTitleWidgetHeight()) - publicDialogPx(40));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new QZSpaceHeight(20));
  auto* message = new QVBoxLayout;
  message->setContentsMargins(publicDialogPx(8), publicDialogPx(8), publicDialogPx(8), publicDialogPx(8));
  message->addWidget(new TextLocalize(QStringLiteral("excelParseFail")));
  column->addLayout(message);
  column->addWidget(new QZSpaceHeight(40));
  column->addWidget(
      appButton({.bgColor = grey,
                 .height = 40,
                 .onTap = dismissTopDialog,
                 .title = QStringLiteral("button_ok"),
                 .titleStyle = appTextStyle({.color = QColor::fromRgba(0xFFF44336), .fontWeight = QFont::ExtraBold}),
                 .width = 150}),
      0, Qt::AlignHCenter);
  column->addStretch(1);
  outer->addWidget(panel);
  outer->addStretch(1);
  layer->showDialog(publicDialogWidget(body, QStringLiteral("tips"), {.bgColor = grey, .height = 300, .width = 500}));
}
