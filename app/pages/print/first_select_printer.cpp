/*
 * Asks for a printer model with a grid of picture cards and, at start, schedules that question if
 * no model is chosen. The dialog follows two view models: a change of the model list goes to
 * rebuild(), which remakes the whole body when the load status differs and otherwise just the
 * grid, while a change of the selection goes straight to rebuildGrid(). Tapping a card writes the
 * model to the selection, which enables the OK button; OK writes it again as confirmed, empties
 * the search and closes the dialog. Both view models are held by reference and have to outlive the
 * dialog.
 */
#include "app/pages/print/first_select_printer.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/network_image.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/search_suggestion_bar.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/print/print_panel.h"
#include "app/pages/print/printer_models.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace print {

namespace {

// A printer drawn in outline: the stand-in for a model picture that did
// not load.
void paintNullPrinter(QPainter& p, const QRectF& box) {
  // All parts scale with s, half of the shorter side: a box of 150 by 138 gives s = 69 and a body
  // 69 wide and about 38 high.
  const double s = std::min(box.width(), box.height()) * 0.5;
  QRectF body(0, 0, s, s * 0.55);
  body.moveCenter(box.center());
  QPen pen(kColorGreyAEAEAE, std::max(1.5, s / 20));
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body, s / 12, s / 12);
  p.drawRect(QRectF(body.left() + s * 0.2, body.top() - s * 0.25, s * 0.6, s * 0.25));
  // Starts 0.15 s above the body's lower edge and is 0.35 s high, so it sticks out 0.2 s below.
  p.drawRect(QRectF(body.left() + s * 0.2, body.bottom() - s * 0.15, s * 0.6, s * 0.35));
}

// The check mark of the chosen card: a theme-coloured disc with a tick.
void paintCheckMark(QPainter& p, const QRectF& box) {
  p.setPen(Qt::NoPen);
  p.setBrush(kThemeColor);
  p.drawEllipse(box);
  QPainterPath tick;
  tick.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.52);
  tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
  tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.33);
  // The stroke is an eighth of the disc's width, 1.875 for a disc of 15; the floor of 1.2 takes
  // over below a width of 9.6.
  p.setPen(QPen(kWhiteColor, std::max(1.2, box.width() / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
}

// One model's card, which paints its frame, picture, name and check mark itself. Whether it is
// chosen is fixed at construction, so a new choice is shown by building new cards, not by changing
// this one. The picture comes later through the image cache's callback, and the card repaints
// then.
class ModelCard : public QWidget {
 public:
  ModelCard(const PrinterInfoModel& model, bool chosen, std::function<void()> onTap, QWidget* parent = nullptr)
      : QWidget(parent), chosen_(chosen), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("printerCard:") + model.deviceName);
    name_ = QStringLiteral("  ") + model.deviceName;
    if (!model.deviceImg.isEmpty()) {
      // Set before the request, so that a callback run straight away would still leave it false.
      loading_ = true;
      NetworkImageCache::instance().load(model.deviceImg, this, [this, address = model.deviceImg](const QImage& img) {
        // A null image ends the loading as well; with picture_ still null, the next paint draws
        // the outlined printer.
        loading_ = false;
        if (img.isNull()) llog().e(QStringLiteral("加载图片失败    ") + QStringLiteral("no picture at ") + address);
        picture_ = img;
        update();
      });
    }
  }
  bool chosen() const { return chosen_; }
  // Also true for a model without a picture address, since loading_ is then never set.
  bool showsFallback() const { return !loading_ && picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The inset of 1 leaves room for the outer half of the chosen card's pen, which is 2 wide and
    // centred on the frame's edge.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(chosen_ ? kThemeColor : kBoardColor, chosen_ ? 2 : 1));
    p.setBrush(kWhiteColor);
    p.drawRoundedRect(frame, 6, 6);
    const double nameH = uiRatio(40);
    QRectF pictureBox = frame.adjusted(4, 4, -4, -nameH);
    p.fillRect(pictureBox, kColorGreyF8F8F8);
    // The picture gets at most 150 by 138 scaled units, and less where the card is smaller.
    const QSizeF area = QSizeF(uiRatio(150), uiRatio(138)).boundedTo(pictureBox.size());
    QRectF inner(QPointF(), area);
    inner.moveCenter(pictureBox.center());
    if (!picture_.isNull()) {
      // Fits the picture whole without distortion: 300 by 300 in an area of 150 by 138 becomes 138
      // by 138, centred. While the picture is loading neither branch draws, and the grey box stays
      // empty.
      QSizeF s = QSizeF(picture_.size()).scaled(inner.size(), Qt::KeepAspectRatio);
      QRectF r(QPointF(), s);
      r.moveCenter(inner.center());
      p.drawImage(r, picture_);
    } else if (!loading_) {
      paintNullPrinter(p, inner);
    }
    QFont f = font();
    // Qt refuses a pixel size of 0 or less, hence the floor of 1 for very small ratios.
    f.setPixelSize(std::max(1, qRound(uiRatio(13))));
    p.setFont(f);
    p.setPen(kBlackColor);
    p.drawText(QRectF(frame.left(), frame.bottom() - nameH, frame.width(), nameH),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(name_, Qt::ElideRight, int(frame.width())));
    if (chosen_)
      paintCheckMark(p,
                     QRectF(pictureBox.left() + uiRatio(10), pictureBox.top() + uiRatio(10), uiRatio(15), uiRatio(15)));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The tap counts on release, so dragging off the card before letting go cancels it. The
    // callback can lead to this card being replaced, so nothing should follow it here.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  bool chosen_;
  std::function<void()> onTap_;
  QString name_;
  QImage picture_;
  bool loading_ = false;
};

}  // namespace

