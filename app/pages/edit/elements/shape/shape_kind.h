#pragma once
// The shape element in the editing state: its content (the frame learns the
// shape kind, on which the handles depend), its view model and its
// property panel.
#include "app/model/ribbons/shape_ribbon_model.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/common/element_view_model.h"

class QWidget;

class ShapeContent final : public FramedContent<ShapeRibbonModel, RibbonType::shape> {
 public:
  using FramedContent::FramedContent;
  std::optional<CombinedModel> combined(const CombinedModel& current) const override;
};

class EditShapeRibbonViewModel : public FramedViewModel<ShapeContent> {
 public:
  using FramedViewModel::FramedViewModel;
  void updateShape(qint64 code);
  void updatelineThickness(double mm);
  void updatelineGap(double mm);
  void updateDotted(bool dotted);
  void updateFill(bool filled);
};

// The shape panel; an empty box when the context's element is no shape.
QWidget* editShapeToolWidget(const RibbonPanelContext& context);

// The kind's editing-state entry, for its registration.
std::shared_ptr<const RibbonKindEdit> shapeEditKind();
