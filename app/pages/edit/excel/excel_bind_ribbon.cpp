/*
 * Ties spreadsheet columns to element kinds and checks that they fit, using the entries in
 * SheetColumnKinds and the traits of each kind. The dialog keeps one pending choice_: chooseColumn
 * and chooseKind each test their half against the other through excelColumnFits, and refresh()
 * then redraws the titles and rebuilds the buttons from it. The view model keeps a list of columns
 * instead, where callers name an entry by its position and every change is announced with
 * changed(). Both take their kind choices in the form addColumnKindChoices produces, in which the
 * column is left as -1.
 */
#include "app/pages/edit/excel/excel_bind_ribbon.h"

#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/identifiers.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbon_kinds.h"
#include "app/pages/edit/excel/excel_widgets.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// A kind with no entry in SheetColumnKinds passes too, so true does not mean the kind can be
// bound; isSpreadsheetBindable answers that. colIndex is handed on as it is, including the -1 of a
// dialog where no column is chosen yet.
bool excelColumnFits(const ExcelRibbonModel& binding, qint64 colIndex, const BindDataTypeModel& choice) {
  const SheetColumnKind* kind = SheetColumnKinds::instance().find(choice.type);
  return !kind || !kind->fits || kind->fits(binding, colIndex, choice.code);
}

bool isSpreadsheetBindable(RibbonType type) { return ribbonTraits(type).bindable; }

void addColumnKindChoices(QMenu* menu, QObject* context, const std::function<void(const BindDataTypeModel&)>& chosen) {
  const SheetColumnKinds& columns = SheetColumnKinds::instance();
  for (RibbonType type : ribbonKinds().types()) {
    const SheetColumnKind* kind = columns.find(type);
    // A kind needs both a column entry and the bindable trait to be offered; either one alone
    // keeps it out of the menu.
    if (!kind || !ribbonTraits(type).bindable) continue;
    const QString caption = controlsMessage(nameKey(type));
    if (kind->codes.isEmpty() || !kind->codeName) {
      // The lambda copies `chosen`, because the action fires long after the caller's reference may
      // have gone. Column and target tag are -1, so the receiver has to supply its own.
      menu->addAction(caption, context, [chosen, type] { chosen({-1, type, -1, -1}); });
      continue;
    }
    QMenu* codes = menu->addMenu(caption);
    for (qint64 code : kind->codes)
      codes->addAction(kind->codeName(code), context, [chosen, type, code] { chosen({-1, type, code, -1}); });
  }
}

QString excelKindText(const BindDataTypeModel& choice) {
  // Only the kinds a column can be bound to are offered; the codes add their
  // encoding to the kind's name.
  if (!isSpreadsheetBindable(choice.type)) return {};
  const QString kind = controlsMessage(nameKey(choice.type));
  const SheetColumnKind* column = SheetColumnKinds::instance().find(choice.type);
  try {
    // codeName may throw std::invalid_argument for a code it does not know; the text then falls
    // back to the plain kind name below.
    if (column && column->codeName) return kind + " / " + column->codeName(choice.code);
  } catch (const std::invalid_argument&) {
  }
  return kind;
}

// An entry's place in this list is the column index the dialog uses, so blank cells are numbered
// and not skipped. With a header row of "Name", "", "Price" the second title is the word for
// column followed by 2; without a header all three are numbered 1 to 3. With no selected sheet, or
// one without rows, the list is empty.
QStringList excelColumnTitles(const ExcelRibbonModel& binding) {
  QStringList out;
  const auto sheet = ExcelRibbonModelEX::getExcelSelectSheetModel(binding);
  if (!sheet || sheet->cells.isEmpty()) return out;
  const QString word = controlsMessage(QStringLiteral("column"));
  const auto& first = sheet->cells[0].rowDataList;
  for (int i = 0; i < first.size(); ++i) {
    const QString v = binding.firstRowSelected ? first[i].value.value_or(QString()) : QString();
    out << (v.isEmpty() ? word + QString::number(i + 1) : v);
  }
  return out;
}

// ---- the dialog

