#include "app/pages/edit/chrome/ribbon_panel_registry.h"

RibbonPanelRegistry& RibbonPanelRegistry::instance() {
  static RibbonPanelRegistry registry;
  return registry;
}

RibbonPanelFactory RibbonPanelRegistry::registerPanel(RibbonType type, RibbonPanelFactory factory) {
  RibbonPanelFactory previous = std::move(factories_[index(type)]);
  factories_[index(type)] = std::move(factory);
  return previous;
}

void RibbonPanelRegistry::unregisterPanel(RibbonType type) { factories_[index(type)] = nullptr; }

RibbonPanelFactory RibbonPanelRegistry::find(RibbonType type) const {
  // The spreadsheet element never has a panel of its own.
  if (type == RibbonType::excel) return nullptr;
  return factories_[index(type)];
}

ScopedRibbonPanel::ScopedRibbonPanel(RibbonType type, RibbonPanelFactory factory)
    : type_(type), previous_(RibbonPanelRegistry::instance().registerPanel(type, std::move(factory))) {}

ScopedRibbonPanel::~ScopedRibbonPanel() { RibbonPanelRegistry::instance().registerPanel(type_, std::move(previous_)); }