FirstSelectPrinterDialog::FirstSelectPrinterDialog(PrinterInfoViewModel& models, SelectPrinterViewModel& selected,
                                                   std::function<void()> onTapModel, double height, QWidget* parent)
    : QWidget(parent), models_(models), selected_(selected), onTapModel_(std::move(onTapModel)), height_(height) {
  setObjectName(QStringLiteral("firstSelectPrinterDialog"));
  // height_ is that of the whole dialog, so the title's share is taken off to get the height of
  // this body.
  setFixedSize(qRound(uiRatio(kPrintDialogW)), qRound(uiRatio(height_) - kDialogTitleWidgetHeight()));
  new QVBoxLayout(this);
  layout()->setContentsMargins(0, 0, 0, 0);
  connect(&models_, &PrinterInfoViewModel::changed, this, &FirstSelectPrinterDialog::rebuild);
  connect(&selected_, &SelectPrinterViewModel::changed, this, &FirstSelectPrinterDialog::rebuildGrid);
  rebuild();
}

QWidget* FirstSelectPrinterDialog::cardOf(const QString& deviceName) const {
  // Relies on the object name ModelCard gives itself; both places must build it alike.
  return findChild<QWidget*>(QStringLiteral("printerCard:") + deviceName);
}

void FirstSelectPrinterDialog::rebuild() {
  const int status = static_cast<int>(models_.status());
  // While data stays loaded, only the grid is remade, and the search box being typed in survives.
  // On the first call body_ is null, which forces the full build.
  if (status == builtStatus_ && body_ && models_.status() == LoadStatus::data) {
    // Only the list changed (the search): the search box keeps its focus.
    rebuildGrid();
    return;
  }
  builtStatus_ = status;
  if (body_) body_->deleteLater();
  body_ = new QWidget(this);
  // Both pointed into the old body. The loading and error cases return before making new ones, and
  // rebuildGrid() takes a null gridHost_ as a sign that there is nothing to fill.
  gridHost_ = nullptr;
  ok_ = nullptr;
  layout()->addWidget(body_);
  auto* v = new QVBoxLayout(body_);
  v->setContentsMargins(qRound(uiRatio(20)), 0, qRound(uiRatio(20)), qRound(uiRatio(10)));
  v->setSpacing(0);
  switch (models_.status()) {
    case LoadStatus::loading: v->addWidget(loadingBoxWidget(), 1, Qt::AlignCenter); return;
    case LoadStatus::error:
      v->addWidget(new TextLocalize(models_.errorText(), {.textAlign = Qt::AlignCenter}), 1);
      return;
    case LoadStatus::data: break;
  }
  v->addSpacing(qRound(uiRatio(20)));
  auto* searchBox = new RoundedBox(kWhiteColor, 6);
  searchBox->setFixedSize(qRound(uiRatio(360)), qRound(uiRatio(40)));
  auto* s = new QHBoxLayout(searchBox);
  s->setContentsMargins(qRound(uiRatio(5)), qRound(uiRatio(2)), qRound(uiRatio(5)), qRound(uiRatio(2)));
  SearchSuggestionOptions searchOptions;
  searchOptions.showSuggestion = false;
  searchOptions.width = 350;
  searchOptions.height = 35;
  SearchSuggestionBar* search = searchSuggestionBar(models_.searchField(), {}, {}, searchOptions);
  search->setObjectName(QStringLiteral("printerSearch"));
  s->addWidget(search);
  v->addWidget(searchBox);
  gridHost_ = new QWidget(body_);
  // The 120 units cover what stands around the grid: 20 above the search box, 40 for the box
  // itself, and 60 for the OK row with its button of 40 and the bottom margin of 10.
  gridHost_->setFixedHeight(qRound(uiRatio(height_) - kDialogTitleWidgetHeight() - uiRatio(120)));
  new QVBoxLayout(gridHost_);
  gridHost_->layout()->setContentsMargins(0, qRound(uiRatio(10)), 0, 0);
  v->addWidget(gridHost_);
  v->addStretch(1);
  auto* okRow = new QWidget(body_);
  // rebuildGrid() finds the row by this name to put the button in.
  okRow->setObjectName(QStringLiteral("okRow"));
  new QHBoxLayout(okRow);
  okRow->layout()->setContentsMargins(0, 0, 0, 0);
  v->addWidget(okRow);
  rebuildGrid();
}

