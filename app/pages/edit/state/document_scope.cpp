#include "app/pages/edit/state/document_scope.h"

#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/editor_boards.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/excel_binding.h"
#include "app/core/llog.h"
#include "app/core/qt_owned.h"
#include "app/store/kesto_manager.h"

namespace {
QPointer<EditGlobalScope>& scopeGlobalSlot() {
  static QPointer<EditGlobalScope> slot;
  return slot;
}
}  // namespace

void KeyboardInEditorBoardFocus::requestFocus() {
  on_ = true;
  wantsFocus_ = true;
  ++node_;
  emit changed();
}

void KeyboardInEditorBoardFocus::unfocus() {
  on_ = false;
  wantsFocus_ = false;
  ++node_;
  emit changed();
}

void HomeEditorBoardSwitchViewModel::showHome(bool home) {
  // The focus step first, then the state; both on every call, equal or not.
  if (home) focus_.unfocus();
  else focus_.requestFocus();
  home_ = home;
  emit changed(home);
}

EditGlobalScope::EditGlobalScope()
    : locations([](const EditRibbonLocationModel& key) { return std::make_shared<RibbonLocationViewModel>(key); }),
      combined([](const EditCombinedKey& key) {
        return std::make_shared<RibbonCombinedWatch>(key.ribbonUUID, key.typeCode);
      }),
      templates([](const TemplateModel& key) { return std::make_shared<EditTemplateViewModel>(key); }),
      selections([](const QString& key) { return std::make_shared<EditTapRibbonViewModel>(key); }) {}

EditGlobalScope::~EditGlobalScope() {
  // Boards hold document scopes that point back here; they go first.
  boards_.reset();
}

EditGlobalScope& EditGlobalScope::instance() {
  QPointer<EditGlobalScope>& slot = scopeGlobalSlot();
  if (!slot) slot = new EditGlobalScope;
  return *slot;
}

void EditGlobalScope::resetForTests() {
  // The slot only points at the scope, which lives for the run; a test ends
  // it here.
  QtOwned<EditGlobalScope> ending(scopeGlobalSlot().data());
  ending.reset();
}

EditAllEditorBoardViewModel& EditGlobalScope::boards() {
  if (!boards_) boards_ = std::make_unique<EditAllEditorBoardViewModel>(*this);
  return *boards_;
}

TemplateStorage EditGlobalScope::storage() const {
  TemplateStorage s = storage_;
  if (!s.kesto) s.kesto = &KestoManager::instance();
  return s;
}

DocumentScope::DocumentScope(const TemplateModel& model, EditGlobalScope& global,
                             std::optional<ExcelRibbonModel> excelRibbonModel)
    : global_(global), openedWith_(model) {
  template_ = global_.templates.get(model);
  selection_ = global_.selections.get(model.localUUID);
  QList<EditRibbonBaseModel> wrappers;
  try {
    wrappers = ribbonTransformTool().getRibbonDataToModel(model.ribbonData.isEmpty() ? QStringLiteral("[]")
                                                                                     : model.ribbonData);
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("ribbonData 解析失败: ") + QString::fromUtf8(e.what()));
  }
  ExcelMerge merged = mergeExcelBinding(wrappers, excelRibbonModel);
  wrappers = std::move(merged.wrappers);
  excelRibbonModel_ = std::move(merged.excelRibbonModel);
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
  if (released_) return;
  released_ = true;
  if (global_.templates.find(openedWith_) == template_) global_.templates.release(openedWith_);
  if (global_.selections.find(openedWith_.localUUID) == selection_) global_.selections.release(openedWith_.localUUID);
  allRibbon_.reset();
  template_.reset();
  selection_.reset();
  doubleTaps_.clear();
  kept_.clear();
}

bool isHalfInchDevice(const PrinterModelLookup* models, const QString& device) {
  if (!models) return false;
  const std::optional<PrinterInfoModel> model = models->getPrinterInfoModel(device.section(QLatin1Char(','), 0, 0));
  return model && model->isHalfInch == 1;
}
