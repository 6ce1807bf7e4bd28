#include "app/pages/edit/board/element_hooks.h"

#include <QHash>

namespace board {

namespace {
QHash<int, ElementHooks>& elementHookTable() {
  static QHash<int, ElementHooks> table;
  return table;
}
}  // namespace

const ElementHooks& elementHooks(RibbonType type) {
  static const ElementHooks none;
  const auto it = elementHookTable().constFind(int(type));
  return it == elementHookTable().constEnd() ? none : *it;
}

void setElementHooks(RibbonType type, ElementHooks hooks) { elementHookTable().insert(int(type), std::move(hooks)); }

}  // namespace board
