#pragma once
// DocumentScope: one per open board. It holds that document's template
// state, element list, selection, in-place editing flags and whatever the
// board keeps per document (keep<T>); release() lets go of all of it.
//
// It is the document its element list and elements see (ElementListDocument):
// they reach the selection, the template's label facts and the run's shared
// families through it, never the scope itself. The run's scope
// (EditGlobalScope) is included here for the callers that open documents.
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "app/pages/edit/state/edit_global_scope.h"
#include "app/pages/edit/state/element_document.h"

#include <QHash>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class EditAllRibbon;
class EditDoubleTapRibbonViewModel;
class EditTapRibbonViewModel;
class EditTemplateViewModel;

class DocumentScope final : public ElementListDocument {
 public:
  // Opens the document's view models for `model`: the template state, the
  // element list (decoded from its ribbonData, a prepared spreadsheet
  // binding merged in, and its undo history) and the selection.
  explicit DocumentScope(const TemplateModel& model, EditGlobalScope& global = EditGlobalScope::instance(),
                         std::optional<ExcelRibbonModel> excelRibbonModel = std::nullopt);
  ~DocumentScope() override;
  DocumentScope(const DocumentScope&) = delete;
  DocumentScope& operator=(const DocumentScope&) = delete;

  EditGlobalScope& global() const { return global_; }
  const TemplateModel& openedWith() const { return openedWith_; }
  const QString& localUUID() const { return openedWith_.localUUID; }
  // The prepared spreadsheet binding after the merge; none without one.
  const std::optional<ExcelRibbonModel>& excelRibbonModel() const { return excelRibbonModel_; }

  // Null after release().
  EditTemplateViewModel* templateViewModel() const { return template_.get(); }
  EditAllRibbon* allRibbon() const { return allRibbon_.get(); }
  EditTapRibbonViewModel* selection() const override { return selection_.get(); }
  std::shared_ptr<EditAllRibbon> allRibbonHandle() const { return allRibbon_; }
  std::shared_ptr<EditTemplateViewModel> templateHandle() const { return template_; }

  // The in-place editing flag of an element view (made on first use).
  std::shared_ptr<EditDoubleTapRibbonViewModel> doubleTap(const QString& ribbonUUID) override;

  // A view model the board keeps per document (position, zoom, ...).
  template <class T>
  std::shared_ptr<T> keep(const QString& name, const std::function<std::shared_ptr<T>()>& make) {
    auto& slot = kept_[name];
    if (!slot) slot = make();
    return std::static_pointer_cast<T>(slot);
  }

  // Lets go of the template state, element list, selection and kept view
  // models; the families forget their keys.
  void release();
  bool isReleased() const { return released_; }

 private:
  // ---- what the element list and its elements ask (ElementListDocument)
  std::shared_ptr<RibbonCombinedWatch> watchCombined(const QString& ribbonUUID, qint64 typeCode) override;
  std::shared_ptr<RibbonLocationViewModel> watchLocation(const EditRibbonLocationModel& placed) override;
  std::shared_ptr<RibbonCombinedWatch> findCombined(const QString& ribbonUUID, qint64 typeCode) const override;
  void unfocusKeyboard() override;
  void requestKeyboardFocus() override;
  QRectF labelBgRect() const override;
  QRectF printableRect() const override;
  double boardWidth() const override;
  bool isHalfInch() const override;
  void setBackground(const QString& bgColorImgStr) override;

  EditGlobalScope& global_;
  TemplateModel openedWith_;
  std::optional<ExcelRibbonModel> excelRibbonModel_;
  std::shared_ptr<EditTemplateViewModel> template_;
  // The template state as the list sees it: it stays readable while anyone
  // else still holds it, after release() too.
  std::weak_ptr<EditTemplateViewModel> listTemplate_;
  std::shared_ptr<EditAllRibbon> allRibbon_;
  std::shared_ptr<EditTapRibbonViewModel> selection_;
  QHash<QString, std::shared_ptr<EditDoubleTapRibbonViewModel>> doubleTaps_;
  std::map<QString, std::shared_ptr<void>> kept_;
  bool released_ = false;
};
