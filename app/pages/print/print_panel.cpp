/*
 * Builds the print dialog and drives a print run from it. The constructor turns the template's
 * elements and the optional spreadsheet binding into a PageContent, which gives the elements of
 * each page, while IndexPageVM2 holds the shown page, the copies and the range. Most controls only
 * change that model, and its changed signal leads to refresh, which redraws the preview. A print
 * goes from printImage through printDespiteErrors to startRun: printer and codes are checked, web
 * pictures awaited, then a PrintRun starts with its own settings. That run lives in run_ until its
 * finished signal.
 */
#include "app/pages/print/print_panel.h"

#include "app/controls/arrow_icon.h"
#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/print_enum.h"
#include "app/model/printer_model_lookup.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/print/code_warnings.h"
#include "app/pages/print/print_icons.h"
#include "app/pages/print/print_page.h"
#include "app/pages/print/printer_models.h"
#include "app/pages/print/printer_settings.h"
#include "app/render/image_painter.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace print {

// The test is negated so that NaN, which fails every comparison, also gives 1. Fractions are cut:
// 2.7 allows 2 copies and 0.5 still allows 1. The cap of 1e12 keeps the cast within qint64 even
// for infinity.
qint64 copiesLimit(double maxPrintNum) {
  if (!(maxPrintNum >= 1)) return 1;
  return static_cast<qint64>(std::min(std::floor(maxPrintNum), 1e12));
}

// Either a preview or a local directory name is enough for a record; with neither, nothing is
// returned and startRun adds nothing to the list. The record is a copy that differs from the
// printed template only in its number of copies.
std::optional<TemplateModel> lastOpenRecord(const TemplateModel& printed, qint64 copies) {
  if (printed.preview.isEmpty() && printed.localDirectoryName.isEmpty()) return std::nullopt;
  TemplateModel record = printed;
  record.localHistoryPrintNum = copies;
  return record;
}

QString labelSizeText(double widthMm, double heightMm) {
  const auto mm = [](double v) { return QString::number(v, 'g', 12); };
  return mm(widthMm) + QStringLiteral(" x ") + mm(heightMm) + QStringLiteral(" mm");
}

// Turns the binding's chosen sheet into a table of column names and rows. The loop does not stop
// at a match, so of two sheets with the same name the later one is taken. A name that matches none
// falls back to the first sheet, and a binding without sheets gives null.
std::shared_ptr<const RowSource> rowsOfBinding(const ExcelRibbonModel& binding) {
  const ExcelSheetModel* sheet = nullptr;
  for (const ExcelSheetModel& s : binding.sheetModelList)
    if (s.name == binding.sheetName) sheet = &s;
  if (!sheet && !binding.sheetModelList.isEmpty()) sheet = &binding.sheetModelList.first();
  if (!sheet) return nullptr;
  // Puts each cell at its column index and fills gaps with empty texts: cells at 0 and 2 holding
  // "A" and "C" give "A", "", "C". A cell whose index is already filled, by a duplicate or by
  // cells out of order, is dropped, so the first one wins.
  const auto valuesOf = [](const ExcelSheetCellModel& row) {
    QStringList values;
    for (const ExcelCellModel& c : row.rowDataList) {
      while (values.size() < c.columnIndex) values << QString();
      if (values.size() == c.columnIndex) values << c.value.value_or(QString());
    }
    return values;
  };
  QStringList columns;
  QList<QStringList> rows;
  // The header is the first row in the list, whatever its index field says. Its texts name the
  // columns in either case, and they become a printed row as well only when firstRowSelected is
  // set.
  const ExcelSheetCellModel* header = sheet->cells.isEmpty() ? nullptr : &sheet->cells.first();
  if (header) {
    columns = valuesOf(*header);
    if (binding.firstRowSelected) rows << columns;
  }
  // Rows follow the order of the selection, and an index selected twice gives two rows. An index
  // the sheet does not hold gives an empty row instead of being skipped, so the rows after it keep
  // their page: selecting 3, 9, 4 without a row 9 still makes three rows.
  for (qint64 index : binding.selectedIndexes) {
    const auto row = std::find_if(sheet->cells.begin(), sheet->cells.end(),
                                  [index](const ExcelSheetCellModel& r) { return r.index == index; });
    rows << (row != sheet->cells.end() ? valuesOf(*row) : QStringList{});
  }
  return std::make_shared<RowTable>(columns, rows);
}

// ---- preview

PrintPreview::PrintPreview(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("printPreview")); }

// The picture is stored unmirrored and flipped only when painted. The ratio must stay above 0
// because pictureRect divides by it, so zero, negative values and NaN become 1.
void PrintPreview::setPicture(const QImage& picture, bool mirrored, double pixelsPerDot) {
  picture_ = picture;
  mirrored_ = mirrored;
  pixelsPerDot_ = pixelsPerDot > 0 ? pixelsPerDot : 1;
  update();
}

QImage PrintPreview::shownPicture() const { return mirrored_ ? picture_.mirrored(true, false) : picture_; }

// The smaller of the two ratios makes the label fit both ways. Where the design box comes to 528 x
// 500 pixels, a label of 400 x 240 dots gives 1.32 and 2.08, so 1.32 is used. An empty size
// returns 1 and avoids a division by zero.
double PrintPreview::scaleFor(const QSizeF& labelDots) {
  if (labelDots.isEmpty()) return 1;
  return std::min(uiRatio(528) / labelDots.width(), uiRatio(500) / labelDots.height());
}

