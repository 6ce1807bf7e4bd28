/*
 * Runs the dialog that ties a spreadsheet's columns to the elements of a label. The widget copies
 * the template into a document scope of its own, so taps on either table change that copy's
 * element list. The view models and the list announce changes by signal, and the slots rebuild the
 * tables, header, preview and buttons from the current state instead of patching them. The binding
 * held by the view model and the pending columns held by the add-new model must agree with the
 * list, so handlers that add or remove pending elements also update the recorded tags. Cancelling
 * drops the copy's changes, while OK writes the binding into the list and hands binding and
 * elements to the caller's callback.
 */
#include "app/pages/edit/excel/excel_bind_data.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/identifiers.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_bind_ribbon.h"
#include "app/pages/edit/excel/excel_import.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/excel/excel_widgets.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_ribbon_element.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

// ---- view model

ExcelBindDataViewModel::ExcelBindDataViewModel(ExcelRibbonModel opening, QObject* parent)
    : QObject(parent), opening_(opening), state_(std::move(opening)) {}

// Asks for a rebuild after the element list was changed elsewhere. The listeners act on the
// signal, which is emitted whether or not the stamp's text differs from the last one.
void ExcelBindDataViewModel::reload() {
  state_ = state_.copyWith({.reload = QDateTime::currentDateTime().toString()});
  emit changed();
}

// Builds the new state from the opening binding, not from the current one, so other fields set
// since then, such as the reload stamp, go back to their opening values.
void ExcelBindDataViewModel::updateSelectIndex(const QList<qint64>& rows) {
  state_ = opening_.copyWith({.selectedIndexes = rows});
  emit changed();
}

std::optional<ExcelSheetModel> ExcelBindDataViewModel::getSelectSheetModel() const {
  return ExcelRibbonModelEX::getExcelSelectSheetModel(state_);
}

// Gives the column titles, one for each cell of the sheet's first row. Without a header row the
// names are made up from the localized word and a number counted from 1, so three columns give
// "column 1", "column 2" and "column 3" in English. The index and letters are copied, so a made-up
// title can still be matched to its column. An empty sheet gives an empty list.
QList<ExcelCellModel> ExcelBindDataViewModel::getFirstRowData() const {
  const auto sheet = getSelectSheetModel();
  if (!sheet || sheet->cells.isEmpty()) return {};
  const auto& first = sheet->cells[0].rowDataList;
  if (state_.firstRowSelected) return first;
  QList<ExcelCellModel> out;
  const QString word = controlsMessage(QStringLiteral("column"));
  for (qsizetype i = 0; i < first.size(); ++i) {
    ExcelCellModel c;
    c.columnIndex = first[i].columnIndex;
    c.columnIndexLetter = first[i].columnIndexLetter;
    c.value = word + " " + QString::number(i + 1);
    out << c;
  }
  return out;
}

// Gives the sample row: the first row in sheet order whose own index is among the selected ones,
// whatever order the selection has. With rows 4 and 2 selected, row 2 is returned if it comes
// first in the sheet. No match gives an empty list.
QList<ExcelCellModel> ExcelBindDataViewModel::getSecondRowData() const {
  const auto sheet = getSelectSheetModel();
  if (!sheet) return {};
  for (const auto& row : sheet->cells)
    if (state_.selectedIndexes.contains(row.index)) return row.rowDataList;
  return {};
}

ExcelCellModel ExcelBindDataViewModel::getExcelRowModel(const QString& letters) const {
  const auto sheet = getSelectSheetModel();
  // The value is read from list position 1, which is the first data row when there is a header, so
  // a sheet of fewer than two rows has nothing to offer.
  if (!sheet || sheet->cells.size() < 2) return excelEmptyCell();
  for (const auto& c : sheet->cells[1].rowDataList)
    if (c.columnIndexLetter == letters) return c;
  return excelEmptyCell();
}

namespace {

// Turns column letters into the position used to index row lists. The result is -1 for letters
// that cannot be converted, so callers must test for a negative value before indexing; the upper
// bound is theirs to check as well.
qint64 positionOf(const QString& letters) {
  // Empty letters name no column: the element is unbound.
  if (letters.isEmpty()) return -1;
  try {
    return ExcelTool::columnLetterToIndex(letters);
  } catch (const std::exception&) {
    return -1;
  }
}

// The binding of an element after the binding's file changed: the same
// column of the new file, or none when it has no such column (or, for a
// code, an empty cell in it).
SheetBinding rebound(SheetBinding b, const ExcelBindDataViewModel& vm, const QString& fileName,
                     const QList<ExcelCellModel>& titles, bool isCode) {
  // The binding was passed by value, so the changes below are made on a copy and the letters stay
  // as they were. With three titles, position 2 is kept and position 3 is unbound, since the last
  // valid position is 2.
  const qint64 position = positionOf(b.coordinate);
  if (position < 0 || position > titles.size() - 1) return unboundBinding(b);
  // For a code, one blank cell anywhere in the list returned for the column is enough to unbind
  // it; a cell with no value counts as blank too.
  if (isCode)
    for (const auto& cell : ExcelRibbonModelEX::getColumnList(vm.state(), position))
      if (cell.value.value_or(QString()).isEmpty()) return unboundBinding(b);
  // The content comes from the sheet's second row, while the name comes from the titles, which may
  // be made-up ones.
  b.content = vm.getExcelRowModel(b.coordinate).value.value_or(QString());
  b.fileName = fileName;
  b.columnName = titles[position].value.value_or(QString());
  return b;
}

// By the stored code, so a registered kind outside the built-in enumeration counts too.
bool isBindable(qint64 code) { return ribbonTraitsOfCode(code).bindable; }

}  // namespace