namespace {

// The kind button: a rounded box with the kind's text and a down arrow.
class KindButton : public QWidget {
 public:
  KindButton(std::function<void()> onTap, QWidget* parent = nullptr) : QWidget(parent), onTap_(std::move(onTap)) {
    setFixedSize(int(uiRatio(250)), int(uiRatio(40)));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kColorGreyAEAEAE, 0.5));
    p.setBrush(Qt::white);
    // The half-pixel inset keeps the outline inside the widget, where it would otherwise be
    // clipped at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), uiRatio(6), uiRatio(6));
    const double a = uiRatio(15);
    ExcelGlyphButton::paintGlyph(p, QRectF(width() - a - uiRatio(10), (height() - a) / 2, a, a), ExcelGlyph::arrowDown,
                                 Qt::black);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Only a left release inside the box counts, so dragging off the button calls the tap off. The
    // test of onTap_ matters because calling an empty std::function throws.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

QWidget* captionRow(const QString& key, QWidget* control) {
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(int(uiRatio(20)));
  auto* caption =
      new TextLocalize(key, {.fontSize = 18, .notTranslatePrefix = {}, .textAlign = Qt::AlignRight | Qt::AlignVCenter});
  // Replaces the text the label was built with, so that the colon can follow the translated word.
  caption->setText(controlsMessage(key) + ":");
  caption->setFixedWidth(int(uiRatio(200)));
  l->addStretch(1);
  l->addWidget(caption);
  l->addWidget(control);
  l->addStretch(1);
  return row;
}

}  // namespace

ExcelBindRibbonDialog::ExcelBindRibbonDialog(RibbonType kind, ExcelRibbonModel binding,
                                             std::optional<qint64> selectColIndex,
                                             std::function<void(BindDataTypeModel)> onDone, QWidget* parent)
    : QWidget(parent), kindOpened_(kind), binding_(std::move(binding)), onDone_(std::move(onDone)) {
  // Without a preselected column the index starts at -1, which leaves the dialog not ready for OK
  // until chooseColumn accepts one.
  choice_ = BindDataTypeModel{selectColIndex.value_or(-1), kind, 1, -1};
  titles_ = excelColumnTitles(binding_);
  QList<ArrowListModel> entries;
  for (const QString& t : titles_) entries << ArrowListModel{1, t, {}};
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, int(uiRatio(60)), 0, 0);
  col->setSpacing(int(uiRatio(30)));
  ArrowListButtonOptions o;
  o.showBoard = true;
  column_ = buttonArrowListWidget(
      entries, [this](int i, const QString&) { chooseColumn(i); }, QString(), 250, o);
  col->addWidget(captionRow(QStringLiteral("column"), column_));
  kind_ = new KindButton([this] { toggleMenu(); });
  kindText_ = new TextLocalize(QString(), {.fontSize = 16}, kind_);
  // The label stops short of the arrow: before scaling the box is 250 wide, the text ends at 220
  // and the arrow runs from 225 to 240.
  kindText_->setGeometry(0, 0, kind_->width() - int(uiRatio(30)), kind_->height());
  // The label lies on top of the button, so it has to let mouse events through or taps on the text
  // would not open the menu.
  kindText_->setAttribute(Qt::WA_TransparentForMouseEvents);
  col->addWidget(captionRow(QStringLiteral("transcode"), kind_));
  col->addStretch(1);
  buttons_ = new QWidget;
  buttons_->setFixedHeight(int(uiRatio(80)));
  col->addWidget(buttons_);

  menu_ = new QMenu(this);
  addColumnKindChoices(menu_, this, [this](const BindDataTypeModel& c) { chooseKind(c.type, c.code); });
  // Comes last because refresh() uses column_, kindText_ and buttons_, which must exist by then.
  refresh();
}