// Goes back from picture pixels to label dots before scaling, so a sharper capture does not look
// larger. A picture of 600 x 360 at 1.5 pixels per dot is 400 x 240 dots; scaled by 1.32 it takes
// 528 x 317 pixels, and in a widget of 600 x 500 it starts at (36, 91).
QRect PrintPreview::pictureRect() const {
  if (picture_.isNull() || width() <= 0 || height() <= 0) return {};
  const QSizeF dots = QSizeF(picture_.size()) / pixelsPerDot_;
  const double scale = scaleFor(dots);
  // The factor is used only to enlarge. A label beyond the design box keeps its size in dots here,
  // and just the widget's real size can shrink it.
  QSizeF shown = scale > 1 ? dots * scale : dots;
  // Whatever does not fit is shrunk as a whole, so the label keeps its
  // aspect; whole pixels, so the drawn label has exactly this box.
  if (shown.width() > width() || shown.height() > height()) shown = dots.scaled(QSizeF(size()), Qt::KeepAspectRatio);
  // A very long, thin label could round to 0 on one side, so each side keeps at least one pixel.
  // The clamp needs an upper bound of 1 or more, which the size check at the top ensures.
  const int w = std::clamp(qRound(shown.width()), 1, width());
  const int h = std::clamp(qRound(shown.height()), 1, height());
  return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void PrintPreview::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(pictureRect(), shownPicture());
}

namespace {

// The icons of the page bar: to the first page, back, on, to the last page.
enum class PageIcon { first, previous, next, last };

class PageIconView : public QWidget {
 public:
  PageIconView(PageIcon icon, QWidget* parent = nullptr) : QWidget(parent), icon_(icon) {
    // The icon covers its button, so mouse events must pass through it for the tap to arrive.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(qRound(uiRatio(20)), qRound(uiRatio(20)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(width() * 0.2, height() * 0.2, -width() * 0.2, -height() * 0.2);
    const bool left = icon_ == PageIcon::first || icon_ == PageIcon::previous;
    QRectF arrow = r;
    // The icons for the first and last page get a bar on the side the arrow points to, and the
    // arrow gives up one and a half bar widths. In a 20 pixel icon the inner square is 12 wide,
    // the bar 1.8, and the arrow starts 2.7 in, which leaves a gap of 0.9.
    if (icon_ == PageIcon::first || icon_ == PageIcon::last) {
      const double bar = std::max(1.5, r.width() * 0.15);
      const QRectF barRect =
          left ? QRectF(r.left(), r.top(), bar, r.height()) : QRectF(r.right() - bar, r.top(), bar, r.height());
      p.fillRect(barRect, kBlackColor282828);
      arrow = left ? r.adjusted(bar * 1.5, 0, 0, 0) : r.adjusted(0, 0, -bar * 1.5, 0);
    }
    paintArrowIcon(p, arrow, left ? ArrowDirection::left : ArrowDirection::right, kBlackColor282828);
  }

 private:
  PageIcon icon_;
};

AppButton* pageButton(PageIcon icon, const QString& name, std::function<void()> onTap) {
  AppButton* b = appButton({.bgColor = kWhiteColor,
                            .borderColor = kBoardColor,
                            .customChild = new PageIconView(icon),
                            .height = 30,
                            .onTap = std::move(onTap),
                            .radius = 4,
                            .width = 60});
  b->setObjectName(name);
  return b;
}

// The suffix goes in as the part that is not translated, so data such as the template's name is
// shown as it stands beside the translated key.
TextLocalize* label(const QString& key, double fontSize = 16, const QString& suffix = {}) {
  return new TextLocalize(key, {.color = kBlackColor282828, .fontSize = fontSize, .notTranslate = suffix});
}

// The cases go by what index() returns for the rotation, not by degrees, so its numbering has to
// stay in step with them. A code for which the conversion throws shows the arrow pointing up
// instead of breaking the panel's construction.
ArrowDirection arrowOf(qint64 rotation) {
  try {
    switch (index(fromValue<PrintRotation>(rotation))) {
      case 0: return ArrowDirection::up;
      case 1: return ArrowDirection::right;
      case 2: return ArrowDirection::down;
      default: return ArrowDirection::left;
    }
  } catch (const std::exception&) {
    return ArrowDirection::up;
  }
}

constexpr QRgb kRunFailedColor = 0xFFD93025;

// These two arrays are read with the same index, so their order must match. The keys serve both as
// the label texts and, after "range_", as the object names of the boxes.
const char* const kRangeKeys[] = {"all", "currentPage", "customRange"};
constexpr PrintRangeType kRangeTypes[] = {PrintRangeType::all, PrintRangeType::once, PrintRangeType::custom};

}  // namespace

// ---- panel