QWidget* FirstSelectPrinterDialog::card(const PrinterInfoModel& model, bool chosen) {
  // The model is captured by value, so the card does not depend on the list entry it was made
  // from.
  return new ModelCard(model, chosen, [this, model] {
    llog().d(QStringLiteral("选择打印机 点击了 ") + printerInfoModelToJson(model));
    // This can set off rebuildGrid(), which replaces the very card being tapped; its deleteLater
    // keeps the card, and this lambda with it, alive until the tap is handled. The false marks a
    // choice not yet confirmed, where the OK button passes true.
    selected_.update(model, false);
    if (onTapModel_) onTapModel_();
  });
}

void FirstSelectPrinterDialog::rebuildGrid() {
  if (!gridHost_) return;
  QLayout* host = gridHost_->layout();
  while (QLayoutItem* item = host->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Unparenting takes the old grid out of view and out of cardOf()'s search at once. The
      // deletion has to wait for the event loop, because a click on one of its cards may still be
      // running.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    // takeAt() hands over the layout item, which is separate from its widget and must be deleted
    // here.
    delete item;
  }
  const QList<PrinterInfoModel>& list = models_.published();
  const QString chosen = selected_.getState().deviceName;
  if (list.isEmpty()) {
    NullBoxOptions empty;
    empty.title = QStringLiteral("tips_nullContent");
    host->addWidget(nullBoxWidget(empty));
  } else {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* grid = new QWidget;
    grid->setAutoFillBackground(true);
    QPalette white = grid->palette();
    white.setColor(QPalette::Window, kWhiteColor);
    grid->setPalette(white);
    auto* g = new QGridLayout(grid);
    const int gap = qRound(uiRatio(10));
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(gap);
    // Six columns share the width left after the side margins, the five gaps and 20 pixels more.
    // At a ratio of 1 and a width of 900 that is (900 - 40 - 50 - 20) / 6 = 131, and the height is
    // 131 / 0.8, rounded to 164.
    const int cellW = (width() - qRound(uiRatio(40)) - 5 * gap - 20) / 6;
    const int cellH = qRound(cellW / 0.8);
    for (int i = 0; i < list.size(); ++i) {
      const PrinterInfoModel& m = list.at(i);
      // With no choice made, chosen is empty; the first test keeps a model with an empty name from
      // being marked.
      QWidget* c = card(m, !chosen.isEmpty() && m.deviceName == chosen);
      c->setFixedSize(cellW, cellH);
      g->addWidget(c, i / 6, i % 6);
    }
    // Rounds up to the number of rows used, which is also the index of the first free row: 7
    // models give 12 / 6 = 2, with rows 0 and 1 filled. That row and the free column 6 take the
    // spare space, which keeps the cards together at the top left.
    g->setRowStretch(int(list.size() + 5) / 6, 1);
    g->setColumnStretch(6, 1);
    scroll->setWidget(grid);
    host->addWidget(scroll);
  }
  // The OK button follows the choice.
  if (QWidget* okRow = body_ ? body_->findChild<QWidget*>(QStringLiteral("okRow")) : nullptr) {
    // The button is made anew each time, since its colour and enabled state are set at
    // construction.
    if (ok_) {
      ok_->hide();
      ok_->setParent(nullptr);
      ok_->deleteLater();
    }
    const bool enabled = !chosen.isEmpty();
    ok_ = appButton({.bgColor = enabled ? kThemeColor : kDezirirBlueColor267ECA,
                     .fontSize = 17,
                     .height = 40,
                     .isEnable = enabled,
                     .onTap =
                         [this] {
                           // Writes the same model again, now as confirmed. This too can replace
                           // the button whose handler is running, which its deleteLater allows
                           // for.
                           selected_.update(selected_.getState(), true);
                           models_.searchField()->setText(QString());
                           // Closes whichever dialog is on top, so it counts on this one being
                           // there.
                           dismissTopDialog();
                         },
                     .radius = 6,
                     .title = QStringLiteral("button_ok"),
                     .titleColor = kWhiteColor,
                     .width = 230});
    ok_->setObjectName(QStringLiteral("firstSelectOk"));
    // The cast holds because rebuild() gives okRow a QHBoxLayout.
    static_cast<QHBoxLayout*>(okRow->layout())->addStretch(1);
    okRow->layout()->addWidget(ok_);
  }
}

