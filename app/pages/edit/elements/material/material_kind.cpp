/*
 * Joins the material element to the shared catalog panel, whose data provider is chosen by the
 * context's localUUID and device, and makes its editing-state entry.
 */
#include "app/pages/edit/elements/material/material_kind.h"

#include "app/pages/edit/elements/image/catalog_panel.h"

QWidget* editResourceToolWidget(const RibbonPanelContext& c) {
  return catalogKindPanel<EditMaterialRibbonViewModel>(c, QStringLiteral("eidtor_ribbonMaterial"),
                                                       resourceDataViewModelProvider(c.localUUID, c.device));
}

std::shared_ptr<const RibbonKindEdit> materialEditKind() {
  return framedEditKind<MaterialContent>(RibbonType::resource, &resourceRibbonModelFromJson, nullptr);
}
