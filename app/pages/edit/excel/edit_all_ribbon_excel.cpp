/*
 * Ties the board's elements to the columns of a spreadsheet: it writes cell values and column
 * references into bound elements, and creates, replaces or removes elements for chosen columns. No
 * state is kept here; the workbook model sits in a sheet element of the same list and is looked up
 * again by each operation that needs it. Binding fields are read through bindFields and written
 * through editBinding, with the differences between kinds left to SheetColumnKinds. New elements
 * run through addExcelBoundElements to addAll. Pending preview elements are found again later by
 * the flags stamped on their wrappers, so those flags must be set before the elements are added.
 */
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"

#include "app/controls/qz_text_style.h"
#include "app/core/llog.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/excel/excel_row_index.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_ribbon_element.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/pages/edit/state/element_state.h"

#include "app/core/app_timer.h"

#include <QFontMetricsF>
#include <QPointer>
#include <algorithm>
#include <functional>

namespace {

// A bound element's binding fields and its kind.
struct BindFields : SheetBinding {
  RibbonType type = RibbonType::empty;
};

// The column entry of a kind that binds, or null.
const SheetColumnKind* bindingKind(const EditRibbonElement& v) {
  // Both functions must be present for a kind to count, so bindFields and editBinding can call
  // them without further checks.
  const RibbonType type = v.typeEnum();
  if (v.isInert() || !ribbonTraits(type).bindable) return nullptr;
  const SheetColumnKind* kind = SheetColumnKinds::instance().find(type);
  return kind && kind->binding && kind->withBinding ? kind : nullptr;
}

// An empty result means the element cannot bind or has no model. An element that can bind but is
// not bound still gives a value, with empty fields, so a caller must test the fields to learn
// whether it is bound.
std::optional<BindFields> bindFields(const EditRibbonElement& v) {
  const SheetColumnKind* kind = bindingKind(v);
  const std::optional<RibbonModel>& model = v.modelNow();
  if (!kind || !model) return std::nullopt;
  BindFields f;
  // Assigns only the SheetBinding part of f; the kind is not in it and is set separately, because
  // boundByView depends on it.
  static_cast<SheetBinding&>(f) = kind->binding(*model);
  f.type = v.typeEnum();
  return f;
}

// The model test: bound by file name, whatever the kind.
bool boundByFile(const BindFields& f) { return !f.fileName.isEmpty(); }
// The view-model test: codes count as bound only with a column title.
bool boundByView(const BindFields& f) {
  // A code with a file name but an empty column title is unbound here yet bound for boundByFile; a
  // text with the same fields is bound for both.
  return ribbonTraits(f.type).codeChoice ? !f.columnName.isEmpty() : !f.fileName.isEmpty();
}

// The element's content with its binding fields edited; geometry, style and
// every other field stay.
void editBinding(EditRibbonElement& v, const std::function<void(SheetBinding&)>& edit) {
  // The edit works on a copy of the binding fields, which goes back into the model, then as JSON
  // into a copy of the element's wrapper, and is decoded again into new content. An element that
  // cannot bind is left alone and the edit is not run. No transaction is opened here; a caller
  // that wants one step for several elements opens it, as unBindExcel does.
  const SheetColumnKind* kind = bindingKind(v);
  const std::optional<RibbonModel>& model = v.modelNow();
  if (!kind || !model) return;
  SheetBinding b = kind->binding(*model);
  edit(b);
  EditRibbonBaseModel wrapper = v.getRibbonModel();
  wrapper.data = kind->withBinding(*model, b).toJson();
  v.updateContent(ElementEditKinds::instance().decodeOrInert(wrapper));
}

// The current fields are handed to unboundBinding, so that function decides which of them survive.
void clearBinding(EditRibbonElement& v) {
  editBinding(v, [](SheetBinding& f) { f = unboundBinding(f); });
}

// Stops at the first match; elements that cannot bind are skipped and never reach the predicate.
template <class Pred>
bool anyElement(const EditAllRibbon& list, Pred pred) {
  for (const RibbonElementPtr& v : list.state())
    if (const auto f = bindFields(*v); f && pred(*f)) return true;
  return false;
}

double dotsToMM(double dots) { return dots / kBoardDotsPerMM; }

// A column-title label ("Title:") at (x, y) millimetres.
EditRibbonBaseModel titleLabel(const NewColumnCellModel& cell, double x, double y, bool newExcelPreview) {
  const QString text = cell.columnTitle + QStringLiteral(":");
  const QSizeF size = EditAllRibbonExcel::excelMeasureText(text, 25);
  TextRibbonModel label = sheetTextModel(text);
  label.x = x;
  label.y = y;
  // The box is 5 % wider than the measured text, so 20 mm of text gets 21 mm. Callers read this
  // width back to place the column's element right after the label.
  label.width = size.width() * 1.05;
  label.height = size.height();
  EditRibbonBaseModel w = sheetElementWrapper(label);
  w.isPreview = true;
  w.newExcelPreview = newExcelPreview;
  w.newExcelIndex = cell.colIndex;
  w.newExcelColName = true;
  return w;
}

// Adds without an undo step; the new elements come last in the list.
QList<qint64> addAll(EditAllRibbon& list, const QList<EditRibbonBaseModel>& added, const QRectF& labelBgRect) {
  list.addNewRibbon(added, {.recordAction = false, .targetLabelBgRect = labelBgRect});
  QList<qint64> tags;
  const RibbonList& now = list.state();
  // The tags are read off the tail: with 5 elements in the list after adding 2, the loop starts at
  // index 3. This holds only while addNewRibbon appends every given element at the end.
  for (qsizetype i = now.size() - added.size(); i < now.size(); ++i) tags << now[i]->tag();
  return tags;
}

QList<qint64> pendingTags(const EditAllRibbon& list, bool labels) {
  QList<qint64> tags;
  for (const RibbonElementPtr& v : list.state()) {
    const EditRibbonBaseModel& w = v->baseModel();
    // The flag splits the pending elements into two separate sets, title labels or data elements,
    // so joining both results names no element twice.
    if (!ribbonTraits(v->typeEnum()).sheet && w.newExcelPreview && w.newExcelColName == labels) tags << v->tag();
  }
  return tags;
}

}  // namespace

