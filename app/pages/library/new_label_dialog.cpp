/*
 * Builds the window where a paper is picked, either to open a blank document or to hand the choice
 * to a caller. SystemLabel holds a shared view model: its change signal rebuilds the printer row
 * and the section rows on the left, while the grid follows the model's paging controller and asks
 * card() for its cells. A click passes through CardTap to tapped(), which branches on the
 * free-size card and on the mode. The work that waits runs in coroutines, and the dialogs are
 * closed by their tags, so no code needs a pointer to the frame.
 */
#include "app/pages/library/new_label_dialog.h"

#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/image_btn_widget.h"
#include "app/controls/paged_grid.h"
#include "app/controls/progress_ring.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/core/number_format.h"
#include "app/core/screen_manage.h"
#include "app/core/timer_tools.h"
#include "app/pages/library/custom_label_dialog.h"
#include "app/pages/library/library_pixels.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/new_label_view_model.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_grid_parts.h"
#include "app/pages/library/template_opener.h"
#include "app/pages/print/printer_models.h"
#include "platform/pictures/picture_file.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVBoxLayout>
#include <QtMath>

namespace file_local {

void dismissTag(const char* tag) {
  // Without a dialog layer there is nothing to close.
  if (DialogLayer* layer = DialogLayer::instance()) layer->dismiss(QString::fromLatin1(tag));
}

// One section row of the left column.
class LabelTypeRow : public QWidget {
 public:
  // The chosen state is fixed at construction; a new choice shows because showTypes() builds new
  // rows.
  LabelTypeRow(const QString& typeName, bool chosen, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), chosen_(chosen), onTap_(std::move(onTap)) {
    setObjectName(QString::fromLatin1(kLabelTypeRowName));
    setFixedHeight(px(50));
    // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(px(20), 0, px(10), 0);
    TextLocalizeArgs a;
    a.color = chosen ? kThemeColor : kBlackColor;
    a.fontSize = 15;
    line->addWidget(new TextLocalize(typeName, a, this));
  }
  bool chosen() const { return chosen_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor ground = chosen_ ? kDezirirThemeColor : (underMouse() ? kHoverGreyBackgroundColor : kWhiteColor);
    p.fillRect(rect(), ground);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The release must still be inside the row, so a press dragged off it chooses nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  bool chosen_;
  std::function<void()> onTap_;
};

// The card that makes a label of a free size: white, rounded, a light
// shadow while the pointer is over it.
class CustomLabelCard : public QWidget {
 public:
  explicit CustomLabelCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("customLabelCard"));
    setAttribute(Qt::WA_Hover);
    background_ = platform::readPictureFile(QStringLiteral(":/assets/icons/customBg@3x.png"));
    plus_ = platform::readPictureFile(QStringLiteral(":/assets/icons/add@3x.png"));
    auto* column = new QVBoxLayout(this);
    column_ = column;
    column->addStretch(1);
    auto* box = new QWidget(this);
    // An empty box that only reserves the place of the add sign; paintEvent draws the sign around
    // its centre.
    box->setFixedSize(px(70), px(70));
    column->addWidget(box, 0, Qt::AlignHCenter);
    plusBox_ = box;
    TextLocalizeArgs a;
    a.color = kColorGreyAEAEAE;
    a.fontSize = 14;
    a.textAlign = Qt::AlignCenter;
    column->addWidget(new TextLocalize(QStringLiteral("custom_template"), a, this));
    column->addStretch(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath round;
    round.addRoundedRect(QRectF(rect()), uiRatio(6), uiRatio(6));
    p.fillPath(round, kWhiteColor);
    // Clips what follows to the rounded shape, or the picture would fill the corners.
    p.setClipPath(round);
    if (!background_.isNull()) p.drawImage(QRectF(rect()), background_);
    if (!plus_.isNull()) {
      // The add sign tinted grey, 36 units wide in its box.
      QImage tinted = plus_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QPainter t(&tinted);
      // SourceIn keeps the picture's transparency and replaces its colour, so the fill turns just
      // the sign grey. This needs an image format with an alpha channel, hence the conversion.
      t.setCompositionMode(QPainter::CompositionMode_SourceIn);
      t.fillRect(tinted.rect(), kColorGreyAEAEAE);
      // The painter has to finish with the image before the image is drawn onto the card.
      t.end();
      const double side = uiRatio(36);
      const QPointF centre = QRectF(plusBox_->geometry()).center();
      p.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), tinted);
    }
    // The hover shadow along the inside of the edge, painted here: a
    // graphics effect inside a dialog leaves it unpainted on a real screen.
    if (hovered_) {
      p.setBrush(Qt::NoBrush);
      // Four one-pixel outlines, each a pixel further in and fainter: their alpha is 46, 35, 24
      // and 13. The half pixel puts the line on pixel centres, so it stays sharp.
      for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(0, 0, 0, 46 - 11 * i), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5 + i, 0.5 + i, -0.5 - i, -0.5 - i), uiRatio(6), uiRatio(6));
      }
    }
  }
  bool event(QEvent* e) override {
    // These events arrive because WA_Hover is set. They are still passed on to QWidget below.
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
      hovered_ = e->type() == QEvent::HoverEnter;
      update();
    }
    return QWidget::event(e);
  }
  // The caption wraps inside the picture's dashed frame, which stands an
  // eighth of the card's width in from each side: a long caption (Hebrew,
  // Polish) ran across the dashes.
  void resizeEvent(QResizeEvent* e) override {
    // Rounded up so that the text never touches the dashes: a card 200 pixels wide gives 26.1, so
    // the inset is 27.
    const int inset = qCeil(width() * kDashedFrameInset);
    const QMargins m = column_->contentsMargins();
    // Setting margins makes the layout run again, so it is done only when the inset really
    // changed.
    if (m.left() != inset) column_->setContentsMargins(inset, m.top(), inset, m.bottom());
    QWidget::resizeEvent(e);
  }

 private:
  // Where the dashes of customBg stand, as a share of its width (their far
  // side: 94 of 720 pixels).
  static constexpr double kDashedFrameInset = 94.0 / 720.0;
  QImage background_;
  QImage plus_;
  bool hovered_ = false;
  QWidget* plusBox_ = nullptr;
  QVBoxLayout* column_ = nullptr;
};

