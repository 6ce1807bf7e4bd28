#pragma once
// The frame element in the editing state: its content (mirrored by its
// flag), its view model and its property panel, the frame catalog.
#include "app/model/ribbons/frame_ribbon_model.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/common/catalog_picture.h"

class QWidget;

using FrameContent = CatalogPictureContent<FrameRibbonModel, RibbonType::frame>;

class EditFrameRibbonViewModel : public CatalogPictureViewModel<FrameContent> {
 public:
  using CatalogPictureViewModel::CatalogPictureViewModel;
};

// The frame panel; an empty box when the context's element is no frame.
QWidget* editFrameToolWidget(const RibbonPanelContext& context);

// The kind's editing-state entry, for its registration.
std::shared_ptr<const RibbonKindEdit> frameEditKind();