namespace EditAllRibbonExcel {

QSizeF excelMeasureText(const QString& text, double pixelSize) {
  (void)appTextStyle().font();  // installs the stand-in for the design family
  QFont font(QString::fromLatin1(kAppFontFamily));
  // The size is cut to whole pixels, 25.9 to 25, and kept at 1 or more because QFont does not
  // accept a pixel size of zero or less.
  font.setPixelSize(std::max(1, int(pixelSize)));
  font.setWeight(QFont::Normal);
  const QFontMetricsF metrics(font);
  return {dotsToMM(metrics.horizontalAdvance(text)), dotsToMM(metrics.height())};
}

// Returns a copy from the first sheet element that carries a model, so a caller can go on using it
// while it edits or deletes elements of the list.
std::optional<ExcelRibbonModel> getExcelModel(const EditAllRibbon& list) {
  for (const RibbonElementPtr& v : list.state())
    if (ribbonTraits(v->typeEnum()).sheet)
      if (const ExcelRibbonModel* m = v->content()->excelModel()) return *m;
  return std::nullopt;
}

std::optional<ExcelSheetModel> getExcelSelectSheetModel(const EditAllRibbon& list) {
  const auto model = getExcelModel(list);
  return model ? ExcelRibbonModelEX::getExcelSelectSheetModel(*model) : std::nullopt;
}

// The column is given either by its index or by its letters, the other being left empty. Without a
// sheet model the result is the empty cell, not an error.
ExcelCellModel getExcelRowModel(const EditAllRibbon& list, std::optional<qint64> colIndex, qint64 index,
                                const std::optional<QString>& columnCoordinate) {
  const auto model = getExcelModel(list);
  return model ? ExcelRibbonModelEX::getExcelRowModel(*model, colIndex, columnCoordinate, index) : excelEmptyCell();
}

QString getExcelRowContent(const EditAllRibbon& list, const QString& columnCoordinate, qint64 index) {
  return getExcelRowModel(list, std::nullopt, index, columnCoordinate).value.value_or(QString());
}

QList<ExcelCellModel> getColumnList(const EditAllRibbon& list, qint64 colIndex) {
  const auto model = getExcelModel(list);
  return model ? ExcelRibbonModelEX::getColumnList(*model, colIndex) : QList<ExcelCellModel>{};
}

// Counts by file name, so a code without a column title is included here although
// checkHasAnyRibbonBindExcel does not see it as bound.
qint64 getExcelBindCount(const EditAllRibbon& list) {
  qint64 n = 0;
  for (const RibbonElementPtr& v : list.state())
    if (const auto f = bindFields(*v); f && boundByFile(*f)) ++n;
  return n;
}

bool ribbonHasBindExcel(const EditAllRibbon& list, qint64 tag) {
  const RibbonElementPtr v = list.getTapRibbon(tag);
  if (!v) return false;
  const auto f = bindFields(*v);
  return f && boundByFile(*f);
}

bool anyOneBindExcel(const EditAllRibbon& list) { return anyElement(list, boundByFile); }
bool checkHasAnyRibbonBindExcel(const EditAllRibbon& list) { return anyElement(list, boundByView); }

// Each bound element looks up its own column by the stored letters, at the one given row. When the
// sheet model is gone, or the cell has no value, the element's content becomes empty while its
// binding stays.
void indexExcelRow(EditAllRibbon& list, qint64 index) {
  const auto model = getExcelModel(list);
  for (const RibbonElementPtr& v : list.state()) {
    const auto f = bindFields(*v);
    if (!f || !boundByView(*f)) continue;
    const QString value =
        model
            ? ExcelRibbonModelEX::getExcelRowModel(*model, std::nullopt, f->coordinate, index).value.value_or(QString())
            : QString();
    // Skips the JSON round trip and the content update for elements that already show this value.
    if (value == f->content) continue;
    editBinding(*v, [&](SheetBinding& b) { b.content = value; });
  }
}

// The index is set to 1 before the first-row flag is passed on and is read back only afterwards,
// so the elements show the row that holds after both calls.
void reloadRibbonBindContent(EditAllRibbon& list) {
  const auto rows = ExcelRowIndexVMFamily::get(list.localUUID());
  rows->updateIndex(1);
  if (const auto model = getExcelModel(list)) rows->setFirstRowSelected(model->firstRowSelected);
  indexExcelRow(list, rows->getIndex());
}

void updateExcel(EditAllRibbon& list, const ExcelRibbonModel& model) {
  for (const RibbonElementPtr& v : list.state())
    if (ribbonTraits(v->typeEnum()).sheet)
      if (RibbonContentPtr next = v->content()->withExcelModel(model)) v->updateContent(next);
}

// The transaction object lives to the end of the function and so spans the clearing, the deletion
// and the reload. The test is wider than either bound test: a column title or letters alone is
// enough to have the fields cleared.
void unBindExcel(EditAllRibbon& list) {
  const EditTransaction step(list);
  QList<qint64> sheets;
  for (const RibbonElementPtr& v : list.state()) {
    if (ribbonTraits(v->typeEnum()).sheet)
      sheets << v->tag();
    else if (const auto f = bindFields(*v);
             f && (boundByFile(*f) || !f->columnName.isEmpty() || !f->coordinate.isEmpty()))
      clearBinding(*v);
  }
  // Sheet elements are collected first and deleted here, since deleting inside the loop would
  // change the list being walked.
  list.deleteRibbon(sheets, false);
  list.reload();
}

// Uses the view-model test, so a code that has a file name but no column title does not keep the
// sheet in the document.
void checkNeedUnBindExcel(EditAllRibbon& list) {
  if (!checkHasAnyRibbonBindExcel(list)) unBindExcel(list);
}

// Clears every listed element that can bind, bound or not, and leaves the sheet element in place;
// dropping an unneeded sheet is the job of checkNeedUnBindExcel.
void cancelBindExcel(EditAllRibbon& list, const QList<qint64>& tags) {
  for (const RibbonElementPtr& v : list.state())
    if (tags.contains(v->tag()) && bindFields(*v)) clearBinding(*v);
  list.reload();
}

// For codes the code type must match as well, so two codes of the same kind with different types
// are unequal and bindExcelToRibbon replaces the element instead of editing it.
bool checkBindTypeEqual(const BindDataTypeModel& choice, const EditRibbonElement& element) {
  if (element.typeEnum() != choice.type) return false;
  if (!ribbonTraits(choice.type).codeChoice) return true;
  const auto f = bindFields(element);
  return f && f->code == choice.code;
}

// An element that already has the chosen kind keeps its place and style and only gets new binding
// fields; otherwise it is deleted and a new one is made at its position. Without a selected sheet,
// or with an unknown tag, nothing changes.
void bindExcelToRibbon(EditAllRibbon& list, const BindDataTypeModel& choice, qint64 colIndex, bool isPreview,
                       qint64 tag, bool newExcelPreview) {
  const auto model = getExcelModel(list);
  const auto sheet = model ? ExcelRibbonModelEX::getExcelSelectSheetModel(*model) : std::nullopt;
  if (!sheet) return;
  // The sample comes from row 1 when the first row is marked as selected, otherwise from row 0.
  // The title is read from the first row in both cases, and stays empty when the column lies
  // outside it.
  const QString sample =
      ExcelRibbonModelEX::getExcelRowModel(*model, colIndex, std::nullopt, model->firstRowSelected ? 1 : 0)
          .value.value_or(QString());
  QString title;
  if (!sheet->cells.isEmpty() && colIndex >= 0 && colIndex < sheet->cells.first().rowDataList.size())
    title = sheet->cells.first().rowDataList[qsizetype(colIndex)].value.value_or(QString());
  const QString letters = ExcelTool::columnIndexToLetter(std::max<qint64>(0, colIndex));
  const RibbonElementPtr v = list.getTapRibbon(tag);
  if (!v) return;
  llog().d(
      QStringLiteral("excel bind tag %1 kind %2 to %3").arg(tag).arg(enumText(v->typeEnum()), enumText(choice.type)));
  if (!checkBindTypeEqual(choice, *v)) {
    // Position and label frame are taken while the element is still in the list, as the
    // replacement is placed by them after the deletion.
    const EditRibbonLocationModel stored = v->location().originalLocationModel();
    llog().d(QStringLiteral("excel bind replaces ") + stored.toString());
    const QRectF label = v->labelFrame();
    list.deleteRibbon({tag}, false);
    NewColumnCellModel cell;
    cell.columnTitle = title;
    cell.firstValue = sample;
    cell.colIndex = colIndex;
    cell.columnNumber = colIndex + 1;
    // Passing the old tag as the target makes the replacement take it over, so tags held
    // elsewhere, such as a cell's newRibbonTags, still find the element.
    cell.bindDataTypeModel = BindDataTypeModel{colIndex, choice.type, choice.code, tag};
    addExcelBoundElements(list, isPreview, label, {cell},
                          AddNewOptions{.newExcelPreview = newExcelPreview,
                                        .rect = QRectF(stored.x, stored.y, stored.width, stored.height)});
    return;
  }
  // Later lookups need all three references: indexExcelRow finds the cell by the letters, and
  // boundByView tests the title for codes and the file name for other kinds.
  editBinding(*v, [&](SheetBinding& f) {
    f.content = sample;
    f.fileName = model->fileName;
    f.columnName = title;
    f.coordinate = letters;
  });
}

QList<qint64> addExcelBoundElements(EditAllRibbon& list, bool isPreview, const QRectF& labelBgRect,
                                    const QList<NewColumnCellModel>& cells, const AddNewOptions& options) {
  const auto model = getExcelModel(list);
  if (!model || !ExcelRibbonModelEX::getExcelSelectSheetModel(*model)) return {};
  const std::optional<QRectF>& printable = options.eEffectivePrintingRect;
  // The start height is, by rising priority, 0, the top of the printable area, the lowest bottom
  // edge of the existing elements, and the top of options.rect. With elements ending at 12 and 30
  // mm and no rect, the first column starts at 30.
  double y = printable ? dotsToMM(printable->top()) : 0;
  bool others = false;
  double lowest = 0;
  for (const RibbonElementPtr& v : list.state()) {
    if (ribbonTraits(v->typeEnum()).sheet) continue;
    const EditRibbonLocationModel stored = v->location().originalLocationModel(labelBgRect);
    // The first element sets the value outright instead of being compared with the initial 0, so a
    // board whose elements all end above 0 still gives its true lowest edge.
    lowest = others ? std::max(lowest, stored.y + stored.height) : stored.y + stored.height;
    others = true;
  }
  if (others) y = lowest;
  if (options.rect) y = options.rect->top();

  QList<EditRibbonBaseModel> added;
  for (const NewColumnCellModel& cell : cells) {
    // Starts again at the left edge for each column. With a title the element moves right by the
    // label's width: from 2 mm, a 21 mm label puts it at 23.
    double x = options.rect ? options.rect->left() : (printable ? dotsToMM(printable->left()) : 0);
    if (options.needColName) {
      const EditRibbonBaseModel label = titleLabel(cell, x, y, options.newExcelPreview);
      added << label;
      x += getRibbonModel(label)->get<TextRibbonModel>().width;
    }
    const BindDataTypeModel& choice = cell.bindDataTypeModel;
    const QString letters = ExcelTool::columnIndexToLetter(std::max<qint64>(0, cell.colIndex));
    const SheetColumnKind* kind = SheetColumnKinds::instance().find(choice.type);
    if (!kind) {
      llog().e(QStringLiteral("excel binding: a column chosen as a kind that binds to none"));
      continue;
    }
    SheetColumnElement made = kind->make({.x = x,
                                          .y = y,
                                          .code = choice.code,
                                          .firstValue = cell.firstValue,
                                          .fileName = model->fileName,
                                          .columnTitle = cell.columnTitle,
                                          .columnLetters = letters,
                                          .labelBgRect = labelBgRect,
                                          .printable = printable});
    // Stacks the columns downwards by the height the kind chose: from 30 mm, an element 8 mm high
    // puts the next column at 38.
    y += made.height;
    // A target of -1 means that no existing tag is to be taken over.
    if (choice.targetRibbonTag != -1) {
      made.wrapper.tag = choice.targetRibbonTag;
      made.wrapper.useOriginalTag = true;
    }
    if (isPreview) {
      made.wrapper.isPreview = true;
      made.wrapper.newExcelPreview = options.newExcelPreview;
      // The column index is what links a data element to its title label, which carries the same
      // number; changeNewRibbonType pairs them by it.
      made.wrapper.newExcelIndex = cell.colIndex;
    }
    added << made.wrapper;
  }
  return addAll(list, added, labelBgRect);
}

// Returns title labels and data elements together, in list order, as whole wrappers instead of
// tags.
QList<EditRibbonBaseModel> getExcelNewColNameRibbons(const EditAllRibbon& list) {
  QList<EditRibbonBaseModel> pending;
  for (const RibbonElementPtr& v : list.state())
    if (v->baseModel().newExcelPreview) pending << v->getRibbonModel();
  return pending;
}

QList<qint64> getNewAddExcelColumnNameRibbon(const EditAllRibbon& list) { return pendingTags(list, true); }
QList<qint64> getNewAddExcelBindRibbon(const EditAllRibbon& list) { return pendingTags(list, false); }

void clearNewAddExcelRibbon(EditAllRibbon& list) {
  list.deleteRibbon(getNewAddExcelBindRibbon(list) + getNewAddExcelColumnNameRibbon(list), true);
}

// Works as a switch for each selected cell: a column without a title label gets one, and a column
// that has one loses it. The result holds only the tags of labels added, so it is empty when
// labels were only removed.
QList<qint64> checkAddColNameRibbon(EditAllRibbon& list, const QRectF& eEffectivePrintingRect,
                                    const QRectF& labelBgRect, const QList<NewColumnCellModel>& cells) {
  QList<qint64> doomed;
  QList<EditRibbonBaseModel> labels;
  for (const NewColumnCellModel& cell : cells) {
    if (!cell.select) continue;
    RibbonElementPtr bound, label;
    // The first label and the first data element found win, and tags no longer in the list are
    // skipped. Without a data element the cell is passed over, since the label is placed by it.
    for (qint64 tag : cell.newRibbonTags) {
      const RibbonElementPtr v = list.getTapRibbon(tag);
      if (!v) continue;
      if (v->baseModel().newExcelColName) {
        if (!label) label = v;
      } else if (!bound) {
        bound = v;
      }
    }
    if (!bound) continue;
    if (!label) {
      const EditRibbonLocationModel stored = bound->location().originalLocationModel(labelBgRect);
      const EditRibbonBaseModel made = titleLabel(cell, dotsToMM(eEffectivePrintingRect.left()), stored.y, true);
      labels << made;
      // The label takes the left edge, so the element moves right by the label's width, converted
      // from millimetres back to board dots for the location.
      bound->location().updateDX(getRibbonModel(made)->get<TextRibbonModel>().width * kBoardDotsPerMM);
    } else {
      doomed << label->tag();
      bound->location().updateLeft(bound->labelFrame().left() + eEffectivePrintingRect.left());
    }
  }
  if (!doomed.isEmpty()) list.deleteRibbon(doomed, true);
  return labels.isEmpty() ? QList<qint64>{} : addAll(list, labels, labelBgRect);
}

// The cell is taken by value because the coroutine outlives the call's arguments once it waits.
// The list is only referenced, so the QPointer tells after the wait whether it still exists.
QCoro::Task<void> changeNewRibbonType(EditAllRibbon& list, NewColumnCellModel cell) {
  QPointer<EditAllRibbon> guard(&list);
  RibbonElementPtr bound;
  for (qint64 tag : cell.newRibbonTags)
    if (const RibbonElementPtr v = list.getTapRibbon(tag); v && !v->baseModel().newExcelColName) {
      bound = v;
      break;
    }
  if (!bound || checkBindTypeEqual(cell.bindDataTypeModel, *bound)) co_return;
  // A replaced element keeps its tag and is marked as a pending preview again, so the collection
  // after the wait finds it.
  bindExcelToRibbon(list, cell.bindDataTypeModel, cell.colIndex, true, bound->tag(), true);
  co_await appDelay(100);
  if (!guard) co_return;
  // Collected after the wait, so that the spacing works on the elements in the list by then.
  const QList<qint64> pending = getNewAddExcelBindRibbon(list);
  list.verticalDivideLayer(pending, false, true);
  for (qint64 labelTag : getNewAddExcelColumnNameRibbon(list)) {
    const RibbonElementPtr label = list.getTapRibbon(labelTag);
    for (qint64 tag : pending) {
      const RibbonElementPtr v = list.getTapRibbon(tag);
      if (label && v && v->baseModel().newExcelIndex == label->baseModel().newExcelIndex) {
        // Only the data elements were spread out, so each label is brought to the new top of the
        // element with its column index. This has to follow verticalDivideLayer, or the labels
        // would take the old heights.
        label->location().updateTop(v->location().state().y);
        break;
      }
    }
  }
}

}  // namespace EditAllRibbonExcel