PrintTemplateDialog::PrintTemplateDialog(TemplateModel templateModel, std::optional<ExcelRibbonModel> excelModel,
                                         bool saveHistory, PrintPanelServices services, QWidget* parent)
    : QWidget(parent),
      templateModel_(std::move(templateModel)),
      excel_(std::move(excelModel)),
      saveHistory_(saveHistory),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("printTemplateDialog"));
  // A list that was already asked for its printers is used as it is; the refresh button is the way
  // to load it again.
  if (services_.printers && !services_.printers->asked()) services_.printers->build();
  // The page model starts from the number of selected rows, 0 without a binding. It must exist
  // before the columns are built, because printerColumn reads its page count for the range fields.
  pages_ = std::make_unique<IndexPageVM2>(excel_ ? excel_->selectedIndexes.size() : 0);
  QList<EditRibbonBaseModel> wrappers;
  // When the elements cannot be read, the list stays empty and the panel still opens, with the
  // reason in the log.
  try {
    wrappers = ribbonTransformTool().getRibbonDataToModel(templateModel_.ribbonData);
  } catch (const std::exception& e) {
    llog().w(QStringLiteral("print panel: elements not read: %1").arg(QString::fromUtf8(e.what())));
  }
  for (EditRibbonBaseModel& w : wrappers) w.isPreview = true;
  // The sort is stable, so elements with the same position keep the order in which the template
  // stores them.
  std::stable_sort(wrappers.begin(), wrappers.end(),
                   [](const EditRibbonBaseModel& a, const EditRibbonBaseModel& b) { return a.position < b.position; });
  // Without a binding the flag counts as set. The page model and the content are given the same
  // value so that they treat the first row alike.
  const bool firstRow = excel_ ? excel_->firstRowSelected : true;
  pages_->setFirstRowSelected(firstRow);
  content_ = std::make_shared<PageContent>(wrappers, excel_ ? rowsOfBinding(*excel_) : nullptr, firstRow);

  // The frame made in showPrintTemplateDialog has the full kPrintDialogH; the panel inside it is
  // 50 design units lower, which leaves that room to the frame.
  setFixedSize(qRound(uiRatio(kPrintDialogW)), qRound(uiRatio(kPrintDialogH) - uiRatio(50)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Both columns must be built before the signals are connected and refresh first runs, since
  // refresh writes to widgets of each: the range fields on the left, the preview and page bar on
  // the right.
  row->addWidget(printerColumn());
  auto* divider = new QWidget(this);
  divider->setFixedWidth(qRound(uiRatio(2)));
  divider->setAutoFillBackground(true);
  QPalette pal = divider->palette();
  pal.setColor(QPalette::Window, kBoardColor);
  divider->setPalette(pal);
  row->addWidget(divider);
  row->addWidget(previewColumn(), 1);

  connect(pages_.get(), &IndexPageVM2::changed, this, &PrintTemplateDialog::refresh);
  if (services_.printers) {
    connect(services_.printers.get(), &PrinterList::changed, this, &PrintTemplateDialog::refreshPrinters);
    // Another printer may print at another resolution: the preview follows.
    connect(services_.printers.get(), &PrinterList::changed, this, &PrintTemplateDialog::refresh);
  }
  // The printer list may have been built above, before its signal was connected. These two calls
  // pick up whatever it holds by now and give the panel its first picture.
  refreshPrinters();
  refresh();
  // The preview shows web pictures once they have come.
  if (const QStringList pictures = webPictures(); !pictures.isEmpty())
    render::whenWebPicturesReady(pictures, this, [this] { refresh(); });
}

PrintTemplateDialog::~PrintTemplateDialog() = default;

QStringList PrintTemplateDialog::webPictures() const {
  QList<QString> elementData;
  for (const EditRibbonBaseModel& w : content_->elementsFor(pages_->state().index)) elementData << w.data;
  return render::webPictureAddresses(elementData);
}

QWidget* PrintTemplateDialog::printerColumn() {
  auto* column = new QWidget(this);
  column->setFixedWidth(qRound(uiRatio(kPrinterInfoWidth)));
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(qRound(uiRatio(30)), qRound(uiRatio(30)), qRound(uiRatio(20)), qRound(uiRatio(30)));
  v->setSpacing(qRound(uiRatio(12)));

  auto* title = new QHBoxLayout;
  title->addWidget(label(QStringLiteral("eidtor_printerName")));
  title->addStretch(1);
  AppButton* refresh = appButton({.bgColor = kWhiteColor,
                                  .borderColor = kBoardColor,
                                  .customChild = new PrintIconView(PrintIcon::refresh, 24),
                                  .height = 30,
                                  .onTap =
                                      [this] {
                                        if (services_.printers) services_.printers->reload();
                                      },
                                  .radius = 4,
                                  .width = 60});
  refresh->setObjectName(QStringLiteral("printerRefresh"));
  title->addWidget(refresh);
  v->addLayout(title);

  auto* choice = new QHBoxLayout;
  // The box and its layout stay for the life of the column, while refreshPrinters replaces the
  // button inside. Its fixed size keeps the settings link from moving during the swap.
  printerChoiceBox_ = new QWidget(column);
  printerChoiceBox_->setFixedSize(qRound(uiRatio(300)), qRound(uiRatio(40)));
  new QHBoxLayout(printerChoiceBox_);
  printerChoiceBox_->layout()->setContentsMargins(0, 0, 0, 0);
  choice->addWidget(printerChoiceBox_);
  settingsLink_ = appButton({.bgColor = QColor(Qt::transparent),
                             .height = 40,
                             .onTap =
                                 [this] {
                                   if (!services_.printers) return;
                                   // The name is read at the tap, not when the link is built,
                                   // because the chosen printer can change in between. A handler
                                   // from the services takes the place of the default settings
                                   // call.
                                   const QString name = services_.printers->currentPrinter().name;
                                   if (services_.openPrinterSettings)
                                     services_.openPrinterSettings(name);
                                   else
                                     openPrinterSettings(name);
                                 },
                             .title = QStringLiteral("setting_title"),
                             .titleColor = kThemeColor,
                             .width = 80});
  settingsLink_->setObjectName(QStringLiteral("printerSettingsLink"));
  choice->addWidget(settingsLink_);
  choice->addStretch(1);
  v->addLayout(choice);

  v->addWidget(label(QStringLiteral("eidtor_printerNum")));
  // Without a service the limit is 1e9. The field keeps the limit read here, while setCopies asks
  // for it again on each change.
  const qint64 limit = copiesLimit(services_.maxPrintNum ? services_.maxPrintNum() : 1e9);
  // Each callback given to the copies field ends in setCopies, so typed values and the up and down
  // steps pass the same clamp.
  const auto done = [this](std::optional<QtyNumber> value) { setCopies(value); };
  InputNumOptions options;
  options.borderColor = kBoardColor;
  options.onQtyUpChanged = [this](QtyNumber n) { setCopies(n); };
  options.onQtyDownChanged = [this](QtyNumber n) { setCopies(n); };
  copies_ = inputNumWidget(QtyNumber(qint64(1)), QtyNumber(limit), QtyNumber(qint64(1)), done, {}, done, 300,
                           QtyNumber(qint64(1)), options);
  copies_->setObjectName(QStringLiteral("copiesInput"));
  v->addWidget(copies_);

  mirrorBox_ = new QWidget(column);
  auto* mirror = new QHBoxLayout(mirrorBox_);
  mirror->setContentsMargins(0, 0, 0, 0);
  mirror->addWidget(label(QStringLiteral("eidtor_toolMirror")));
  mirror->addStretch(1);
  // The switch's own value is ignored: mirror_ decides, and setPrintMirror writes the result back
  // to the switch, so the two cannot drift apart.
  mirrorSwitch_ = switchButton([this](bool) { setPrintMirror(!mirror_); }, false);
  mirrorSwitch_->setObjectName(QStringLiteral("mirrorSwitch"));
  mirror->addWidget(mirrorSwitch_);
  v->addWidget(mirrorBox_);

  rangeSection_ = new QWidget(column);
  rangeSection_->setObjectName(QStringLiteral("rangeSection"));
  auto* range = new QVBoxLayout(rangeSection_);
  range->setContentsMargins(0, 0, 0, 0);
  range->addWidget(label(QStringLiteral("printRange")));
  auto* choices = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    const PrintRangeType type = kRangeTypes[i];
    // The box's own value is ignored here too. refresh checks the box whose type is in force and
    // clears the others, which makes three separate boxes behave as one choice.
    QzCheckBox* mark = qzCheckBox(i == 0, [this, type](bool) { chooseRange(type); });
    mark->setObjectName(QStringLiteral("range_") + QString::fromLatin1(kRangeKeys[i]));
    rangeChoices_ << mark;
    choices->addWidget(mark);
    choices->addWidget(label(QString::fromLatin1(kRangeKeys[i]), 14));
    choices->addSpacing(qRound(uiRatio(10)));
  }
  choices->addStretch(1);
  range->addLayout(choices);
  rangeFields_ = new QWidget(rangeSection_);
  auto* fields = new QHBoxLayout(rangeFields_);
  fields->setContentsMargins(0, 0, 0, 0);
  // At least 1, so that the upper limit of the range fields does not fall below their lower limit
  // when there are no pages.
  const qint64 pagex = std::max<qint64>(1, pages_->pagex());
  // An entry that gives no number leaves the range as it was; the end field's callback follows the
  // same rule.
  const auto startDone = [this](std::optional<QtyNumber> n) {
    if (n) pages_->updateMixRange(n->toInt());
  };
  const auto endDone = [this](std::optional<QtyNumber> n) {
    if (n) pages_->updateMaxRange(n->toInt());
  };
  InputNumOptions startOptions;
  startOptions.borderColor = kBoardColor;
  // The fields get controllers made here because refresh writes the range in force through them.
  // rangeSection_ is their parent and deletes them.
  startOptions.controller = new TextEditingController(QString::number(1), rangeSection_);
  startOptions.onQtyUpChanged = [this](QtyNumber n) { pages_->updateMixRange(n.toInt()); };
  startOptions.onQtyDownChanged = startOptions.onQtyUpChanged;
  rangeStart_ = inputNumWidget(QtyNumber(qint64(1)), QtyNumber(pagex), QtyNumber(qint64(1)), startDone, {}, startDone,
                               130, QtyNumber(qint64(1)), startOptions);
  rangeStart_->setObjectName(QStringLiteral("rangeStart"));
  // The copy also carries the start field's controller and step callbacks. All three are replaced
  // below; otherwise both fields would share one text and the end field's steps would move the
  // start of the range.
  InputNumOptions endOptions = startOptions;
  endOptions.controller = new TextEditingController(QString::number(pagex), rangeSection_);
  endOptions.onQtyUpChanged = [this](QtyNumber n) { pages_->updateMaxRange(n.toInt()); };
  endOptions.onQtyDownChanged = endOptions.onQtyUpChanged;
  rangeEnd_ = inputNumWidget(QtyNumber(pagex), QtyNumber(pagex), QtyNumber(qint64(1)), endDone, {}, endDone, 130,
                             QtyNumber(qint64(1)), endOptions);
  rangeEnd_->setObjectName(QStringLiteral("rangeEnd"));
  fields->addWidget(rangeStart_);
  fields->addWidget(new TextLocalize(QStringLiteral(" - ")));
  fields->addWidget(rangeEnd_);
  fields->addStretch(1);
  range->addWidget(rangeFields_);
  v->addWidget(rangeSection_);
  v->addStretch(1);

  AppButton* printButton = appButton({.bgColor = kThemeColor,
                                      .fontSize = 18,
                                      .height = 50,
                                      .onTap =
                                          [this] {
                                            // The panel can be closed while the timer runs, so the
                                            // callback holds a guarded pointer and does nothing
                                            // once the panel is gone.
                                            QPointer<PrintTemplateDialog> self(this);
                                            AppTimer::instance().singleShot(300, [self] {
                                              if (self) self->printImage();
                                            });
                                          },
                                      .radius = 8,
                                      .title = QStringLiteral("templateCellMenuType_print"),
                                      .titleColor = kWhiteColor,
                                      .width = 200});
  printButton->setObjectName(QStringLiteral("printButton"));
  v->addWidget(printButton, 0, Qt::AlignHCenter);
  // The status is made for each failure: its values are part of the text.
  runStatusBox_ = new QWidget(column);
  runStatusBox_->setObjectName(QStringLiteral("printRunStatus"));
  (new QVBoxLayout(runStatusBox_))->setContentsMargins(0, 0, 0, 0);
  runStatusBox_->hide();
  v->addWidget(runStatusBox_);
  return column;
}