QList<EditRibbonBaseModel> updateRibbonContent(const QList<EditRibbonBaseModel>& wrappers, const QString& fileName,
                                               const ExcelBindDataViewModel& vm) {
  // The result has the same length and order as the input. An element passes through unchanged
  // unless its kind is bindable, its model can be read, its kind is registered with both a reader
  // and a writer for bindings, and it is bound now.
  const QList<ExcelCellModel> titles = vm.getFirstRowData();
  QList<EditRibbonBaseModel> out;
  for (const auto& w : wrappers) {
    const auto model = isBindable(w.type) ? getRibbonModel(w) : std::nullopt;
    const SheetColumnKind* kind = model ? SheetColumnKinds::instance().find(model->type()) : nullptr;
    std::optional<RibbonModel> next;
    if (kind && kind->binding && kind->withBinding) {
      const SheetBinding was = kind->binding(*model);
      // An empty file name is what marks an element as unbound, so such an element is not bound
      // here merely because its old letters exist in the new file.
      if (!was.fileName.isEmpty())
        next = kind->withBinding(*model, rebound(was, vm, fileName, titles, ribbonTraits(model->type()).codeChoice));
    }
    out << (next ? w.copyWith({.data = next->toJson()}) : w);
  }
  return out;
}

// ---- the dialog

