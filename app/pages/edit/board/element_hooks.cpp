#include "app/pages/edit/board/element_hooks.h"

#include "app/model/ribbon_kinds.h"

namespace board {

namespace {
// The board's part of the kinds table; a kind without hooks has no entry.
RibbonKindMap<ElementHooks>& elementHookTable() {
  static RibbonKindMap<ElementHooks> table;
  return table;
}
}  // namespace

const ElementHooks& elementHooks(RibbonType type) {
  static const ElementHooks none;
  const ElementHooks* own = elementHookTable().find(type);
  return own ? *own : none;
}

void setElementHooks(RibbonType type, ElementHooks hooks) { elementHookTable().set(type, std::move(hooks)); }

}  // namespace board
