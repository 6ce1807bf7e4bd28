/*
 * Opens one document's view models and answers what its element list asks about the label, the
 * shared families and the keyboard. The constructor takes the template and selection from the
 * global scope, decodes the elements, merges a spreadsheet binding and only then builds the list,
 * which already calls back into the scope. release() undoes this once, whether called directly or
 * by the destructor.
 */
#include "app/pages/edit/state/document_scope.h"

#include "app/core/llog.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/excel_binding.h"

DocumentScope::DocumentScope(const TemplateModel& model, EditGlobalScope& global,
                             std::optional<ExcelRibbonModel> excelRibbonModel)
    : global_(global), openedWith_(model) {
  template_ = global_.templates.get(model);
  // Must be set before allRibbon_ is made: building the elements can call isHalfInch(), which
  // reads the template through this pointer.
  listTemplate_ = template_;
  selection_ = global_.selections.get(model.localUUID);
  QList<EditRibbonBaseModel> wrappers;
  try {
    // Empty data is parsed as an empty array. If decoding throws, the error is logged, wrappers
    // stays empty and the document opens without those elements.
    wrappers = ribbonTransformTool().getRibbonDataToModel(model.ribbonData.isEmpty() ? QStringLiteral("[]")
                                                                                     : model.ribbonData);
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("ribbonData 解析失败: ") + QString::fromUtf8(e.what()));
  }
  ExcelMerge merged = mergeExcelBinding(wrappers, excelRibbonModel);
  wrappers = std::move(merged.wrappers);
  excelRibbonModel_ = std::move(merged.excelRibbonModel);
  // An empty background string becomes no value, so the history starts with no background instead
  // of an empty one.
  const std::optional<QString> bg =
      model.bgColorImgStr.isEmpty() ? std::nullopt : std::optional<QString>(model.bgColorImgStr);
  allRibbon_ = std::make_shared<EditAllRibbon>(model.localUUID, wrappers, model.getLabelBgRect(), bg, *this);
}

DocumentScope::~DocumentScope() { release(); }

std::shared_ptr<EditDoubleTapRibbonViewModel> DocumentScope::doubleTap(const QString& ribbonUUID) {
  auto& slot = doubleTaps_[ribbonUUID];
  if (!slot) slot = std::make_shared<EditDoubleTapRibbonViewModel>(ribbonUUID);
  return slot;
}

void DocumentScope::release() {
  // The destructor calls this too, so a second call has to do nothing.
  if (released_) return;
  released_ = true;
  // The key is released only while the family still holds this scope's own object; another view
  // model now stored under the same key is left alone.
  if (global_.templates.find(openedWith_) == template_) global_.templates.release(openedWith_);
  if (global_.selections.find(openedWith_.localUUID) == selection_) global_.selections.release(openedWith_.localUUID);
  allRibbon_.reset();
  template_.reset();
  selection_.reset();
  doubleTaps_.clear();
  kept_.clear();
}

std::shared_ptr<RibbonCombinedWatch> DocumentScope::watchCombined(const QString& ribbonUUID, qint64 typeCode) {
  return global_.combined.watch({ribbonUUID, typeCode});
}

std::shared_ptr<RibbonLocationViewModel> DocumentScope::watchLocation(const EditRibbonLocationModel& placed) {
  return global_.locations.watch(placed);
}

std::shared_ptr<RibbonCombinedWatch> DocumentScope::findCombined(const QString& ribbonUUID, qint64 typeCode) const {
  return global_.combined.find({ribbonUUID, typeCode});
}

void DocumentScope::unfocusKeyboard() { global_.keyboardFocus().unfocus(); }

void DocumentScope::requestKeyboardFocus() { global_.keyboardFocus().requestFocus(); }

QRectF DocumentScope::labelBgRect() const {
  const std::shared_ptr<EditTemplateViewModel> vm = listTemplate_.lock();
  // Once nobody holds the template, the label queries fall back to an empty rectangle, 0 or false.
  return vm ? vm->getLabelBgRect() : QRectF();
}

QRectF DocumentScope::printableRect() const {
  const std::shared_ptr<EditTemplateViewModel> vm = listTemplate_.lock();
  return vm ? vm->getEffectivePrintingRect() : QRectF();
}

double DocumentScope::boardWidth() const {
  const std::shared_ptr<EditTemplateViewModel> vm = listTemplate_.lock();
  return vm ? vm->getLabelBoardExpansionUISize().width() : 0;
}

bool DocumentScope::isHalfInch() const {
  const std::shared_ptr<EditTemplateViewModel> vm = listTemplate_.lock();
  return vm && isHalfInchDevice(global_.printerModels(), vm->state().device);
}

void DocumentScope::setBackground(const QString& bgColorImgStr) {
  // Does nothing when the template is already gone.
  if (const std::shared_ptr<EditTemplateViewModel> vm = listTemplate_.lock())
    vm->updateModel(vm->state().copyWith({.bgColorImgStr = bgColorImgStr}));
}
