#pragma once
// The line element in the editing state: its content, its view model and
// its property panel.
#include "app/model/ribbons/line_ribbon_model.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/common/element_view_model.h"

class QWidget;

class LineContent final : public FramedContent<LineRibbonModel, RibbonType::line> {
 public:
  using FramedContent::FramedContent;
};

class EditLineRibbonViewModel : public FramedViewModel<LineContent> {
 public:
  using FramedViewModel::FramedViewModel;
  void updateDotted(bool dotted);
  void updatelineThickness(double mm);
  void updatelineGap(double mm);
};

// The box height of a line of `thicknessMm`: the thickness and 0.85 mm, in
// printer dots.
[[nodiscard]] double lineBoxHeight(double thicknessMm);

// The line panel; an empty box when the context's element is no line.
QWidget* editLineToolWidget(const RibbonPanelContext& context);

// The kind's editing-state entry, for its registration.
std::shared_ptr<const RibbonKindEdit> lineEditKind();
