#include "app/pages/edit/chrome/ribbon_panel_registry.h"

namespace {
RibbonPanelRegistry* panelRegistryStandIn = nullptr;
}  // namespace

RibbonPanelRegistry& RibbonPanelRegistry::instance() {
  if (panelRegistryStandIn) return *panelRegistryStandIn;
  static RibbonPanelRegistry registry(programRibbonKinds());
  return registry;
}

void RibbonPanelRegistry::setStandIn(RibbonPanelRegistry* standIn) { panelRegistryStandIn = standIn; }

RibbonPanelFactory RibbonPanelRegistry::registerPanel(RibbonType type, RibbonPanelFactory factory) {
  RibbonPanelFactory previous;
  // The old factory is moved out before set() overwrites its slot.
  if (RibbonPanelFactory* own = factories_.findMutable(type)) previous = std::move(*own);
  factories_.set(type, std::move(factory));
  return previous;
}

RibbonPanelFactory RibbonPanelRegistry::find(RibbonType type) const {
  // A kind without a frame (the spreadsheet element) never has a panel of
  // its own.
  const RibbonKind* kind = kinds_->find(type);
  if (!kind || !kind->framed) return nullptr;
  const RibbonPanelFactory* own = factories_.find(type);
  return own ? *own : nullptr;
}

ScopedRibbonPanel::ScopedRibbonPanel(RibbonType type, RibbonPanelFactory factory)
    : type_(type), previous_(RibbonPanelRegistry::instance().registerPanel(type, std::move(factory))) {}

// Scopes for one kind must end in reverse order of creation, and under the same instance(), or the
// wrong factory is put back.
ScopedRibbonPanel::~ScopedRibbonPanel() { RibbonPanelRegistry::instance().registerPanel(type_, std::move(previous_)); }
