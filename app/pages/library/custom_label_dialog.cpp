/*
 * Builds the dialog that creates a label or changes a template's settings, with a form on the left
 * and an outline in proportion on the right. An edit hands a whole changed template to the
 * EditTemplateViewModel, whose changed signal rebuilds the form from that state; a typed size only
 * repaints the outline. Sizes are kept in millimetres and converted just for the fields and texts
 * of the form. Confirming stamps the times and passes the working copy to the completion, which
 * for a new label opens it as a board in the editor.
 */
#include "app/pages/library/custom_label_dialog.h"

#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/segmented_control.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_input_fields.h"
#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/identifiers.h"
#include "app/core/number_format.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/library/library_pixels.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/new_label_view_model.h"
#include "app/pages/print/printer_models.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace file_local {

// This text serves as the paper code of a custom size. The defaults store it, and isFixedSize and
// changePaper compare with it, so they all have to take it from here.
QString customPaperCode() { return controlsMessage(QStringLiteral("papercodeCustom")); }

// Empty when there is no printer list. offeredKinds then offers all kinds, and
// newCustomLabelDefaults stays with the blank template.
std::optional<PrinterInfoModel> printerModelFor(TemplateLibraryScope& ref, const QString& device) {
  if (print::PrinterInfoViewModel* models = ref.services().printerModels()) return models->getPrinterInfoModel(device);
  return std::nullopt;
}

QString unitLabel(MeasurementUnitsEnum unit) { return measurementUnitText(unit); }

// A stored number that matches no kind gives nothing, and the form then shows an empty kind
// instead of a wrong one.
std::optional<PrintPaper> paperOf(qint64 code) {
  for (PrintPaper p : kPrintPaperMembers)
    if (value(p) == code) return p;
  return std::nullopt;
}

// For a number that matches no direction the fixed form leaves its arrow blank, and the segmented
// control gets -1.
std::optional<PrintRotation> rotationOf(qint64 code) {
  for (PrintRotation r : kPrintRotationMembers)
    if (value(r) == code) return r;
  return std::nullopt;
}

QString arrowAsset(PrintRotation r) {
  static const char* names[] = {"up", "right", "down", "left"};
  return QStringLiteral(":/assets/icons/circular_arrow_%1@2x.png").arg(QLatin1String(names[index(r)]));
}

TextLocalize* plainText(const QString& text, QWidget* parent, int maxLines = 1) {
  TextLocalizeArgs a;
  a.color = kTextColorD1D1D;
  a.fontSize = 15;
  a.maxLines = maxLines;
  a.notTranslate = text;
  return new TextLocalize(QString(), a, parent);
}

