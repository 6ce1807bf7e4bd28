/*
 * Puts short-lived messages over the page: a toast, a loading box and an alert with one button.
 * The toast and the loading box are handed to the shared DialogLayer under a tag, by which
 * dismissDialog can address them later, and they do not show without that layer. The alert is a
 * widget of its own laid over the root widget, so it also works without a layer and goes away
 * through its button. Sizes are given in design units and pass through the screen ratio.
 */
#include "app/controls/toast.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/progress_ring.h"
#include "app/controls/qz_button.h"
#include "app/controls/qz_space_widget.h"
#include "app/controls/rounded_box.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Layouts and fixed sizes take whole pixels, so the scaled value is rounded: 5 units at a ratio of
// 1.5 give 7.5, hence 8.
int toastPx(double units) { return qRound(uiRatio(units)); }

// The callers fetch the layer before they build a box, so a missing layer leaves a log entry and
// no orphaned widget.
DialogLayer* toastLayer(const char* what) {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) llog().e(QString::fromLatin1(what) + QStringLiteral(": no dialog layer"));
  return layer;
}

// The alert lies over the page like a page of its own: a light barrier that
// blocks the page, and a box in the middle that only its action closes.
class ToastAlertRoute : public QWidget {
 public:
  // Takes over the box as its child, so deleting the route deletes the box too. The geometry must
  // be set before placeBox, which centres within the route's own size.
  ToastAlertRoute(QWidget* root, QWidget* box) : QWidget(root), box_(box) {
    setObjectName(QStringLiteral("iosAlert"));
    setFocusPolicy(Qt::StrongFocus);
    box->setParent(this);
    root->installEventFilter(this);
    setGeometry(root->rect());
    placeBox();
  }

 protected:
  // A child widget does not follow its parent's size by itself, so the barrier is refitted
  // whenever the root resizes. The event is passed on, not consumed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
      placeBox();
    }
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(0x33000000)); }
  // Qt hands mouse, wheel and key events that a widget does not accept on to its parent; accepting
  // them here keeps them from the page.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }
  void keyPressEvent(QKeyEvent* event) override { event->accept(); }

 private:
  // Keeps the box's width and derives the height from it, as wrapped text needs. A box 270 wide in
  // a route of 400 starts at 65.
  void placeBox() {
    const int h = box_->hasHeightForWidth() ? box_->heightForWidth(box_->width()) : box_->sizeHint().height();
    const QSize size(box_->width(), h);
    box_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
  }
  QWidget* box_;
};
}  // namespace

void showToastLocalize(const QString& text, std::optional<Qt::Alignment> alignment) {
  DialogLayer* layer = toastLayer("showToastLocalize");
  if (!layer) return;
  auto* box = new ToastTextBox(text, {.background = QColor::fromRgba(0xCF000000),
                                      .radius = 10,
                                      .paddingH = 10,
                                      .paddingV = 0,
                                      .width = 200,
                                      .height = 60});
  layer->showToast(box, {.tag = QString::fromLatin1(kToastTag), .alignment = alignment, .animationMs = 200});
}

void showLoadingLocalize(const QString& msg) {
  DialogLayer* layer = toastLayer("showLodingLocalize");
  if (!layer) return;
  auto* box = new RoundedBox(kBlackColor, 6);
  box->setObjectName(QStringLiteral("loadingBox"));
  box->setFixedSize(toastPx(150), toastPx(150));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QColor white = kWhiteColor;
  // The stretches share the spare height equally: two centre the ring alone, and a third is added
  // with a message, giving equal gaps above, between and below.
  column->addStretch(1);
  column->addWidget(new ProgressRing(white), 0, Qt::AlignHCenter);
  column->addStretch(1);
  if (!msg.isEmpty()) {
    column->addWidget(new TextLocalize(msg, {.color = white, .textAlign = Qt::AlignCenter}));
    column->addStretch(1);
  }
  // A click on the mask does not close this box, so the code that shows it must also call
  // dismissDialog with kLoadingTag when the work ends.
  layer->showDialog(box, {.tag = QString::fromLatin1(kLoadingTag), .clickMaskDismiss = false});
}

// Does nothing without a layer, and unlike the show functions logs nothing.
void dismissDialog(const QString& tag) {
  if (DialogLayer* layer = DialogLayer::instance()) layer->dismiss(tag);
}

void dismissTopDialog() { dismissDialog(); }

void showIOSDialog(QWidget* context, const QColor& actionColor) {
  DialogLayer* layer = DialogLayer::instance();
  // The layer's root is used only if the context is that widget or lies within it. Otherwise the
  // alert covers the context's own window, and a null context shows nothing.
  QWidget* root = layer && layer->root() && (layer->root() == context || layer->root()->isAncestorOf(context))
                      ? layer->root()
                      : (context ? context->window() : nullptr);
  if (!root) return;
  auto* box = new RoundedBox(QColor(0xF2, 0xF2, 0xF2, 0xF5), 14);
  box->setFixedWidth(toastPx(270));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(0);
  column->setContentsMargins(0, toastPx(20), 0, 0);
  // Nested so that only the texts are inset; the rule and the button run across the full width of
  // the box.
  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(toastPx(16), 0, toastPx(16), toastPx(20));
  texts->setSpacing(toastPx(4));
  texts->addWidget(
      new TextLocalize(QStringLiteral("tips"),
                       {.style = appTextStyle({.color = kBlackColor, .fontSize = 20, .fontWeight = QFont::DemiBold}),
                        .textAlign = Qt::AlignCenter}));
  auto* message =
      new TextLocalize(QStringLiteral("noticeFontSizeContent"),
                       {.color = QColor::fromRgba(0xFF707070), .fontSize = 17, .textAlign = Qt::AlignCenter});
  // The box takes the height of every line the message wraps into at its
  // width, so the whole text shows.
  message->setMinimumHeight(message->heightForWidth(toastPx(270) - 2 * toastPx(16)));
  texts->addWidget(message);
  column->addLayout(texts);
  auto* rule = new RoundedBox(QColor(0x3C, 0x3C, 0x43, 0x4D), 0);
  // One real pixel, left unscaled so the rule stays a hairline at every ratio.
  rule->setFixedHeight(1);
  column->addWidget(rule);
  auto* route = new ToastAlertRoute(root, box);
  // Becomes null when the route is destroyed, for example along with its root, so the tap handler
  // never holds a dangling pointer.
  const QPointer<ToastAlertRoute> handle(route);
  auto* action = appButton({.bgColor = kClearColor,
                            .fontSize = 18,
                            .height = 45,
                            .onTap =
                                [handle] {
                                  // Deferred because the button being tapped belongs to the route;
                                  // deleting it at once would destroy the button inside its own
                                  // handler.
                                  if (handle) handle->deleteLater();
                                },
                            .radius = 0,
                            .title = QStringLiteral("button_ok"),
                            .titleColor = actionColor,
                            .width = 270});
  action->setObjectName(QStringLiteral("iosAlertAction"));
  column->addWidget(action);
  route->setGeometry(root->rect());
  if (layer && layer->root() == root) layer->placeUnderEntries(route);
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  route->show();
  // Takes the keyboard from the page, so key presses arrive at the route and stop there.
  route->setFocus(Qt::OtherFocusReason);
}