// The card's tap decider lives and dies with the card.
class CardTap : public QObject {
 public:
  CardTap(QWidget* card, std::function<void()> action)
      : QObject(card), tap_({}, {}, kLabelCardTapMs, std::move(action)) {}
  void onTapUp() { tap_.onTapUp(); }

 private:
  DoubleTap tap_;
};

QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Opens a blank document of the card's label and remembers the label.
QCoro::Task<void> openLabel(TemplateLibraryScope* ref, std::shared_ptr<NewTemplateViewModel> vm, TemplateModel card) {
  // Read once, so that the two texts and the timestamp name the same moment.
  const QDateTime now = QDateTime::currentDateTime();
  TemplateModel used = card;
  used.createTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  used.updateTime = used.createTime;
  used.updateTimeStamp = now.toMSecsSinceEpoch();
  // A card without a paper code is a plain size, so it takes the translated name for a new
  // template instead of its own.
  if (used.paperCode.isEmpty()) used.name = controlsMessage(QStringLiteral("NewTemplate"));
  // From here there are two copies. The board gets one without the preview and with a fresh local
  // id, so opening the same card twice gives two documents; the other keeps the card's picture and
  // id for the last-used labels.
  TemplateModel opened = used;
  opened.preview.clear();
  opened.localUUID = uuidV4();
  auto opening = ref->opener().openTemplate(true, opened, false);
  co_await opening;
  // vm is a shared pointer held by the coroutine, so the model is still there if the dialog was
  // closed during the wait.
  vm->addToLastUse(used);
  // The dialog stays up until the opening has finished and another 150 ms have passed.
  co_await appDelay(150);
  dismissTag(kNewSystemLabelTag);
}

QCoro::Task<void> refreshPrinterModels(print::PrinterInfoViewModel* models) {
  showLoadingLocalize(QStringLiteral("tips_updating"));
  try {
    auto refreshing = models->refreshConfig();
    co_await refreshing;
  } catch (const std::exception& e) {
    // Caught here so that the steps below still run; otherwise the loading notice would stay on
    // screen after a failed refresh.
    llog().e(QStringLiteral("printer models refresh: ") + QString::fromUtf8(e.what()));
  }
  // Keeps the notice visible for half a second more, even when the refresh ends at once.
  co_await appDelay(500);
  dismissDialog();
}