void ExcelBindRibbonDialog::refresh() {
  column_->titleView()->setText(choice_.colIndex >= 0 ? titles_.value(int(choice_.colIndex)) : QString());
  kindText_->setText(QStringLiteral("       ") + excelKindText(choice_));
  // A widget holds one layout at a time, so the old one must go before a new one is set. Deleting
  // a layout leaves its widgets alive, hence the two deletes that follow; on the first call all
  // three pointers are null and nothing happens.
  delete buttons_->layout();
  delete ok_;
  delete cancel_;
  auto* l = new QHBoxLayout(buttons_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(int(uiRatio(20)));
  l->addStretch(1);
  // tag_ is read when the button is tapped, not when it is built, so setLayerTag may be called
  // after the constructor.
  cancel_ = excelDialogButton(QStringLiteral("button_cancel"), false, [this] { dismissDialog(tag_); });
  const bool ready = choice_.type != RibbonType::empty && choice_.colIndex != -1;
  ok_ = excelDialogButton(
      QStringLiteral("button_ok"), true,
      [this] {
        // The choice and the callback are copied before the dialog is dismissed, so nothing is
        // read from this object afterwards. The callback runs last and may open another dialog.
        const BindDataTypeModel chosen = choice_;
        auto done = onDone_;
        dismissDialog(tag_);
        if (done) done(chosen);
      },
      200, ready);
  l->addWidget(cancel_);
  l->addWidget(ok_);
  l->addStretch(1);
}

void ExcelBindRibbonDialog::toggleMenu() {
  if (menu_->isVisible()) {
    menu_->hide();
    return;
  }
  popupInsideWindow(menu_, kind_, QPoint(0, kind_->height()));
}

void ExcelBindRibbonDialog::mismatch() { showToastLocalize(QStringLiteral("dataCodeMismatch")); }

void ExcelBindRibbonDialog::chooseColumn(qint64 column) {
  // A refused column leaves choice_ untouched, so the earlier valid pair of column and kind stays
  // in force.
  if (!excelColumnFits(binding_, column, choice_)) return mismatch();
  choice_.colIndex = column;
  refresh();
}

void ExcelBindRibbonDialog::chooseKind(RibbonType type, qint64 code) {
  // Every kind is held to the chosen column, as choosing the column holds
  // it to the chosen kind: the order of the two choices never matters.
  const BindDataTypeModel next{choice_.colIndex, type, code, -1};
  if (!excelColumnFits(binding_, choice_.colIndex, next)) return mismatch();
  choice_ = next;
  refresh();
}

ExcelBindRibbonDialog* bindRibbonDialog(const ExcelRibbonModel& binding, std::function<void(BindDataTypeModel)> onDone,
                                        RibbonType kind, std::optional<qint64> selectColIndex) {
  auto* body = new ExcelBindRibbonDialog(kind, binding, selectColIndex, std::move(onDone));
  PublicDialogArgs args;
  args.width = 800;
  args.height = 500;
  args.bgColor = Qt::white;
  args.dialogBgColor = Qt::white;
  auto* frame = publicDialogWidget(body, QStringLiteral("selectBindContent"), args);
  if (DialogLayer* layer = DialogLayer::instance()) {
    LayerDialogOptions o;
    // A fresh uuid gives each dialog its own tag, so dismissing one does not touch another of the
    // same sort. The body needs the same tag as the layer for its buttons to close it.
    o.tag = QStringLiteral("excelBindRibbon-") + uuidV4();
    body->setLayerTag(o.tag);
    layer->showDialog(frame, o);
  }
  return body;
}

// ---- the column list

ExcelAddNewBindRibbonViewModel::ExcelAddNewBindRibbonViewModel(const QList<ExcelCellModel>& titles,
                                                               const QList<ExcelCellModel>& firstRow, QObject* parent)
    : QObject(parent) {
  // Two indexes are kept for each column: colIndex is the position in this list, by which the
  // methods find the entry, while bindDataTypeModel.colIndex is the column in the sheet. Titles
  // with columnIndex 0 and 2 get positions 0 and 1. A first row shorter than the titles gives
  // empty sample values.
  for (qsizetype i = 0; i < titles.size(); ++i) {
    NewColumnCellModel c;
    c.columnTitle = titles[i].value.value_or(QString());
    c.firstValue = i < firstRow.size() ? firstRow[i].value.value_or(QString()) : QString();
    c.colIndex = i;
    c.columnNumber = i + 1;
    c.bindDataTypeModel = BindDataTypeModel{titles[i].columnIndex, RibbonType::text, 0, -1};
    state_.columnCellList << c;
  }
}

// Gives a pointer into the state's own list, for changing the entry in place, or null for an
// unknown position. Don't keep it past a change to the list.
NewColumnCellModel* ExcelAddNewBindRibbonViewModel::cell(qint64 position) {
  for (auto& c : state_.columnCellList)
    if (c.colIndex == position) return &c;
  return nullptr;
}

qint64 ExcelAddNewBindRibbonViewModel::selectCount() const {
  return std::count_if(state_.columnCellList.begin(), state_.columnCellList.end(),
                       [](const NewColumnCellModel& c) { return c.select; });
}

bool ExcelAddNewBindRibbonViewModel::select(qint64 position) {
  NewColumnCellModel* c = cell(position);
  if (!c) return false;
  c->select = !c->select;
  // Read before changed() is emitted, so the result does not depend on what a connected slot does
  // to the list.
  const bool now = c->select;
  // Keeps the flag true to the single marks: with two of three columns chosen, tapping the third
  // sets it, and tapping any one again clears it.
  state_.allSelected = selectCount() == state_.columnCellList.size();
  emit changed();
  return now;
}

void ExcelAddNewBindRibbonViewModel::selectAll() {
  // Flips the flag, not each column. When only some columns are chosen the flag is false, so the
  // first call chooses all and the next clears all.
  state_.allSelected = !state_.allSelected;
  for (auto& c : state_.columnCellList) c.select = state_.allSelected;
  emit changed();
}

void ExcelAddNewBindRibbonViewModel::updateAddColName() {
  state_.addColName = !state_.addColName;
  emit changed();
}

void ExcelAddNewBindRibbonViewModel::updateBindModel(qint64 position, const BindDataTypeModel& choice) {
  NewColumnCellModel* c = cell(position);
  if (!c) return;
  // Takes only the kind and code from the choice. The menu's choices carry -1 for column and
  // target tag, and copying those would lose which sheet column this entry stands for.
  c->bindDataTypeModel =
      BindDataTypeModel{c->bindDataTypeModel.colIndex, choice.type, choice.code, c->bindDataTypeModel.targetRibbonTag};
  emit changed();
}

NewColumnCellModel ExcelAddNewBindRibbonViewModel::getColumnModel(qint64 position) const {
  // Positions equal list indexes, as the constructor numbers them, so this finds the same entry as
  // cell(). A position out of range gives a default-made model, not an error.
  return state_.columnCellList.value(position);
}

// Rebuilds each column's tags from scratch, so tags of wrappers no longer in the list drop out.
// Wrappers are matched by position in this list, not by sheet column, and a repeated tag is kept
// once: 7, 8, 7 gives 7, 8.
void ExcelAddNewBindRibbonViewModel::updateCellNewRibbonTags(const QList<EditRibbonBaseModel>& wrappers) {
  for (auto& c : state_.columnCellList) {
    c.newRibbonTags.clear();
    for (const auto& w : wrappers)
      if (w.newExcelIndex == c.colIndex && !c.newRibbonTags.contains(w.tag)) c.newRibbonTags << w.tag;
  }
  emit changed();
}

void ExcelAddNewBindRibbonViewModel::clearCellNewRibbonTags(qint64 position) {
  if (NewColumnCellModel* c = cell(position)) c->newRibbonTags.clear();
  emit changed();
}

// Returns every column to unchosen plain text with code 0, as the constructor set it, but keeps
// its sheet column and target tag. addColName is left as it is.
void ExcelAddNewBindRibbonViewModel::reset() {
  for (auto& c : state_.columnCellList) {
    c.select = false;
    c.bindDataTypeModel =
        BindDataTypeModel{c.bindDataTypeModel.colIndex, RibbonType::text, 0, c.bindDataTypeModel.targetRibbonTag};
    c.newRibbonTags.clear();
  }
  state_.allSelected = false;
  emit changed();
}