// isHidden looks at the box's own flag, not at whether the dialog is on screen, so the text can be
// read even before the panel is shown.
QString PrintTemplateDialog::runStatus() const {
  return runStatus_ && !runStatusBox_->isHidden() ? runStatus_->shownText() : QString();
}

// The old label is deleted at once, which also takes it out of the layout, and the pointer is
// cleared because the function may return without making a new one. Passing no cause therefore
// just clears the status.
void PrintTemplateDialog::showRunStatus(const std::optional<FailureText>& cause) {
  delete runStatus_;
  runStatus_ = nullptr;
  runStatusBox_->setVisible(cause.has_value());
  if (!cause) return;
  // The values are joined to the key and also named as the part not to translate: values of "12"
  // add ": 12" after the translated text. With no values the colon is left out as well.
  const QString values = cause->values.isEmpty() ? QString() : QStringLiteral(": ") + cause->values;
  runStatus_ = new TextLocalize(cause->key + values, {.color = QColor::fromRgba(kRunFailedColor),
                                                      .fontSize = 14,
                                                      .maxLines = 3,
                                                      .notTranslate = values,
                                                      .textAlign = Qt::AlignHCenter | Qt::AlignTop});
  runStatusBox_->layout()->addWidget(runStatus_);
}

QWidget* PrintTemplateDialog::previewColumn() {
  auto* column = new QWidget(this);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(qRound(uiRatio(10)), qRound(uiRatio(10)), qRound(uiRatio(10)), qRound(uiRatio(10)));
  v->setSpacing(0);

  auto* header = new QWidget(column);
  header->setFixedHeight(qRound(uiRatio(80)));
  auto* h = new QVBoxLayout(header);
  h->setContentsMargins(0, 0, 0, 0);
  TextLocalize* name = label(QStringLiteral("eidtor_templateName"), 16, QStringLiteral(":") + templateModel_.name);
  name->setObjectName(QStringLiteral("templateNameText"));
  h->addWidget(name);
  auto* sizeRow = new QHBoxLayout;
  TextLocalize* size =
      label(QStringLiteral("eidtor_printerSize"), 16,
            QStringLiteral(":") + labelSizeText(templateModel_.width, templateModel_.height) + QStringLiteral("  "));
  size->setObjectName(QStringLiteral("labelSizeText"));
  sizeRow->addWidget(size);
  sizeRow->addWidget(label(QStringLiteral("editor_templateCableRotation")));
  auto* arrow = new ArrowIcon(arrowOf(templateModel_.rotation), uiRatio(20));
  arrow->setObjectName(QStringLiteral("rotationArrow"));
  sizeRow->addWidget(arrow);
  sizeRow->addStretch(1);
  h->addLayout(sizeRow);
  v->addWidget(header);

  preview_ = new PrintPreview(column);
  preview_->setMinimumSize(qRound(uiRatio(528)), qRound(uiRatio(500)));
  v->addWidget(preview_, 1);

  pageBar_ = new QWidget(column);
  pageBar_->setObjectName(QStringLiteral("pageBar"));
  pageBar_->setFixedHeight(qRound(uiRatio(50)));
  auto* bar = new QHBoxLayout(pageBar_);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addStretch(1);
  // Makes a tap handler out of a method of the page model, so that the four buttons differ only in
  // the method they name.
  const auto step = [this](void (IndexPageVM2::*go)()) { return [this, go] { (pages_.get()->*go)(); }; };
  bar->addWidget(pageButton(PageIcon::first, QStringLiteral("pageFirst"), step(&IndexPageVM2::indexFirst)));
  bar->addWidget(pageButton(PageIcon::previous, QStringLiteral("pagePrevious"), step(&IndexPageVM2::pre)));
  pageText_ = new TextLocalize(QString(), {.color = kBlackColor282828, .fontSize = 16, .textAlign = Qt::AlignCenter});
  pageText_->setObjectName(QStringLiteral("pageText"));
  // The minimum width keeps the buttons around the text from shifting as it grows from "1 / 9" to
  // "10 / 12".
  pageText_->setMinimumWidth(qRound(uiRatio(100)));
  bar->addWidget(pageText_);
  bar->addWidget(pageButton(PageIcon::next, QStringLiteral("pageNext"), step(&IndexPageVM2::next)));
  bar->addWidget(pageButton(PageIcon::last, QStringLiteral("pageLast"), step(&IndexPageVM2::indexLast)));
  bar->addStretch(1);
  v->addWidget(pageBar_);
  return column;
}

