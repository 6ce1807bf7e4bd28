#include "app/pages/edit/elements/material/material_kind.h"

#include "app/pages/edit/elements/common/catalog_panel.h"

namespace {

const bool materialKindRegistered = (registerMaterialKind(), true);

}  // namespace

QWidget* editResourceToolWidget(const RibbonPanelContext& c) {
  return catalogKindPanel<EditMaterialRibbonViewModel>(c, QStringLiteral("eidtor_ribbonMaterial"),
                                                       resourceDataViewModelProvider(c.localUUID, c.device));
}

void registerMaterialKind() {
  registerFramedKind<MaterialContent>(RibbonType::resource, &resourceRibbonModelFromJson, nullptr);
}

void registerMaterialPanel() {
  registerMaterialKind();
  RibbonPanelRegistry::instance().registerPanel(RibbonType::resource, &editResourceToolWidget);
}