QString firstSelectPrinterDialog(PrinterInfoViewModel& models, SelectPrinterViewModel& selected,
                                 std::function<void()> onTapModel) {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) return {};
  auto* body = new FirstSelectPrinterDialog(models, selected, std::move(onTapModel));
  // The 700 here must agree with the height the body takes by default, from which it works out its
  // own size. Without a close button or a click on the mask, the OK button is the way out offered
  // here.
  PublicDialogWidget* frame = publicDialogWidget(body, QStringLiteral("selectDeviceModel"),
                                                 {.bgColor = kWhiteColor,
                                                  .dialogBgColor = kWhiteColor,
                                                  .height = 700,
                                                  .showCloseBtn = false,
                                                  .width = kPrintDialogW});
  return layer->showDialog(frame, {.tag = QString::fromLatin1(kFirstSelectPrinterTag), .clickMaskDismiss = false});
}

bool checkFirstSelectPrinter(PrinterInfoViewModel& models, SelectPrinterViewModel& selected,
                             std::function<void()> onTapModel) {
  if (!selected.getState().deviceName.isEmpty()) return false;
  // The local list is in at once; the cloud's follows whenever it comes.
  models.build();
  AppTimer::instance().singleShot(kFirstSelectPrinterDelayMs,
                                  [&models, &selected, onTap = std::move(onTapModel)]() mutable {
                                    firstSelectPrinterDialog(models, selected, std::move(onTap));
                                  });
  return true;
}

}  // namespace print