// Replaces the whole choice button instead of updating it, since its entries and title are fixed
// when it is made. This can run from within that button's own callback, when a choice changes the
// list, so the old button is hidden and detached now and deleted later. The layout item is no
// longer owned by the layout after takeAt and is deleted by hand.
void PrintTemplateDialog::refreshPrinters() {
  QLayout* box = printerChoiceBox_->layout();
  while (QLayoutItem* item = box->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  PrinterList* printers = services_.printers.get();
  QList<ArrowListModel> entries;
  // The title stays blank unless the list has loaded, so no printer name is shown while it loads
  // or after it failed.
  QString title = QStringLiteral("   ");
  if (printers) {
    for (const QString& name : printers->getAllPrinter()) entries << ArrowListModel{1, name, {}};
    if (printers->status() == LoadStatus::data) title = printers->stateName();
  }
  ArrowListButtonOptions options;
  options.itemForShow = 8;
  options.lineHeight = 40;
  options.listHeight = 100;
  options.listWidth = 300;
  options.showBoard = true;
  printerChoice_ = buttonArrowListWidget(
      entries,
      [this](int, const QString& name) {
        if (services_.printers) services_.printers->updateCurrentPrint(name);
      },
      title, 300, options);
  printerChoice_->setObjectName(QStringLiteral("printerChoice"));
  box->addWidget(printerChoice_);
  settingsLink_->setVisible(printers && printers->hasPrinter());
}

// Only templates with spreadsheet content have a range to choose. startRun reads state().page as
// the number of copies, so the section appears for more than one copy or when there are rows.
bool PrintTemplateDialog::rangeSectionShown() const {
  return content_->hasExcel() && (pages_->state().page > 1 || pages_->hasExcelRows());
}

// Serial numbers count here as well, unlike in rangeSectionShown. A template with just a serial
// number gets the bar from 2 copies on, while with a binding it appears even for a single copy.
bool PrintTemplateDialog::pageBarShown() const {
  return content_->hasSerialOrExcel() && (excel_.has_value() || pages_->state().page > 1);
}

void PrintTemplateDialog::refresh() {
  const IndexPageModel& s = pages_->state();
  // The section keeps its room when hidden, so the print button stays put.
  QSizePolicy keep = rangeSection_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  rangeSection_->setSizePolicy(keep);
  rangeSection_->setVisible(rangeSectionShown());
  for (int i = 0; i < rangeChoices_.size(); ++i) rangeChoices_[i]->setValue(kRangeTypes[i] == s.printRangeType);
  // The fields show the range in force (new copies reset it).
  if (TextEditingController* c = rangeStart_->options().controller;
      c && c->text() != QString::number(pages_->minRange()))
    c->setText(QString::number(pages_->minRange()));
  // Unlike the start field, an empty end field is left alone, so that a refresh does not fill it
  // while a new number is being typed. Both fields are written only when their text differs from
  // the range.
  if (TextEditingController* c = rangeEnd_->options().controller;
      c && !c->text().isEmpty() && c->text() != QString::number(pages_->maxRange()))
    c->setText(QString::number(pages_->maxRange()));
  pageBar_->setVisible(pageBarShown());
  pageText_->setText(QStringLiteral("%1 / %2").arg(s.index).arg(pages_->pagex()));
  // The ratio must be the one pagePicture captured with, because pictureRect divides by it to get
  // back to dots. With another ratio the label would appear at the wrong size.
  preview_->setPicture(pagePicture(s.index), mirror_, render::printerDotRatio(templateModel_, previewDpi()));
}

// Looks for the resolution in order: the chosen printer's model, then the model named by the
// template's device, then the default of 203. Only the part of the device before the first comma
// is looked up, so "A,B" searches for "A".
double PrintTemplateDialog::previewDpi() const {
  const PrinterList* printers = services_.printers.get();
  if (printers && printers->hasPrinter()) return resolutionFor(services_.models, printers->currentPrinter().name);
  if (!services_.models) return kDefaultDpi;
  const std::optional<PrinterInfoModel> own =
      services_.models->getPrinterInfoModel(templateModel_.device.section(QLatin1Char(','), 0, 0));
  return own && own->dpi > 0 ? double(own->dpi) : kDefaultDpi;
}

// Draws the page unmirrored; the preview flips it when painting and startRun flips it for the
// history cover. The half-inch setting follows the template's device, not the chosen printer, as
// it does in startRun.
QImage PrintTemplateDialog::pagePicture(qint64 page) const {
  render::SceneSource source;
  source.templateModel = templateModel_;
  source.wrappers = content_->elementsFor(page);
  source.halfInch = isHalfInchDevice(services_.models, templateModel_.device);
  const render::LabelScene scene = render::sceneFromTemplate(source, render::RenderMode::preview);
  // Drawn on the printer's dots, as the run draws its pages.
  render::CaptureOptions options;
  options.pixelRatio = render::printerDotRatio(templateModel_, previewDpi());
  return render::LabelRenderer::capture(scene, render::RenderMode::preview, options);
}

// The flag must be set before refresh, which hands it to the preview together with the picture.
void PrintTemplateDialog::setPrintMirror(bool on) {
  mirror_ = on;
  mirrorSwitch_->setValue(on);
  refresh();
}

// A missing value keeps the copies as they are. Others are held between 1 and the current limit:
// with a limit of 100, 0 becomes 1 and 250 becomes 100.
void PrintTemplateDialog::setCopies(std::optional<QtyNumber> value) {
  if (!value) return;
  const qint64 limit = copiesLimit(services_.maxPrintNum ? services_.maxPrintNum() : 1e9);
  pages_->updateTotalPage(std::clamp<qint64>(value->toInt(), 1, limit));
}

// The type is set first, then the bounds that go with it. A custom range starts from the texts
// standing in the two fields; a text that is not a number falls back to 1 for the start and to
// state().page for the end. For the current page only the type changes.
void PrintTemplateDialog::chooseRange(PrintRangeType type) {
  pages_->updatePrintType(type);
  if (type == PrintRangeType::all) {
    pages_->updateAllRange();
  } else if (type == PrintRangeType::custom) {
    const auto start = QtyNumber::tryParse(rangeStart_->qty()->text());
    const auto end = QtyNumber::tryParse(rangeEnd_->qty()->text());
    pages_->updateMixRange(start ? start->toInt() : 1);
    pages_->updateMaxRange(end ? end->toInt() : pages_->state().page);
  }
}

void PrintTemplateDialog::printImage() {
  if (isPrinting()) return;
  // Without a printer list a placeholder entry is used. An entry that carries kNoPrinterName ends
  // the attempt here with a notice, before codes are checked or history is written.
  const platform::PrinterEntry printer =
      services_.printers ? services_.printers->currentPrinter() : PrinterList::placeholder();
  if (printer.name == QLatin1String(kNoPrinterName)) {
    showToastLocalize(QString::fromUtf8(kNoPrinterNotice));
    return;
  }
  // Codes that would print wrong are named first; the run starts only when
  // the user goes on.
  const QList<ElementInError> wrong =
      elementsInError(templateModel_, *content_, pages_->getPrintRange(), content_->hasSerialOrExcel(), {},
                      resolutionFor(services_.models, printer.name));
  if (!wrong.isEmpty()) {
    warningOpen_ = true;
    // The lambda captures nothing on purpose: it is a local of printImage and is gone while the
    // coroutine still waits for the answer. Parameters taken by value are copied into the
    // coroutine's frame and stay valid there.
    auto ask = [](QPointer<PrintTemplateDialog> self, QList<ElementInError> elements,
                  platform::PrinterEntry entry) -> QCoro::Task<void> {
      // Starts as false, so that a warning dialog that throws counts as a refusal and nothing is
      // printed.
      bool goOn = false;
      try {
        goOn = co_await askGoOnDespiteErrors(std::move(elements), QStringLiteral("templateCellMenuType_print"));
      } catch (const std::exception& e) {
        llog().e(QStringLiteral("print: the warning about codes in error failed: %1").arg(QString::fromUtf8(e.what())));
      }
      // The panel may have been closed while the question was open, so this check has to come
      // before any use of its members.
      if (!self) co_return;
      self->warningOpen_ = false;
      if (goOn) self->printDespiteErrors(entry);
    };
    // The returned task is not kept: a QCoro task starts at once and runs to its end without its
    // handle.
    ask(QPointer<PrintTemplateDialog>(this), wrong, printer);
    return;
  }
  printDespiteErrors(printer);
}

void PrintTemplateDialog::printDespiteErrors(const platform::PrinterEntry& printer) {
  // Pages are drawn on workers, which only take web pictures at hand: the
  // run starts once each has come or failed (at once when all are here).
  waitingForPictures_ = true;
  // The printer is captured by value because the reference can point into the warning coroutine's
  // frame, which ends before late pictures arrive.
  render::whenWebPicturesReady(webPictures(), this, [this, printer] {
    waitingForPictures_ = false;
    startRun(printer);
  });
}

// Collects the settings, writes the history, opens the progress box and starts the run. The order
// matters in two places: everything needed from the settings is read before they are moved into
// the run, and the signals are connected before start.
void PrintTemplateDialog::startRun(const platform::PrinterEntry& printer) {
  const double dpi = resolutionFor(services_.models, printer.name);
  pages_->updateCurrentIdx(0);
  const qint64 copies = pages_->state().page;
  // History is written before the run begins, so it also holds prints that later fail or are
  // cancelled. The last-open list differs: it is extended only after a run that ended well. The
  // cover is the page now shown, flipped when the print is mirrored.
  if (saveHistory_ && services_.writeHistory) {
    const QImage cover = pagePicture(pages_->state().index);
    services_.writeHistory(templateModel_, mirror_ ? mirrorFlattened(cover) : cover, copies, printer.name);
  }

  RunSettings settings;
  settings.templateModel = templateModel_;
  settings.content = content_;
  settings.printer = printer.name;
  settings.mirror = mirror_;
  settings.halfInch = isHalfInchDevice(services_.models, templateModel_.device);
  settings.dpi = dpi;
  settings.workers = services_.renderWorkers;
  settings.plan.range = pages_->getPrintRange();
  // Kept apart from the settings because these are moved into the run below, while the finished
  // handler needs the page long after.
  std::optional<qint64> lastPage;
  if (!settings.plan.range.isEmpty()) lastPage = settings.plan.range.last();
  settings.plan.copies = copies;
  // Serial numbers and spreadsheet rows both make pages differ, so either sets perPage; only
  // spreadsheet content asks for collated copies.
  settings.plan.perPage = content_->hasSerialOrExcel();
  settings.plan.collated = content_->hasExcel();
  if (content_->hasExcel() && !content_->hasRows()) {
    // No binding came with the panel: the bound texts print empty, once
    // per copy, not copies times copies. The notice is the catalog's
    // "not bound".
    showToastLocalize(QStringLiteral("notBound"));
    settings.plan.collated = false;
  }
  // Counted from the plan the run will get, after the correction of collated above and before the
  // settings are moved away, so the progress box starts with the total of that plan.
  const qint64 total = settings.plan.jobPages().size();
  // A sink from the services takes the jobs in place of the CUPS one, which is made for the
  // printer's name with the template's name beside it.
  std::shared_ptr<JobSink> sink = services_.sinkFor ? services_.sinkFor(printer.name)
                                                    : std::make_shared<CupsJobSink>(printer.name, templateModel_.name);
  run_ = std::make_unique<PrintRun>(std::move(settings), std::move(sink));

  // The progress box: "i / N" and a cancel that ends the job being handed
  // over and sends nothing after it.
  auto* box = new RoundedBox(kWhiteColor, 10);
  box->setFixedSize(qRound(uiRatio(260)), qRound(uiRatio(140)));
  auto* v = new QVBoxLayout(box);
  auto* progress =
      new TextLocalize(QString(), {.color = kBlackColor282828, .fontSize = 18, .textAlign = Qt::AlignCenter});
  progress->setObjectName(QStringLiteral("printProgressText"));
  v->addWidget(progress);
  // The cancel button keeps this plain pointer. The finished handler dismisses the box before it
  // gives up the run, and the run itself is deleted later still.
  PrintRun* run = run_.get();
  AppButton* cancel = appButton({.bgColor = kThemeColor,
                                 .height = 40,
                                 .onTap = [run] { run->cancel(); },
                                 .radius = 6,
                                 .title = QStringLiteral("button_cancel"),
                                 .titleColor = kWhiteColor,
                                 .width = 160});
  cancel->setObjectName(QStringLiteral("printCancel"));
  v->addWidget(cancel, 0, Qt::AlignHCenter);
  progress->setText(QStringLiteral("0 / %1").arg(total));
  if (DialogLayer* layer = DialogLayer::instance())
    layer->showDialog(box, {.tag = QString::fromLatin1(kPrintProgressTag), .clickMaskDismiss = false});
  else
    delete box;

  QPointer<TextLocalize> text(progress);
  connect(run, &PrintRun::progress, this, [this, text](qint64 done, qint64 all) {
    if (text) text->setText(QStringLiteral("%1 / %2").arg(done).arg(all));
    pages_->updateCurrentIdx(done);
  });
  // Copies and last page are captured by value, as startRun has long returned when this runs. The
  // box is closed first, then the outcome is stored, the list and preview are updated, and the run
  // is let go before others hear of the end.
  connect(run, &PrintRun::finished, this, [this, copies, lastPage](const RunOutcome& outcome) {
    dismissDialog(QString::fromLatin1(kPrintProgressTag));
    lastOutcome_ = outcome;
    // Only prints that happened are counted: a stopped or refused run
    // leaves the list as it was.
    if (outcome.ok && saveHistory_ && services_.addLastOpen) {
      if (const auto record = lastOpenRecord(templateModel_, copies)) services_.addLastOpen(*record);
    }
    pages_->updateCurrentIdx(outcome.handedOver);
    // The preview ends on the last page of the run, as after its pages
    // were made one by one.
    if (lastPage) pages_->updateIndex(*lastPage);
    // A cancelled run is not ok either, but the user chose it, so it brings neither the notice nor
    // a status text. Showing no cause also clears the status left by an earlier failure.
    const bool failed = !outcome.ok && !outcome.canceled;
    if (failed) {
      llog().w(QStringLiteral("print run stopped after %1 of %2 jobs: %3")
                   .arg(outcome.handedOver)
                   .arg(outcome.total)
                   .arg(outcome.failure ? failureLog(*outcome.failure) : QStringLiteral("no cause")));
      showToastLocalize(QStringLiteral("printFailedRetry"));
    }
    // The cause stays in the panel beside the short notice.
    showRunStatus(failed && outcome.failure ? std::optional(failureText(*outcome.failure)) : std::nullopt);
    // The run's threads are done once it reports its end.
    std::unique_ptr<PrintRun> ended = std::move(run_);
    // The run is still inside its own finished signal, so deleting it here would free it while its
    // code runs; deleteLater waits for the event loop. run_ is already empty when runFinished is
    // emitted, so a listener sees the panel without a run.
    ended.release()->deleteLater();
    emit runFinished(outcome);
  });
  // Started last, so that no progress or end signal can come before its handler is connected.
  run->start();
}

// Without a dialog layer nothing is built and an empty text is returned; otherwise the result is
// what showDialog returns. The panel goes into the frame and the frame to the layer. Clicks on the
// mask do not close it, so a stray click cannot end the panel.
QString showPrintTemplateDialog(TemplateModel templateModel, std::optional<ExcelRibbonModel> excelModel,
                                bool saveHistory, PrintPanelServices services, const QString& tag) {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) return {};
  auto* panel =
      new PrintTemplateDialog(std::move(templateModel), std::move(excelModel), saveHistory, std::move(services));
  PublicDialogWidget* frame = publicDialogWidget(
      panel, QStringLiteral("eidtor_printPreview"),
      {.bgColor = kWhiteColor, .dialogBgColor = kWhiteColor, .height = kPrintDialogH, .width = kPrintDialogW});
  return layer->showDialog(frame, {.tag = tag, .clickMaskDismiss = false});
}

}  // namespace print