// Tries the list in use first, then the locally stored one. With no models part or a failed read
// the answer is an empty list, and the printer row then has no entries.
QList<PrinterInfoModel> printerModelList(print::PrinterInfoViewModel* models) {
  if (!models) return {};
  if (!models->listInUse().isEmpty()) return models->listInUse();
  try {
    return models->loadLocalPrinterInfo();
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("printer models: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

}  // namespace file_local

using namespace file_local;

SystemLabel::SystemLabel(TemplateLibraryScope& ref, bool isSelectPapercode,
                         std::function<void(const TemplateModel&)> onBackPapercode, QWidget* parent)
    : QWidget(parent),
      ref_(ref),
      isSelectPapercode_(isSelectPapercode),
      onBack_(std::move(onBackPapercode)),
      vm_(ref.newTemplate(isSelectPapercode)) {
  setObjectName(QStringLiteral("systemLabel"));
  // The height is what the dialog leaves below its title bar.
  setFixedSize(px(1000), qRound(kPrintDialogH() - kDialogTitleWidgetHeight()));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kColorGreyF8F8F8);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* deviceBar = new QWidget(this);
  deviceBar->setFixedHeight(px(80));
  deviceRow_ = new QHBoxLayout(deviceBar);
  deviceRow_->setContentsMargins(px(50), 0, px(20), 0);
  deviceRow_->setSpacing(px(10));
  column->addWidget(deviceBar);
  auto* line = new QWidget(this);
  // At least one pixel, or the line would vanish when the screen ratio rounds it down to 0.
  line->setFixedHeight(qMax(1, px(1)));
  line->setAutoFillBackground(true);
  QPalette lp = line->palette();
  lp.setColor(QPalette::Window, kBoardColor);
  line->setPalette(lp);
  column->addWidget(line);

  auto* below = new QHBoxLayout;
  below->setContentsMargins(0, 0, 0, 0);
  below->setSpacing(0);
  auto* left = new QWidget(this);
  left->setFixedWidth(px(300));
  left->setAutoFillBackground(true);
  QPalette wp = left->palette();
  wp.setColor(QPalette::Window, kWhiteColor);
  left->setPalette(wp);
  typeColumn_ = new QVBoxLayout(left);
  typeColumn_->setContentsMargins(0, 0, 0, 0);
  typeColumn_->setSpacing(0);
  typeColumn_->addStretch(1);
  below->addWidget(left);

  PagedGridOptions o = templateGridOptions();
  o.padding = QMarginsF(10, 10, 10, 10);
  // The grid calls back for the widget of an index, and card() reads the template from the same
  // controller.
  grid_ = pagedGrid(
      this, vm_->controller(), [this](int index, QWidget* host) { return card(index, host); }, o);
  below->addWidget(grid_, 1);
  column->addLayout(below, 1);

  buildDeviceRow();
  loadTypes();
  // One signal covers several kinds of change. The sections are asked for again only when the
  // printer differs from the one they were read for; after a tap on a section the stored ones are
  // just drawn again. The printer row is rebuilt in both cases.
  connect(vm_.get(), &NewTemplateViewModel::changed, this, [this] {
    buildDeviceRow();
    if (vm_->dev() != typesFor_)
      loadTypes();
    else
      showTypes();
  });
}

SystemLabel::~SystemLabel() = default;

void SystemLabel::buildDeviceRow() {
  while (QLayoutItem* item = deviceRow_->takeAt(0)) {
    // takeAt() hands over the layout item but not its widget, so both are removed. The widget goes
    // later, because this can run from inside a click on the very list being replaced.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  auto* parent = deviceRow_->parentWidget();
  TextLocalizeArgs a;
  a.color = kTextColorD1D1D;
  a.fontSize = 17;
  a.notTranslate = QStringLiteral(":");
  auto* title = new TextLocalize(QStringLiteral("editor_templateDevice"), a, parent);
  title->setFixedWidth(px(120));
  deviceRow_->addWidget(title);
  const QList<PrinterInfoModel> models = printerModelList(ref_.services().printerModels());
  QList<ArrowListModel> entries;
  for (const PrinterInfoModel& m : models) entries << ArrowListModel{1, m.deviceName, {}};
  ArrowListButtonOptions o;
  o.showBoard = true;
  o.listWidth = 250;
  devices_ = buttonArrowListWidget(
      entries,
      [this, models](int index, const QString&) {
        // models is captured by value, so the index matches the entries shown even if the printer
        // list has been refreshed since.
        if (index < 0 || index >= models.size()) return;
        const PrinterInfoModel chosen = models[index];
        // The choice goes to this dialog's model and, when there is one, to the program's printer
        // choice, so the rest of the library follows it.
        vm_->updateDev(chosen.deviceName);
        if (ref_.services().printer()) ref_.services().printer()->update(chosen, true);
      },
      vm_->dev(), 250, o, parent);
  devices_->setObjectName(QStringLiteral("labelDeviceList"));
  deviceRow_->addWidget(devices_);
  auto* refresh = new ImageBtnWidget(
      QStringLiteral(":/assets/icons/refresh@2x.png"), QString(),
      [this] {
        // The task is let go and finishes by itself; it uses the models part, not this widget.
        if (print::PrinterInfoViewModel* list = ref_.services().printerModels()) refreshPrinterModels(list);
      },
      30, 24, parent);
  refresh->setFixedSize(px(60), px(30));
  refresh->setObjectName(QString::fromLatin1(kLabelRefreshName));
  deviceRow_->addWidget(refresh);
  deviceRow_->addStretch(1);
}

QCoro::Task<void> SystemLabel::loadTypes() {
  const QPointer<SystemLabel> self(this);
  // Numbers the requests so that a late answer can be told from the newest one.
  const quint64 asked = ++typesAsked_;
  // Set before the wait: a change signal arriving meanwhile finds the same printer here and does
  // not start a second request.
  typesFor_ = vm_->dev();
  typeNotice_ = nullptr;
  // The rows are about to be deleted, so no pointer to them may stay behind.
  typeRows_.clear();
  while (QLayoutItem* item = typeColumn_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  auto* spinner = new ProgressRing(kThemeColor, 36, 4, typeColumn_->parentWidget());
  typeColumn_->addWidget(spinner, 0, Qt::AlignCenter);
  QList<LabelTypeModel> rows;
  bool failed = false;
  try {
    auto reading = getTypeList(ref_.services(), typesFor_);
    rows = co_await reading;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("label types: ") + QString::fromUtf8(e.what()));
    // A failure becomes a flag, so showTypes() can tell it from a printer that has no sections.
    failed = true;
  }
  // The widget may be gone, or another printer chosen: if printer A was asked for as 1 and B as 2,
  // A's late answer finds 1 != 2 and is dropped. self comes first because typesAsked_ is a member.
  if (!self || asked != typesAsked_) co_return;
  types_ = rows;
  typesFailed_ = failed;
  showTypes();
}

// Draws the left column from the stored result without asking again. It empties the column first,
// which also removes the spinner of loadTypes().
void SystemLabel::showTypes() {
  typeRows_.clear();
  typeNotice_ = nullptr;
  while (QLayoutItem* item = typeColumn_->takeAt(0)) {
    // Deleted later, since a tap on one of these rows can lead here while that row is still
    // handling its mouse event.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  QWidget* host = typeColumn_->parentWidget();
  if (typesFailed_) {
    // A plain QLabel, so the word is shown as it stands. It is the column's only content, and the
    // section rows are skipped.
    auto* text = new QLabel(QStringLiteral("error"), host);
    typeNotice_ = text;
    typeColumn_->addWidget(text, 0, Qt::AlignCenter);
    return;
  }
  for (int i = 0; i < types_.size(); ++i) {
    // Copied for the tap handler, which must not depend on types_, as that list is replaced by the
    // next load. The handler passes both the section's id and its position; the position decides
    // which row is drawn as chosen.
    const LabelTypeModel type = types_[i];
    auto* row = new LabelTypeRow(
        type.typeName, i == vm_->state().typeIndex, [this, type, i] { vm_->updateTypeId(type.id, i); }, host);
    typeRows_ << row;
    typeColumn_->addWidget(row);
  }
  // Takes up the rest of the height and keeps the rows at the top.
  typeColumn_->addStretch(1);
}

QWidget* SystemLabel::card(int index, QWidget* host) {
  // value() gives a default template for an index past the end, for example when the list has
  // shrunk meanwhile, where operator[] would need a valid index.
  const TemplateModel t = vm_->controller()->items().value(index);
  QWidget* shown = nullptr;
  if (isCustomCard(t)) {
    shown = new CustomLabelCard(host);
  } else {
    QString title = t.name;
    // In the first section a card without a paper code is titled by its size, width x height.
    // Other cards keep their name.
    if (vm_->state().typeIndex == 0 && t.paperCode.isEmpty())
      title = doubleExtension::stringToIntOrDouble(t.width) + QStringLiteral(" x ") +
              doubleExtension::stringToIntOrDouble(t.height);
    shown = new TemplateCell({.name = title,
                              .height = t.height,
                              .width = t.width,
                              .imageUrl = t.preview,
                              .sizeTextStyle = appTextStyle({.color = kGrayTextColor, .fontSize = 12}),
                              .titleTextStyle = appTextStyle(
                                  {.color = QColor::fromRgba(0xFF202020), .fontSize = 13, .fontWeight = QFont::Bold})},
                             host);
  }
  // The handler keeps its own copy of the template, so the card opens what it shows even if the
  // page list has changed since. CardTap is a child of the card, so the pointer captured for the
  // click below stays valid as long as the card.
  auto* tap = new CardTap(shown, [this, t] { tapped(t); });
  onLeftClick(shown, [tap] { tap->onTapUp(); });
  return shown;
}

void SystemLabel::tapped(const TemplateModel& card) {
  // The free-size card is tested first because it has no finished label to open or return.
  if (isCustomCard(card)) {
    if (isSelectPapercode_) {
      // The paper chooser asks for no size here: the caller gets the card with the current printer
      // and the translated text for a custom paper code.
      TemplateModel answer = card;
      answer.device = vm_->dev();
      answer.paperCode = controlsMessage(QStringLiteral("papercodeCustom"));
      if (onBack_) onBack_(answer);
      dismissTag(kPaperCodeSelectTag);
      return;
    }
    // The handler below holds the model itself and not this widget, so the made label can be
    // remembered even after this dialog has been destroyed.
    const std::shared_ptr<NewTemplateViewModel> vm = vm_;
    showNewCustomLabelDialog(
        ref_,
        [] {
          // Two dialogs are stacked at this point: the size dialog and the new-label dialog
          // beneath it. Both are closed.
          dismissTag(kCustomLabelTag);
          dismissTag(kNewSystemLabelTag);
        },
        [vm](const TemplateModel& made) {
          TemplateModel used = made;
          // The same name that openLabel() gives to plain sizes.
          used.name = controlsMessage(QStringLiteral("NewTemplate"));
          vm->addToLastUse(used);
        });
    return;
  }
  if (isSelectPapercode_) {
    // The caller gets the card as it is, before the dialog closes; no document is opened in this
    // mode.
    if (onBack_) onBack_(card);
    dismissTag(kPaperCodeSelectTag);
    return;
  }
  llog().d(QString::fromUtf8("点击了  ") + card.name);
  // The coroutine takes its own copies of vm_ and card, which it needs because it outlasts this
  // call and closes the dialog itself.
  openLabel(&ref_, vm_, card);
}

namespace file_local {
void showLabelFrame(SystemLabel* body, const QString& title, const char* tag) {
  PublicDialogArgs args;
  // The same design width as the body, which fixes its own size in SystemLabel's constructor.
  args.width = 1000;
  args.height = 650;
  args.bgColor = kColorGreyEBEBEB;
  args.dialogBgColor = kColorGreyEBEBEB;
  auto* frame = publicDialogWidget(body, title, std::move(args));
  if (DialogLayer* layer = DialogLayer::instance()) {
    LayerDialogOptions o;
    o.tag = QString::fromLatin1(tag);
    layer->showDialog(frame, o);
  } else {
    // With no layer nobody would take over the frame, so it is deleted here.
    delete frame;
  }
}
}  // namespace file_local

void showNewSystemLabelDialog(TemplateLibraryScope& ref) {
  // Asked before anything is built: when no further template may be opened, the dialog would have
  // no use.
  if (!ref.opener().checkOpenTemplateMax()) return;
  DialogLayer* layer = DialogLayer::instance();
  // A second click while the dialog is open does nothing. The test comes before SystemLabel is
  // made, because its constructor already starts reading the sections.
  if (!layer || layer->isOpen(QString::fromLatin1(kNewSystemLabelTag))) return;
  showLabelFrame(new SystemLabel(ref, false), QStringLiteral("NewTemplate"), kNewSystemLabelTag);
}

// The limit on open templates is not asked here, since the choice only goes to the callback and no
// board is opened.
void showPaperCodeSelect(TemplateLibraryScope& ref, std::function<void(const TemplateModel&)> onBackPapercode) {
  showLabelFrame(new SystemLabel(ref, true, std::move(onBackPapercode)), QStringLiteral("selectPaper"),
                 kPaperCodeSelectTag);
}