namespace {

// These sizes are design units, scaled by uiRatio where they are used. The two panels, the gap
// between them and the side margins add up to the dialog's width: 20 + 780 + 20 + 360 + 20 = 1200.
constexpr double kLeftWidth = 780;
constexpr double kPanelHeight = 590;
constexpr double kPreviewWidth = 360;
const QColor kTitleRowGrey = QColor::fromRgba(0xFFEBEBEB);

// A bordered table cell holding one widget, or a plain text.
QWidget* cell(double width, QWidget* content, double height = 50, QColor fill = Qt::white) {
  auto* box = new QWidget;
  // The style is tied to this object name so that the border does not spread to the widgets placed
  // inside the cell.
  box->setObjectName("excelCell");
  box->setStyleSheet(QStringLiteral("#excelCell{background:%1;border:0.5px solid #AEAEAE;}").arg(fill.name()));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setFixedSize(int(uiRatio(width)), int(uiRatio(height)));
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(int(uiRatio(6)), 0, int(uiRatio(6)), 0);
  l->setSpacing(int(uiRatio(6)));
  if (content) l->addWidget(content, 0, Qt::AlignCenter);
  return box;
}

TextLocalize* plain(const QString& text, double size = 18, bool key = false) {
  // With key set, the text is a translation key. Otherwise it is data such as a cell value or a
  // number, passed as notTranslate so that it is not looked up, and cut with an ellipsis to keep
  // the row one line high.
  return key ? new TextLocalize(text, {.fontSize = size, .textAlign = Qt::AlignCenter})
             : new TextLocalize(QString(), {.fontSize = size,
                                            .maxLines = 1,
                                            .notTranslate = text,
                                            .overflow = TextOverflow::ellipsis,
                                            .textAlign = Qt::AlignCenter});
}

// A whole row that reacts to a click.
class TapRow : public QWidget {
 public:
  TapRow(std::function<void()> onTap) : onTap_(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Acts on release and only inside the row, so a press that is dragged off the row does
    // nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

QHBoxLayout* rowLayout(QWidget* row) {
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  return l;
}

// The tables are rebuilt from inside their own widgets' events (a row's
// click, a kind menu's action): the old widgets leave the view at once but
// are deleted only once that event has returned.
void clearLayout(QWidget* w) {
  for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    c->hide();
    // Detaching takes the old widgets out of the parent's child list at once, so a second rebuild
    // before the deferred delete does not meet them again. Deeper descendants go with their direct
    // parent.
    c->setParent(nullptr);
    c->deleteLater();
  }
  // The layout has to go immediately: a widget accepts a new layout only when it has none. On the
  // first build there is none, and deleting null does nothing.
  delete w->layout();
}

// Gives the text of the type column, or an empty text when the model cannot be read or its kind
// has no registered binding.
QString kindOfElement(const EditRibbonElement& e) {
  const auto m = getRibbonModel(e.getRibbonModel());
  const SheetColumnKind* kind = m ? SheetColumnKinds::instance().find(m->type()) : nullptr;
  if (!kind || !kind->binding) return {};
  // Named by its symbology when it has a choice of one, else by its kind.
  if (!kind->codeName) return controlsMessage(nameKey(m->type()));
  // A code whose name lookup throws leaves the cell blank instead of breaking off the rebuild of
  // the whole table.
  try {
    return kind->codeName(kind->binding(*m).code);
  } catch (const std::exception&) {
  }
  return {};
}

// The texts the element table needs from a binding. An empty fileName means unbound, which is also
// what an element without binding fields yields.
struct BindingFields {
  QString fileName, columnName, letters, content;
};
BindingFields bindingOf(const EditRibbonElement& e) {
  const auto m = getRibbonModel(e.getRibbonModel());
  const std::optional<SheetBinding> f = m ? boundFieldsOf(*m) : std::nullopt;
  if (!f) return {};
  return {f->fileName, f->columnName, f->coordinate, f->content};
}

}  // namespace

// The order of the steps matters: the wrappers must be final before they are saved, the scope must
// exist before previewList() is used, addNew_ reads its rows from vm_, and refreshAll() needs all
// of these and the container widgets.
ExcelBindDataWidget::ExcelBindDataWidget(TemplateModel templateModel, bool firstImport, ExcelRibbonModel binding,
                                         Done onDone, QWidget* parent)
    : QWidget(parent), onDone_(std::move(onDone)) {
  // The element list without the spreadsheet element, then a fresh one
  // carrying the binding (and its sheets) with the next tag.
  QList<EditRibbonBaseModel> wrappers = ribbonTransformTool().getRibbonDataToModel(templateModel.ribbonData);
  wrappers.removeIf([](const EditRibbonBaseModel& w) { return ribbonTraitsOfCode(w.type).sheet; });
  // Taken before the new spreadsheet element is appended, so it tells whether the template holds
  // anything else. Without such elements the header has no button for the element table.
  otherElements_ = !wrappers.isEmpty();
  // With tags 3, 7 and 5 the spreadsheet element gets tag 8; with no other elements it gets 1.
  qint64 maxTag = 0;
  for (const auto& w : wrappers) maxTag = std::max(maxTag, w.tag);
  EditRibbonBaseModel sheet =
      ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(binding), value(RibbonType::excel), maxTag + 1);
  sheet = sheet.copyWith({.ribbonModelx = excelRibbonModelRunTimeJson(binding)});
  wrappers << sheet;
  vm_ = std::make_unique<ExcelBindDataViewModel>(binding);
  // The elements carry the preview mark while they are in the dialog; ok() takes it off again
  // before handing them over.
  for (auto& w : wrappers) w = w.copyWith({.isPreview = true});
  std::stable_sort(wrappers.begin(), wrappers.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
  // Positions are renumbered without gaps in tag order: tags 5, 2 and 9 become 2, 5 and 9 at
  // positions 0, 1 and 2.
  for (qsizetype i = 0; i < wrappers.size(); ++i) wrappers[i] = wrappers[i].copyWith({.position = qint64(i)});
  // Only a first import moves existing bindings over to the new file. It has to come before the
  // snapshot below, so that a reset returns to the moved bindings and not to the old ones.
  if (firstImport) wrappers = updateRibbonContent(wrappers, binding.fileName, *vm_);
  saved_ = wrappers;

  TemplateModel own = templateModel;
  // The copy gets a new id and an empty element list, and its elements are put in through
  // updateOrder below. What the user does in the dialog reaches the caller only through onDone_.
  own.localUUID = uuidV4();
  own.ribbonData = QStringLiteral("[]");
  scope_ = std::make_unique<DocumentScope>(own);
  EditAllRibbon& list = previewList();
  list.updateOrder(list.makeRibbonElements(wrappers));

  // Column titles and sample values are read once, from the binding the dialog was opened with.
  addNew_ = std::make_unique<ExcelAddNewBindRibbonViewModel>(vm_->getFirstRowData(), vm_->getSecondRowData());
  // The opening page depends on there being a bindable kind, while the element table's button
  // depends on there being any other element, so the button can be present although the dialog
  // opens on the columns.
  mode_ = std::any_of(wrappers.begin(), wrappers.end(), [](const auto& w) { return isBindable(w.type); })
              ? ContentMode::edit
              : ContentMode::addNew;

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(int(uiRatio(20)), int(uiRatio(20)), int(uiRatio(20)), 0);
  col->setSpacing(0);
  auto* body = new QHBoxLayout;
  body->setSpacing(int(uiRatio(20)));
  auto* left = new QWidget;
  left->setFixedSize(int(uiRatio(kLeftWidth)), int(uiRatio(kPanelHeight)));
  auto* ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  header_ = new QWidget;
  header_->setFixedHeight(int(uiRatio(50)));
  ll->addWidget(header_);
  tables_ = new QStackedWidget;
  elementTable_ = new QWidget;
  columnTable_ = new QWidget;
  columnTable_->setObjectName(QStringLiteral("excelColumnTable"));
  tables_->addWidget(elementTable_);
  tables_->addWidget(columnTable_);
  ll->addWidget(tables_, 1);
  body->addWidget(left);

  auto* right = new QWidget;
  right->setObjectName("excelPreviewPanel");
  right->setStyleSheet(QStringLiteral("#excelPreviewPanel{background:white;}"));
  right->setAttribute(Qt::WA_StyledBackground);
  right->setFixedSize(int(uiRatio(kPreviewWidth)), int(uiRatio(kPanelHeight)));
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(0);
  auto* top = new QWidget;
  top->setFixedHeight(int(uiRatio(85)));
  auto* tl = new QVBoxLayout(top);
  tl->setContentsMargins(int(uiRatio(10)), int(uiRatio(6)), int(uiRatio(10)), int(uiRatio(6)));
  tl->addWidget(new TextLocalize(QStringLiteral("previewEffect"), {.fontSize = 17}));
  auto* notice = new TextLocalize(QStringLiteral("previewFirstData"), {.fontSize = 14, .maxLines = 2});
  notice->setObjectName("excelPreviewNotice");
  notice->setStyleSheet(QStringLiteral("#excelPreviewNotice{background:#FFF4D8;}"));
  notice->setAttribute(Qt::WA_StyledBackground);
  tl->addWidget(notice);
  rl->addWidget(top);
  preview_ = new QLabel;
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setStyleSheet(QStringLiteral("background:#EBEBEB;"));
  rl->addWidget(preview_, 1);
  body->addWidget(right);
  col->addLayout(body);

  buttons_ = new QWidget;
  buttons_->setFixedHeight(int(uiRatio(80)));
  col->addWidget(buttons_);

  connect(&list, &EditAllRibbon::changed, this, &ExcelBindDataWidget::refreshAll);
  connect(vm_.get(), &ExcelBindDataViewModel::changed, this, &ExcelBindDataWidget::refreshAll);
  // The element table leaves out the columns' new elements: it follows their tags too.
  connect(addNew_.get(), &ExcelAddNewBindRibbonViewModel::changed, this, [this] {
    // The preview and the bottom buttons are left out because neither of them reads the add-new
    // model; the preview follows the element list's own signal.
    buildHeader();
    rebuildElementTable();
    rebuildColumnTable();
  });
  // The list was filled before its signal was connected, so the first drawing has to be asked for
  // here.
  refreshAll();
}

ExcelBindDataWidget::~ExcelBindDataWidget() {
  if (scope_) scope_->release();
}

// The list belongs to the scope, so the reference is valid only between the creation of scope_ in
// the constructor and its release in the destructor.
EditAllRibbon& ExcelBindDataWidget::previewList() const { return *scope_->allRibbon(); }

QRectF ExcelBindDataWidget::labelRect() const { return previewList().getLabelBgRect(); }

QRectF ExcelBindDataWidget::printableRect() const {
  EditTemplateViewModel* t = scope_->templateViewModel();
  // Without a template view model the printable area is an empty rectangle.
  return t ? t->getEffectivePrintingRect() : QRectF();
}

// Joins the tags of the elements made for all columns, which the element table uses to tell
// pending elements from those the template already had.
QList<qint64> ExcelBindDataWidget::newColumnTags() const {
  QList<qint64> tags;
  for (const auto& c : addNew_->state().columnCellList) tags += c.newRibbonTags;
  return tags;
}

// Everything is built anew, so pointers to rows, buttons or switches taken before this call must
// not be kept beyond it.
void ExcelBindDataWidget::refreshAll() {
  buildHeader();
  rebuildElementTable();
  rebuildColumnTable();
  rebuildPreview();
  rebuildButtons();
}

QStringList ExcelBindDataWidget::headerTexts() const {
  const qint64 k = addNew_->selectCount();
  qint64 n = EditAllRibbonExcel::getExcelBindCount(previewList());
  // The count from the list includes the pending elements, which belong to the second button. With
  // 5 bound elements and 2 selected columns the buttons show 3 and 2. This holds as long as each
  // selected column has one bound element in the list.
  if (k > 0) n -= k;
  const QString edit = controlsMessage(QStringLiteral("editTemplateContent")) + "(" + QString::number(n) + ")";
  const QString add = controlsMessage(QStringLiteral("addBindContent")) + "(" + QString::number(k) + ")";
  return {otherElements_ ? edit : QString(), add};
}

void ExcelBindDataWidget::buildHeader() {
  clearLayout(header_);
  modeButtons_.clear();
  auto* l = new QHBoxLayout(header_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(int(uiRatio(3)));
  const QStringList texts = headerTexts();
  auto modeButton = [this](const QString& text, ContentMode m) {
    AppButtonArgs a;
    a.title = text;
    const bool on = mode_ == m;
    a.bgColor = on ? kThemeColor : QColor(Qt::white);
    a.titleColor = on ? QColor(Qt::white) : QColor(Qt::black);
    a.height = 35;
    a.width = 220;
    a.radius = 6;
    a.fontSize = 16;
    a.onTap = [this, m] { setMode(m); };
    auto* b = appButton(a);
    modeButtons_ << b;
    return b;
  };
  if (otherElements_) l->addWidget(modeButton(texts[0], ContentMode::edit));
  l->addWidget(modeButton(texts[1], ContentMode::addNew));
  l->addStretch(1);
  // The visible page is chosen here from mode_, which is why setMode() needs only to store the
  // mode and rebuild the header.
  tables_->setCurrentWidget(mode_ == ContentMode::edit ? elementTable_ : columnTable_);
}

void ExcelBindDataWidget::setMode(ContentMode mode) {
  mode_ = mode;
  buildHeader();
}

void ExcelBindDataWidget::rebuildElementTable() {
  clearLayout(elementTable_);
  elementTags_.clear();
  elementRowViews_.clear();
  auto* col = new QVBoxLayout(elementTable_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  const double w = kLeftWidth;
  // The four shares add up to 959 (125 + 430 + 180 + 224), so together the columns fill the
  // panel's width; the first is 780 * 125 / 959, about 102 units.
  const double widths[4] = {w * 125 / 959, w * 430 / 959, w * 180 / 959, w * 224 / 959};
  auto* title = new QWidget;
  auto* tl = rowLayout(title);
  tl->addWidget(cell(widths[0], nullptr, 40, kTitleRowGrey));
  const char* keys[3] = {"content", "type", "operation"};
  for (int i = 0; i < 3; ++i) tl->addWidget(cell(widths[i + 1], plain(keys[i], 18, true), 40, kTitleRowGrey));
  tl->addStretch(1);
  col->addWidget(title);

  EditAllRibbon& list = previewList();
  const QList<qint64> fresh = newColumnTags();
  QList<RibbonElementPtr> rows;
  for (const auto& e : list.state()) {
    if (!isSpreadsheetBindable(e->typeEnum()) || fresh.contains(e->tag())) continue;
    rows << e;
  }
  // Sorting by tag keeps the row numbers independent of the order in which the list holds its
  // elements.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->tag() < b->tag(); });
  const QStringList titles = excelColumnTitles(vm_->state());
  for (int i = 0; i < rows.size(); ++i) {
    const auto& e = rows[i];
    // The button callbacks capture the tag and not the element, because binding may put a new
    // element in its place under the same tag.
    const qint64 tag = e->tag();
    const BindingFields f = bindingOf(*e);
    const bool bound = !f.fileName.isEmpty();
    auto* row = new QWidget;
    auto* rl = rowLayout(row);
    rl->addWidget(cell(widths[0], plain(QString::number(i + 1))));
    auto* content = new QWidget;
    auto* cl = rowLayout(content);
    auto* mark = new ExcelGlyphButton(bound ? ExcelGlyph::bind : ExcelGlyph::unbind,
                                      bound ? kThemeColor : kGrayTextColor, 40, {});
    // The glyph button serves only as a mark here, so it must not take clicks.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    cl->addWidget(mark);
    QString shown = f.content;
    if (bound) {
      // The title of the bound column, by its letters.
      const qint64 pos = positionOf(f.letters);
      const auto sheet = vm_->getSelectSheetModel();
      // Cleared first, so that a bound column that the sheet does not have shows a blank and not
      // the element's content. In a row of 4 cells, position 3 is the last one that gives a title.
      shown.clear();
      if (sheet && !sheet->cells.isEmpty() && pos >= 0 && pos < sheet->cells[0].rowDataList.size())
        shown = sheet->cells[0].rowDataList[pos].value.value_or(QString());
    }
    cl->addWidget(plain(shown), 1);
    rl->addWidget(cell(widths[1], content));
    rl->addWidget(cell(widths[2], plain(kindOfElement(*e), 17)));
    auto* actions = new QWidget;
    auto* al = rowLayout(actions);
    if (bound) {
      auto* unbind = new ExcelGlyphButton(
          ExcelGlyph::unbind, kBoardLockColor, 40, [this, tag] { unBindRibbon(tag); }, QStringLiteral("unbind"));
      unbind->setObjectName("excelUnbind");
      auto* edit = new ExcelGlyphButton(
          ExcelGlyph::edit, kThemeColor, 40, [this, tag] { bindOrEdit(tag, true); }, QStringLiteral("edit"));
      edit->setObjectName("excelEdit");
      al->addWidget(unbind);
      al->addWidget(edit);
    } else {
      auto* bind = new ExcelGlyphButton(
          ExcelGlyph::bind, kThemeColor, 40, [this, tag] { bindOrEdit(tag, false); }, QStringLiteral("bind"));
      bind->setObjectName("excelBind");
      al->addWidget(bind);
    }
    rl->addWidget(cell(widths[3], actions));
    rl->addStretch(1);
    col->addWidget(row);
    // The tags and the row widgets are parallel lists: the same index in both means the same table
    // row.
    elementTags_ << tag;
    elementRowViews_ << row;
  }
  col->addStretch(1);
}

void ExcelBindDataWidget::bindOrEdit(qint64 tag, bool edit) {
  // The element is looked up again at the time of the click, and a tag that no longer exists ends
  // the action quietly.
  RibbonElementPtr e = previewList().getTapRibbon(tag);
  if (!e) return;
  std::optional<qint64> preselect;
  if (edit) {
    const qint64 pos = positionOf(bindingOf(*e).letters);
    // When editing, the chooser opens on the column bound now; letters that name no column leave
    // it without a preselection.
    if (pos >= 0) preselect = pos;
  }
  // The choice arrives later through a callback, by which time this widget may be gone; the
  // guarded pointer then reads as null.
  QPointer<ExcelBindDataWidget> self(this);
  bindRibbonDialog(
      vm_->getLastState(),
      [self, tag](BindDataTypeModel choice) {
        if (!self) return;
        EditAllRibbonExcel::bindExcelToRibbon(self->previewList(), choice, choice.colIndex, true, tag);
        self->vm_->reload();
      },
      e->typeEnum(), preselect);
}

void ExcelBindDataWidget::unBindRibbon(qint64 tag) {
  QPointer<ExcelBindDataWidget> self(this);
  CustomDialogArgs args;
  args.content = QStringLiteral("confirmUnbind");
  // Nothing is unbound until the user confirms, and the callback checks again that the dialog
  // still exists.
  args.onOK = [self, tag] {
    if (!self) return;
    EditAllRibbonExcel::cancelBindExcel(self->previewList(), {tag});
    self->vm_->reload();
  };
  customDialog(std::move(args));
}

void ExcelBindDataWidget::rebuildColumnTable() {
  clearLayout(columnTable_);
  columnRowViews_.clear();
  // The widgets behind these two pointers have just been given up by clearLayout, so the pointers
  // are emptied until the new ones are made.
  selectAll_ = nullptr;
  colNameSwitch_ = nullptr;
  auto* col = new QVBoxLayout(columnTable_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  const AddNewBindRibbonModel& s = addNew_->state();
  auto* first = new QWidget;
  first->setFixedSize(int(uiRatio(500)), int(uiRatio(50)));
  auto* fl = rowLayout(first);
  fl->addWidget(new TextLocalize(QStringLiteral("addColumnName"), {.fontSize = 17}));
  // The switch's own value is ignored: the handler flips the flag in the add-new model, and the
  // rebuilt switch shows that flag.
  colNameSwitch_ = switchButton([this](bool) { switchColumnNames(); }, s.addColName);
  fl->addWidget(colNameSwitch_);
  fl->addStretch(1);
  col->addWidget(first);

  // The two text columns share what the tick and number columns leave: (780 - 50 - 100) / 2 = 315
  // each.
  const double rest = (kLeftWidth - 50 - 100) / 2;
  auto* title = new QWidget;
  auto* tl = rowLayout(title);
  auto* all = new TapRow([this] { tapSelectAll(); });
  auto* allL = rowLayout(all);
  allL->addWidget(new ExcelTickMark(s.allSelected), 0, Qt::AlignCenter);
  all->setFixedSize(int(uiRatio(50)), int(uiRatio(40)));
  selectAll_ = all;
  tl->addWidget(all);
  tl->addWidget(cell(100, plain(QStringLiteral("%1/%2").arg(addNew_->selectCount()).arg(s.columnCellList.size()), 16),
                     40, kTitleRowGrey));
  tl->addWidget(cell(rest, plain(QStringLiteral("columnName"), 18, true), 40, kTitleRowGrey));
  tl->addWidget(cell(rest, plain(QStringLiteral("transcode"), 18, true), 40, kTitleRowGrey));
  tl->addStretch(1);
  title->setStyleSheet(QStringLiteral("background:#EBEBEB;"));
  col->addWidget(title);

  for (int i = 0; i < s.columnCellList.size(); ++i) {
    const NewColumnCellModel c = s.columnCellList[i];
    // The row is tied to the column's index and not to its place in the table, since the add-new
    // model looks columns up by that index.
    auto* row = new TapRow([this, pos = c.colIndex] { tapColumn(pos); });
    auto* rl = rowLayout(row);
    rl->addWidget(cell(50, new ExcelTickMark(c.select)));
    rl->addWidget(cell(100, plain(QString::number(i + 1))));
    const QString name =
        c.columnTitle.isEmpty() ? controlsMessage(QStringLiteral("column")) + QString::number(i + 1) : c.columnTitle;
    rl->addWidget(cell(rest, plain(name)));
    QWidget* kind = nullptr;
    // Only a selected column has a pending element whose kind could be changed, so other rows get
    // an empty cell.
    if (c.select) {
      auto* box = new AppButton({.bgColor = QColor(Qt::white),
                                 .borderColor = kColorGreyAEAEAE,
                                 .fontSize = 15,
                                 .height = 35,
                                 .radius = 6,
                                 .title = excelKindText(c.bindDataTypeModel),
                                 .titleColor = QColor(Qt::black),
                                 .width = 180});
      box->setObjectName("excelColumnKind");
      // The box is the menu's parent, so the menu goes away with the row when the table is
      // rebuilt.
      auto* menu = new QMenu(box);
      const qint64 pos = c.colIndex;
      addColumnKindChoices(menu, this,
                           [this, pos](const BindDataTypeModel& kindChoice) { chooseColumnKind(pos, kindChoice); });
      QObject::connect(box, &QObject::destroyed, menu, [] {});
      // The arrow works as a toggle: it closes an open menu, and otherwise opens it at the lower
      // edge of the box.
      auto* opener = new ExcelGlyphButton(ExcelGlyph::arrowDown, Qt::black, 30, [menu, box] {
        if (menu->isVisible())
          menu->hide();
        else
          popupInsideWindow(menu, box, QPoint(0, box->height()));
      });
      opener->setObjectName("excelColumnKindOpener");
      auto* holder = new QWidget;
      auto* hl = rowLayout(holder);
      hl->addWidget(box);
      hl->addWidget(opener);
      kind = holder;
    }
    rl->addWidget(cell(rest, kind));
    rl->addStretch(1);
    col->addWidget(row);
    columnRowViews_ << row;
  }
  col->addStretch(1);
}

void ExcelBindDataWidget::previewBoundColumns(const QList<qint64>& positions) {
  QList<NewColumnCellModel> cells;
  for (qint64 p : positions) cells << addNew_->getColumnModel(p);
  EditAllRibbonExcel::addExcelBoundElements(
      previewList(), true, labelRect(), cells,
      {.eEffectivePrintingRect = printableRect(), .needColName = addNew_->state().addColName});
  // The pending elements are read back from the list, title labels included, so that the column
  // cells hold the tags by which these elements can later be deleted.
  addNew_->updateCellNewRibbonTags(EditAllRibbonExcel::getExcelNewColNameRibbons(previewList()));
}

void ExcelBindDataWidget::tapColumn(qint64 position) {
  // This is a copy taken before the selection flips, so below it still tells the old state and
  // still holds the tags to delete.
  const NewColumnCellModel c = addNew_->getColumnModel(position);
  if (!c.select) {
    previewBoundColumns({position});
    addNew_->select(position);
    return;
  }
  addNew_->select(position);
  // The tags are cleared only after the elements are deleted. The other way round, a table rebuilt
  // in between would list the pending elements as if they were the template's own.
  previewList().deleteRibbon(c.newRibbonTags, false);
  addNew_->clearCellNewRibbonTags(position);
}

void ExcelBindDataWidget::tapSelectAll() {
  addNew_->selectAll();
  // Read after selectAll() has switched the selection, so the branches below act on the new state.
  const auto cells = addNew_->state().columnCellList;
  if (addNew_->isAllSelected()) {
    // Columns that already have elements are passed over, or they would get a second set. If only
    // column 1 of columns 0 to 2 was selected before, elements are made for 0 and 2.
    QList<qint64> missing;
    for (const auto& c : cells)
      if (c.newRibbonTags.isEmpty()) missing << c.colIndex;
    if (!missing.isEmpty()) previewBoundColumns(missing);
    return;
  }
  for (const auto& c : cells) {
    if (!c.newRibbonTags.isEmpty()) previewList().deleteRibbon(c.newRibbonTags, false);
    addNew_->clearCellNewRibbonTags(c.colIndex);
  }
}

void ExcelBindDataWidget::switchColumnNames() {
  // The flag is changed first because previewBoundColumns() reads it for columns selected later,
  // while the call below deals with the columns already pending. Labels come or go in that step,
  // so the tags are read back afterwards.
  addNew_->updateAddColName();
  EditAllRibbonExcel::checkAddColNameRibbon(previewList(), printableRect(), labelRect(),
                                            addNew_->state().columnCellList);
  addNew_->updateCellNewRibbonTags(EditAllRibbonExcel::getExcelNewColNameRibbons(previewList()));
}

void ExcelBindDataWidget::chooseColumnKind(qint64 position, const BindDataTypeModel& choice) {
  // A kind that does not fit the column is not stored, and the column keeps its former choice.
  if (excelColumnFits(vm_->state(), position, choice))
    addNew_->updateBindModel(position, choice);
  else
    showToastLocalize(QStringLiteral("dataCodeMismatch"));
  // The task is not awaited, so code added after this call cannot count on the replacement being
  // finished. The cell is passed by value, which gives the coroutine its own copy.
  EditAllRibbonExcel::changeNewRibbonType(previewList(), addNew_->getColumnModel(position));
}

void ExcelBindDataWidget::rebuildPreview() {
  EditTemplateViewModel* t = scope_->templateViewModel();
  if (!t) return;
  render::SceneSource source;
  source.templateModel = t->getLastState();
  // The elements must come from the list, because the template copy was given an empty element
  // list in the constructor.
  source.wrappers = previewList().getAllRibbonModel();
  source.halfInch = previewList().isHalfInch();
  const render::LabelScene scene = render::sceneFromTemplate(source, render::RenderMode::preview);
  const QSizeF size = render::LabelRenderer::outputSize(scene, render::RenderMode::preview);
  // Also keeps the division below from meeting a zero width or height; the former picture stays in
  // place.
  if (size.isEmpty()) return;
  // The smaller ratio makes the whole label fit. With uiRatio leaving numbers unchanged, a 680 by
  // 485 scene gives min(0.5, 1) = 0.5, so the picture is 340 wide. The limits leave 10 units on
  // each side of the 360 by 505 area below the notice. The scene is rendered at this scale and not
  // resized afterwards.
  const double area = std::min(uiRatio(340) / size.width(), uiRatio(485) / size.height());
  render::CaptureOptions o;
  o.bgColor = Qt::white;
  o.pixelRatio = area;
  const QImage picture = render::LabelRenderer::capture(scene, render::RenderMode::preview, o);
  preview_->setPixmap(QPixmap::fromImage(picture));
}

void ExcelBindDataWidget::rebuildButtons() {
  clearLayout(buttons_);
  auto* l = new QHBoxLayout(buttons_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(int(uiRatio(20)));
  const ExcelRibbonModel& s = vm_->state();
  const auto sheet = vm_->getSelectSheetModel();
  // The header row does not count as data: 11 rows with a header and 3 selected give "3/10". This
  // text is why the buttons are rebuilt when the binding changes.
  const qint64 rows = sheet ? sheet->cells.size() - (s.firstRowSelected ? 1 : 0) : 0;
  selectData_ = excelDialogButton(QStringLiteral("selectData"), false, [this] { selectData(); });
  selectData_->titleView()->setText(controlsMessage(QStringLiteral("selectData")) + " " +
                                    QString::number(s.selectedIndexes.size()) + "/" + QString::number(rows));
  reset_ = excelDialogButton(QStringLiteral("reset"), false, [this] { reset(); });
  cancel_ = excelDialogButton(QStringLiteral("button_cancel"), false, [this] { cancel(); });
  ok_ = excelDialogButton(QStringLiteral("button_ok"), true, [this] { ok(); });
  l->addWidget(selectData_);
  l->addWidget(reset_);
  l->addStretch(1);
  l->addWidget(cancel_);
  l->addWidget(ok_);
}

void ExcelBindDataWidget::selectData() {
  QPointer<ExcelBindDataWidget> self(this);
  excelRowSelectionDialog(vm_->getLastState(), [self](ExcelRibbonModel chosen) {
    // Only the row selection is taken from the returned binding; its other fields are ignored.
    if (self) self->vm_->updateSelectIndex(chosen.selectedIndexes);
  });
}

void ExcelBindDataWidget::reset() {
  EditAllRibbon& list = previewList();
  // What is reset depends on the visible page. On the element table the whole list is built anew
  // from saved_, which stays untouched and can serve again. On the column table the pending
  // elements go and the column choices start over, while changes to the existing elements stay.
  if (mode_ == ContentMode::edit) {
    list.deleteAll();
    list.updateOrder(list.makeRibbonElements(saved_));
    vm_->reload();
    return;
  }
  EditAllRibbonExcel::clearNewAddExcelRibbon(list);
  addNew_->reset();
}

void ExcelBindDataWidget::cancel() {
  // The close button and the cancel button both end here, and ok() sets the same flag, so the
  // layer is dismissed once. The caller's callback is not run.
  if (closed_) return;
  closed_ = true;
  dismissDialog(tag_);
}

void ExcelBindDataWidget::ok() {
  EditAllRibbon& list = previewList();
  // Without a bound element there is no result to hand over, so the dialog stays open and only a
  // message appears.
  if (!EditAllRibbonExcel::checkHasAnyRibbonBindExcel(list)) {
    showToastLocalize(QStringLiteral("selectBindData"));
    return;
  }
  closed_ = true;
  // The list, the view model and the callback are still used below, so this relies on the widget
  // living on until ok() has returned.
  dismissDialog(tag_);
  // The spreadsheet element in the list must receive the latest binding, with the rows chosen in
  // the dialog, before the elements are read out on the next line.
  EditAllRibbonExcel::updateExcel(list, vm_->getLastState());
  QList<EditRibbonBaseModel> wrappers = list.getAllRibbonModel();
  for (auto& w : wrappers) w = w.copyWith({.isPreview = false});
  if (onDone_) onDone_(vm_->getLastState(), wrappers);
}

ExcelBindDataWidget* excelBindDataDialog(const TemplateModel& templateModel, bool firstImport,
                                         const ExcelRibbonModel& binding, ExcelBindDataWidget::Done onDone) {
  auto* body = new ExcelBindDataWidget(templateModel, firstImport, binding, std::move(onDone));
  PublicDialogArgs args;
  args.width = 1200;
  args.height = 740;
  args.bgColor = kColorGreyF8F8F8;
  args.dialogBgColor = kColorGreyF8F8F8;
  QPointer<ExcelBindDataWidget> guard(body);
  // The frame's close button goes through cancel(), which needs a guard because the frame holds
  // this callback independently of the body.
  args.onTapClose = [guard] {
    if (guard) guard->cancel();
  };
  auto* frame = publicDialogWidget(body, QStringLiteral("bindData"), args);
  if (DialogLayer* layer = DialogLayer::instance()) {
    LayerDialogOptions o;
    // The tag is unique for each opening, and the body must know it before the dialog is shown,
    // since cancel() and ok() dismiss the layer by it.
    o.tag = QStringLiteral("excelBindData-") + uuidV4();
    // A click beside the dialog does not close it, so unfinished bindings are not lost by
    // accident.
    o.clickMaskDismiss = false;
    body->setLayerTag(o.tag);
    layer->showDialog(frame, o);
  }
  // The body is returned even when there is no dialog layer; in that case it has been built but
  // not shown.
  return body;
}
