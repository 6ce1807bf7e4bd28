#include "app/pages/edit/board/element_hooks.h"

namespace board {

const ElementHooks& ElementHookTable::find(RibbonType type) const {
  // Static because a reference to it is returned.
  static const ElementHooks none;
  const ElementHooks* own = hooks_.find(type);
  return own ? *own : none;
}

namespace {
ElementHookTable* hookTableStandIn = nullptr;
}  // namespace

ElementHookTable& elementHookTable() {
  if (hookTableStandIn) return *hookTableStandIn;
  static ElementHookTable table(programRibbonKinds());
  return table;
}

void setElementHookTableStandIn(ElementHookTable* standIn) { hookTableStandIn = standIn; }

}  // namespace board