// The label's outline at its proportions with both dimension lines.
class LabelOutline : public QWidget {
 public:
  // The size and texts come as functions that are asked on each paint, so a plain update() is
  // enough to show a changed template.
  LabelOutline(std::function<QSizeF()> dots, std::function<QString()> widthText, std::function<QString()> heightText,
               QWidget* parent)
      : QWidget(parent), dots_(std::move(dots)), widthText_(std::move(widthText)), heightText_(std::move(heightText)) {
    setObjectName(QStringLiteral("labelOutline"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = dots_();
    const double margin = uiRatio(150);
    // A size of zero would divide by zero below, and a widget no larger than the margin would give
    // a scale of zero or less, so nothing is drawn. The margin counts for both sides together and
    // leaves room for the dimension lines and their texts.
    if (size.width() <= 0 || size.height() <= 0 || width() <= margin || height() <= margin) return;
    // The smaller ratio wins, so the label fits both ways. With 600 by 400 left over and a label
    // of 300 by 100, the ratios are 2 and 4, and the outline becomes 600 by 200.
    const double scale = std::min((width() - margin) / size.width(), (height() - margin) / size.height());
    const QSizeF shown = size * scale;
    const QRectF label(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    p.setPen(QPen(kBoardColor, uiRatio(1)));
    p.setBrush(kWhiteColor);
    p.drawRoundedRect(label, uiRatio(6), uiRatio(6));
    const double gap = uiRatio(15), tick = uiRatio(5);
    p.setPen(QPen(kColorGreyAEAEAE, uiRatio(1)));
    // The width's line runs one gap above the label, with a tick at each of the label's edges; the
    // height's line does the same on the left.
    const double top = label.top() - gap;
    p.drawLine(QPointF(label.left(), top), QPointF(label.right(), top));
    p.drawLine(QPointF(label.left(), top - tick), QPointF(label.left(), top + tick));
    p.drawLine(QPointF(label.right(), top - tick), QPointF(label.right(), top + tick));
    const double left = label.left() - gap;
    p.drawLine(QPointF(left, label.top()), QPointF(left, label.bottom()));
    p.drawLine(QPointF(left - tick, label.top()), QPointF(left + tick, label.top()));
    p.drawLine(QPointF(left - tick, label.bottom()), QPointF(left + tick, label.bottom()));
    QFont f = font();
    f.setPixelSize(px(14));
    p.setFont(f);
    p.setPen(kTextColorD1D1D);
    const double line = uiRatio(24);
    p.drawText(QRectF(label.left(), top - line - uiRatio(2), label.width(), line), Qt::AlignCenter, widthText_());
    p.save();
    // The origin moves to the middle of the height's line and the axes turn a quarter
    // counterclockwise, so the text reads from bottom to top. Along the turned x axis lies the
    // label's height, which is why the rectangle is that long and centred on zero; its negative y
    // puts the text left of the line.
    p.translate(left - uiRatio(2), label.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-label.height() / 2, -line, label.height(), line), Qt::AlignCenter, heightText_());
    p.restore();
  }

 private:
  std::function<QSizeF()> dots_;
  std::function<QString()> widthText_;
  std::function<QString()> heightText_;
};

// The outline's texts stay in millimetres with one decimal, whatever unit the form uses: 40 gives
// 40.0mm.
QString mmText(double mm) { return QString::number(mm, 'f', 1) + QStringLiteral("mm"); }

QString stampNow(TemplateModel& t) {
  // One reading of the clock serves all three fields, so they cannot disagree.
  const QDateTime now = QDateTime::currentDateTime();
  t.createTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  t.updateTime = t.createTime;
  t.updateTimeStamp = now.toMSecsSinceEpoch();
  return t.createTime;
}

void showFramed(NewCustomLabelDialog* body, const QString& tag, bool clickOutsideCloses) {
  PublicDialogArgs args;
  args.width = 1100;
  args.height = 650;
  args.bgColor = kWhiteColor;
  args.dialogBgColor = kWhiteColor;
  // The frame's close button finds the dialog by its tag, so this has to be the same tag the
  // options below carry.
  args.onTapClose = [tag] {
    if (DialogLayer* layer = DialogLayer::instance()) layer->dismiss(tag);
  };
  auto* frame = publicDialogWidget(body, body->titleKey(), std::move(args));
  if (DialogLayer* layer = DialogLayer::instance()) {
    LayerDialogOptions o;
    o.tag = tag;
    o.clickMaskDismiss = clickOutsideCloses;
    o.animationMs = 200;
    layer->showDialog(frame, o);
  } else {
    // Without a dialog layer nothing would take the frame over, so it is deleted and no dialog
    // appears.
    delete frame;
  }
}

}  // namespace file_local

using namespace file_local;

// Swaps the codes 0 and 1 and leaves others alone: "0,1,2" becomes 1, 0, 2. offeredKinds compares
// the result with the PrintPaper values, so a printer's list must go through here before it is
// used as paper kinds.
QStringList fixPaperType(const QString& paperList) {
  QStringList codes = paperList.split(u',');
  for (QString& c : codes) {
    if (c == QLatin1String("0"))
      c = QStringLiteral("1");
    else if (c == QLatin1String("1"))
      c = QStringLiteral("0");
  }
  return codes;
}

TemplateModel newCustomLabelDefaults(TemplateLibraryScope& ref) {
  const std::shared_ptr<NewTemplateViewModel> dialog = ref.newTemplateIfAlive(false);
  // A new-template dialog that is still alive decides the device; otherwise it is the one the
  // services name.
  const QString device = dialog ? dialog->dev() : ref.services().deviceName();
  const TemplateModel blank = makeTemplateModel(controlsMessage(QStringLiteral("NewTemplate")));
  const std::optional<PrinterInfoModel> model = printerModelFor(ref, device);
  if (!model) return blank;
  TemplateModel t = blank;
  t.device = model->deviceName;
  bool isNumber = false;
  // The first code after the swap is preselected, so a list "0,2" gives 1. An empty list or a code
  // that is not a number gives 0.
  const qint64 first = fixPaperType(model->paperType).value(0).toLongLong(&isNumber);
  t.paperType = isNumber ? first : 0;
  t.paperCode = customPaperCode();
  // A printer whose default size is zero or less leaves the blank template's size in place,
  // separately for width and height.
  t.width = model->defaultTemplateWidth > 0 ? model->defaultTemplateWidth : blank.width;
  t.height = model->defaultTemplateHeight > 0 ? model->defaultTemplateHeight : blank.height;
  t.rotation = model->defaultRotation;
  t.gap = model->defaultGap;
  return t;
}

NewCustomLabelDialog::NewCustomLabelDialog(TemplateLibraryScope& ref, bool isNewTemplate,
                                           std::function<void(const TemplateModel&)> completion,
                                           const TemplateModel& starting, std::optional<MeasurementUnitsEnum> unit,
                                           PaperChooser choosePaper, QWidget* parent)
    : QWidget(parent),
      ref_(ref),
      isNewTemplate_(isNewTemplate),
      completion_(std::move(completion)),
      choosePaper_(std::move(choosePaper)),
      unit_(unit.value_or(MeasurementUnits::instance().state())) {
  TemplateModel working = starting;
  if (working.device.isEmpty()) working.device = ref_.services().deviceName();
  // The working copy gets its own UUID even when it starts from an existing template, so a caller
  // cannot count on the result carrying the starting one.
  working.localUUID = uuidV4();
  // The outline and rebuild() both read the template through this model, so it has to exist before
  // either of them.
  vm_ = std::make_unique<EditTemplateViewModel>(working);
  setObjectName(QStringLiteral("newCustomLabelDialog"));
  setFixedSize(px(1100), qRound(kPrintDialogH() - kDialogTitleWidgetHeight()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  panel_ = new QWidget(this);
  panel_->setFixedWidth(px(580));
  row->addWidget(panel_);
  auto* divider = new QWidget(this);
  divider->setFixedWidth(px(2));
  divider->setAutoFillBackground(true);
  QPalette dp = divider->palette();
  dp.setColor(QPalette::Window, kColorGreyEBEBEB);
  divider->setPalette(dp);
  row->addWidget(divider);
  preview_ = new LabelOutline([this] { return vm_->getLabelSize(); }, [this] { return previewWidthText(); },
                              [this] { return previewHeightText(); }, this);
  row->addWidget(preview_, 1);
  // rebuild() empties and refills the panel's layout and casts it to a QVBoxLayout, so one must be
  // in place before the first call.
  new QVBoxLayout(panel_);
  rebuild();
  connect(vm_.get(), &EditTemplateViewModel::changed, this, [this] {
    // A size typed in stays in its field: only the outline follows it.
    if (sizing_)
      preview_->update();
    else
      rebuild();
  });
}

NewCustomLabelDialog::~NewCustomLabelDialog() = default;

const TemplateModel& NewCustomLabelDialog::workingCopy() const { return vm_->state(); }

QString NewCustomLabelDialog::titleKey() const {
  return isNewTemplate_ ? QStringLiteral("editor_customNewTemplate") : QStringLiteral("editor_templateSetting");
}

// A paper code other than the custom one fixes the size: the form then shows device, kind, size
// and direction without letting them be changed. An empty code counts as custom.
bool NewCustomLabelDialog::isFixedSize() const {
  const QString code = workingCopy().paperCode;
  return !code.isEmpty() && code != customPaperCode();
}

QList<PrintPaper> NewCustomLabelDialog::offeredKinds() const {
  const std::optional<PrinterInfoModel> model = printerModelFor(ref_, workingCopy().device);
  QList<PrintPaper> kinds;
  // With a known printer only the kinds in its swapped list are offered, in the order of the enum
  // rather than of the list.
  const QStringList codes = model ? fixPaperType(model->paperType) : QStringList();
  for (PrintPaper p : kPrintPaperMembers)
    if (!model || codes.contains(QString::number(value(p)))) kinds << p;
  return kinds;
}

QString NewCustomLabelDialog::previewWidthText() const { return mmText(workingCopy().width); }
QString NewCustomLabelDialog::previewHeightText() const { return mmText(workingCopy().height); }

// The form is rebuilt in answer to the changed signal, so pointers to its fields must not be kept
// across this call unless sizing_ is set.
void NewCustomLabelDialog::update(const TemplateModel& next) { vm_->updateModel(next); }

void NewCustomLabelDialog::addRow(QVBoxLayout* column, const QString& key, QWidget* control) {
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  TextLocalizeArgs a;
  a.color = kTextColorD1D1D;
  a.fontSize = 15;
  // A blank key, as the paper change button has, gets no colon, but its label keeps the full width
  // so that the controls stay in line.
  if (!key.trimmed().isEmpty()) a.notTranslate = QStringLiteral(":    ");
  auto* label = new TextLocalize(key.trimmed().isEmpty() ? QString() : key, a, panel_);
  label->setFixedWidth(px(220));
  row->addWidget(label);
  if (control) row->addWidget(control);
  row->addStretch(1);
  column->addLayout(row);
}

void NewCustomLabelDialog::takeName() {
  if (!nameField_ || !nameField_->input()) return;
  const QString name = nameField_->input()->text();
  // An unchanged name stops here, since an update would rebuild the whole form for nothing.
  if (name == workingCopy().name) return;
  TemplateModel next = workingCopy();
  next.name = name;
  update(next);
}

void NewCustomLabelDialog::setWidthInUnit(double v) {
  // The number is in the unit the field shows: 2 typed in inches is stored as 50.8 mm.
  widthMM_ = isInch() ? v * 25.4 : v;
  applySize();
}

void NewCustomLabelDialog::setHeightInUnit(double v) {
  heightMM_ = isInch() ? v * 25.4 : v;
  applySize();
}

// The typed size goes to the working copy without rebuilding the panel.
void NewCustomLabelDialog::applySize() {
  TemplateModel next = workingCopy();
  next.width = widthMM_;
  next.height = heightMM_;
  // The changed handler looks at this flag while update() runs. Without it each typed digit could
  // rebuild the form and take away the field being typed in.
  sizing_ = true;
  update(next);
  sizing_ = false;
}

QWidget* NewCustomLabelDialog::sizeInput(bool isWidth) {
  const bool inch = isInch();
  const double mm = isWidth ? widthMM_ : heightMM_;
  // The fixed-size texts use the same conversion, so a size reads alike in a field and as plain
  // text.
  const auto inUnit = [inch](double x) { return doubleExtension::measurementFix(x, inch).toDouble(); };
  const QtyNumber start = QtyNumber(inch ? inUnit(mm) : mm);
  // The limits are 10 to 1000 mm, converted like the start value so that they match the field's
  // unit.
  const QtyNumber min(inUnit(10)), max(inUnit(1000));
  const QtyNumber step = inch ? QtyNumber(0.1) : QtyNumber(1);
  const QPointer<NewCustomLabelDialog> self(this);
  auto store = [self, isWidth](double v) {
    if (!self) return;
    if (isWidth)
      self->setWidthInUnit(v);
    else
      self->setHeightInUnit(v);
  };
  QtyDoneCallback done = [store](std::optional<QtyNumber> v) {
    // A result without a number leaves the stored size as it was.
    if (v) store(v->toDouble());
  };
  QtyCallback changed = [store](QtyNumber v) { store(v.toDouble()); };
  InputNumOptions o;
  o.borderColor = kBoardColor;
  o.canDecimal = true;
  o.onQtyUpChanged = changed;
  o.onQtyDownChanged = changed;
  InputNumWidget* input = inputNumWidget(start, max, min, done, changed, done, 160, step, o);
  input->setObjectName(isWidth ? QStringLiteral("customLabelWidth") : QStringLiteral("customLabelHeight"));
  auto* box = new QWidget(panel_);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  input->setParent(box);
  line->addWidget(input);
  line->addWidget(plainText(QStringLiteral("   ") + unitLabel(unit_), box));
  if (isWidth)
    widthInput_ = input;
  else
    heightInput_ = input;
  return box;
}

void NewCustomLabelDialog::rebuild() {
  QLayout* old = panel_->layout();
  // The rows are nested layouts whose widgets belong to the panel, so deleting a layout alone
  // would leave them on screen. They go through deleteLater because a rebuild can start inside a
  // callback of one of these very widgets, such as the device list.
  while (QLayoutItem* item = old->takeAt(0)) {
    if (QLayout* l = item->layout())
      while (QLayoutItem* inner = l->takeAt(0)) {
        if (QWidget* w = inner->widget()) w->deleteLater();
        delete inner;
      }
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  widthInput_ = heightInput_ = nullptr;
  directions_ = nullptr;
  nameField_ = nullptr;
  confirm_ = nullptr;
  auto* column = static_cast<QVBoxLayout*>(old);
  column->setContentsMargins(px(40), px(30), px(20), px(30));
  column->setSpacing(px(18));
  const TemplateModel& t = workingCopy();
  // applySize writes both sizes at once, so both must be set from the template before either field
  // is used; otherwise changing the width would overwrite the height with an old value.
  widthMM_ = t.width;
  heightMM_ = t.height;
  const bool fixed = isFixedSize();
  const bool inch = isInch();

  // Device.
  if (!isNewTemplate_ && !fixed) {
    // Only an existing template of custom size can change its device. The printers in use are
    // offered first, the local printer information stands in when there are none, and a failed
    // load leaves the list empty.
    QList<PrinterInfoModel> models;
    if (print::PrinterInfoViewModel* list = ref_.services().printerModels()) {
      models = list->listInUse();
      if (models.isEmpty()) {
        try {
          models = list->loadLocalPrinterInfo();
        } catch (const std::exception&) {
          models.clear();
        }
      }
    }
    QList<ArrowListModel> entries;
    for (const PrinterInfoModel& m : models) entries << ArrowListModel{1, m.deviceName, {}};
    ArrowListButtonOptions o;
    o.showBoard = true;
    const QPointer<NewCustomLabelDialog> self(this);
    auto* devices = buttonArrowListWidget(
        entries,
        [self, models](int i, const QString&) {
          // The entries were built from this same captured list, so entry i is models[i]. The
          // guard covers a choice that arrives after the dialog is gone.
          if (!self || i < 0 || i >= models.size()) return;
          TemplateModel next = self->workingCopy();
          next.device = models[i].deviceName;
          self->update(next);
        },
        t.device, 250, o, panel_);
    devices->setObjectName(QStringLiteral("customLabelDevice"));
    addRow(column, QStringLiteral("editor_templateDevice"), devices);
  } else {
    addRow(column, QStringLiteral("editor_templateDevice"), plainText(t.device, panel_, 2));
  }

  // Name.
  auto* nameController = new TextEditingController(t.name, panel_);
  OneLineTextFieldSettings ns;
  ns.borderColor = kBoardColor;
  ns.controller = nameController;
  ns.width = 250;
  ns.height = 40;
  ns.onEditingComplete = [this] { takeName(); };
  nameField_ = new OneLineTextField(std::move(ns), panel_);
  nameField_->setObjectName(QStringLiteral("customLabelName"));
  addRow(column, QStringLiteral("editor_templateName"), nameField_);

  // Paper change.
  if (!isNewTemplate_) {
    AppButtonArgs b;
    b.title = QStringLiteral("change");
    b.width = 160;
    b.height = 36;
    b.bgColor = kThemeColor;
    b.titleColor = kWhiteColor;
    b.onTap = [this] { changePaper(); };
    AppButton* change = appButton(std::move(b), panel_);
    change->setObjectName(QStringLiteral("customLabelChangePaper"));
    addRow(column, QStringLiteral("        "), change);
  }

  // Paper kind.
  const QList<PrintPaper> kinds = offeredKinds();
  const std::optional<PrintPaper> kind = paperOf(t.paperType);
  const QString kindKey = kind ? nameKey(*kind) : QString();
  // With one kind or none there is nothing to choose. The text shows the template's own kind, even
  // if the printer does not offer it.
  if (fixed || kinds.size() <= 1) {
    auto* text = new TextLocalize(kindKey, {.color = kTextColorD1D1D, .fontSize = 15}, panel_);
    text->setObjectName(QStringLiteral("customLabelPaperText"));
    addRow(column, QStringLiteral("editor_templatePaper"), text);
  } else {
    QList<ArrowListModel> entries;
    for (PrintPaper p : kinds) entries << ArrowListModel{1, nameKey(p), {}};
    ArrowListButtonOptions o;
    o.showBoard = true;
    const QPointer<NewCustomLabelDialog> self(this);
    auto* papers = buttonArrowListWidget(
        entries,
        [self, kinds](int i, const QString&) {
          if (!self || i < 0 || i >= kinds.size()) return;
          TemplateModel next = self->workingCopy();
          next.paperType = value(kinds[i]);
          self->update(next);
        },
        kindKey, 250, o, panel_);
    papers->setObjectName(QStringLiteral("customLabelPaper"));
    addRow(column, QStringLiteral("editor_templatePaper"), papers);
  }

  // Size.
  if (fixed) {
    const QString u = QLatin1Char(' ') + unitLabel(unit_) + QLatin1Char(' ');
    addRow(column, QStringLiteral("editor_templateWidth"),
           plainText(doubleExtension::measurementFix(t.width, inch) + u, panel_));
    addRow(column, QStringLiteral("editor_templateHeight"),
           plainText(doubleExtension::measurementFix(t.height, inch) + u, panel_));
  } else {
    addRow(column, QStringLiteral("editor_templateWidth"), sizeInput(true));
    addRow(column, QStringLiteral("editor_templateHeight"), sizeInput(false));
  }

  // Output direction.
  const std::optional<PrintRotation> direction = rotationOf(t.rotation);
  if (fixed) {
    auto* arrow = new QLabel(panel_);
    arrow->setObjectName(QStringLiteral("customLabelArrow"));
    if (direction) arrow->setPixmap(tintedPicture(arrowAsset(*direction), QSize(px(20), px(20)), std::nullopt));
    addRow(column, QStringLiteral("editor_templateCableRotation"), arrow);
  } else {
    QList<SegmentEntry> segments;
    // Each segment carries the stored rotation number itself, so the chosen value goes into the
    // template unconverted.
    for (PrintRotation r : kDirectionSegments) segments << SegmentEntry(int(value(r)), arrowAsset(r));
    const QPointer<NewCustomLabelDialog> self(this);
    SegmentedControlOptions so;
    so.pictureSide = 20;
    directions_ = new SlidingSegmentedControl(
        segments, direction ? int(value(*direction)) : -1,
        [self](int v) {
          if (!self) return;
          TemplateModel next = self->workingCopy();
          next.rotation = v;
          self->update(next);
        },
        so, panel_);
    directions_->setObjectName(QStringLiteral("customLabelDirections"));
    directions_->setFixedWidth(px(250));
    addRow(column, QStringLiteral("editor_templateCableRotation"), directions_);
  }
  // The stretch takes up the spare height and keeps the confirm button at the bottom of the panel.
  column->addStretch(1);

  AppButtonArgs c;
  c.title = isNewTemplate_ ? QStringLiteral("button_create") : QStringLiteral("button_save");
  c.width = 240;
  c.height = 44;
  c.bgColor = kThemeColor;
  c.titleColor = kWhiteColor;
  c.fontSize = 16;
  c.onTap = [this] { confirm(); };
  confirm_ = appButton(std::move(c), panel_);
  confirm_->setObjectName(QString::fromLatin1(kCustomLabelConfirmName));
  column->addWidget(confirm_, 0, Qt::AlignHCenter);
  preview_->update();
}

void NewCustomLabelDialog::changePaper() {
  const QPointer<NewCustomLabelDialog> self(this);
  if (!choosePaper_) return;
  choosePaper_([self](const TemplateModel& chosen) {
    if (!self) return;
    const TemplateModel& now = self->workingCopy();
    // The chosen template replaces the working copy as a whole, apart from the name. If its paper
    // is custom, the present width and height stay too; any other paper brings its own size.
    TemplateModel next = chosen;
    next.name = now.name;
    if (chosen.paperCode == customPaperCode()) {
      next.width = now.width;
      next.height = now.height;
    }
    // `now` refers to the live state, so `next` has to be complete before this call changes it.
    self->update(next);
  });
}

void NewCustomLabelDialog::confirm() {
  // Pressing the button ends the name's editing.
  takeName();
  // Taken only after takeName(), which may have replaced the state with one that holds the new
  // name.
  TemplateModel result = workingCopy();
  stampNow(result);
  // The completion may close this dialog, so it comes last and nothing touches the members
  // afterwards.
  if (completion_) completion_(result);
}

void showNewCustomLabelDialog(TemplateLibraryScope& ref, std::function<void()> onClose,
                              std::function<void(const TemplateModel&)> onCreated,
                              std::optional<MeasurementUnitsEnum> unit) {
  TemplateLibraryScope* scope = &ref;
  auto completion = [scope, onClose, onCreated](const TemplateModel& made) {
    if (onClose) onClose();
    EditGlobalScope& edit = scope->services().edit();
    // The board is added before tapShowEditor asks for it by its UUID, and the home page is
    // switched away in between.
    editorBoards(edit).addEditorModel(made);
    edit.homeSwitch().showHome(false);
    editorBoards(edit).tapShowEditor(made.localUUID);
    if (onCreated) onCreated(made);
  };
  auto* body = new NewCustomLabelDialog(ref, true, completion, newCustomLabelDefaults(ref), unit);
  // A click outside closes this dialog, whereas the template settings below stay open on one.
  showFramed(body, QString::fromLatin1(kCustomLabelTag), true);
}

void showTemplateSettingsDialog(TemplateLibraryScope& ref, const TemplateModel& current,
                                std::function<void(const TemplateModel&)> onConfirm, PaperChooser choosePaper) {
  auto* body =
      new NewCustomLabelDialog(ref, false, std::move(onConfirm), current, std::nullopt, std::move(choosePaper));
  showFramed(body, QString::fromLatin1(kTemplateSettingsTag), false);
}
