#pragma once
// The material element in the editing state: its content (mirrored by its
// flag), its view model and its property panel, the resource catalog.
#include "app/model/ribbons/resource_ribbon_model.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/common/catalog_picture.h"

class QWidget;

using MaterialContent = CatalogPictureContent<ResourceRibbonModel, RibbonType::resource>;

class EditMaterialRibbonViewModel : public CatalogPictureViewModel<MaterialContent> {
 public:
  using CatalogPictureViewModel::CatalogPictureViewModel;
};

// The material panel; an empty box when the context's element is no material.
QWidget* editResourceToolWidget(const RibbonPanelContext& context);

// The kind's editing-state entry, for its registration.
std::shared_ptr<const RibbonKindEdit> materialEditKind();
