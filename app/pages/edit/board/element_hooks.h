#pragma once
// What an element kind's board code hooks into the canvas: a press on the
// already selected element (a table picks its cell), the end of a drag of
// the element or of one of its handles (after its undo step), and the
// field it places over itself while it is typed in on the board, and its
// own view that follows the element while the canvas shows it. Every kind's
// registration adds its hooks (empty ones for a kind that needs none); a kind
// without an entry gets none, and the canvas works the same for it. A table
// is a plain object over one model table (a test makes its own); the canvas
// reads the program's.
#include "app/model/ribbon_kinds.h"

#include <QObject>
#include <QPointF>
#include <functional>

namespace board {

class BoardCanvas;

struct ElementHooks {
  // The selected element was pressed; the position is local to its frame.
  std::function<void(BoardCanvas& canvas, qint64 tag, const QPointF& local)> onTapSelf;
  std::function<void(BoardCanvas& canvas, qint64 tag)> onPanEnd;
  // Made when the element's in-place flag turns on (a child of the canvas,
  // or an object owning one), deleted when it turns off or the element goes.
  std::function<QObject*(BoardCanvas& canvas, qint64 tag)> inPlaceEditor;
  // Made when the element first shows on the canvas (owned by the canvas),
  // deleted when it leaves it or the canvas goes.
  std::function<QObject*(BoardCanvas& canvas, qint64 tag)> elementView;
};

class ElementHookTable {
 public:
  explicit ElementHookTable(const RibbonKindTable& kinds) : kinds_(&kinds) {}
  ElementHookTable(const ElementHookTable&) = delete;
  ElementHookTable& operator=(const ElementHookTable&) = delete;

  // The kind's hooks; a second entry for a kind throws std::logic_error.
  void add(RibbonType type, ElementHooks hooks) { hooks_.add(type, std::move(hooks)); }
  // Replaces the kind's hooks (a test's stand-in).
  void set(RibbonType type, ElementHooks hooks) { hooks_.set(type, std::move(hooks)); }
  // The kind's hooks; none for a kind without an entry.
  [[nodiscard]] const ElementHooks& find(RibbonType type) const;
  [[nodiscard]] const RibbonKindMap<ElementHooks>& entries() const { return hooks_; }
  [[nodiscard]] QList<RibbonType> missingKinds() const { return hooks_.missingKinds(*kinds_); }

 private:
  const RibbonKindTable* kinds_;
  RibbonKindMap<ElementHooks> hooks_;
};

// The program's table, over ribbonKinds(), filled at start-up; or the one
// standing in for it in a test (null: the program's again).
ElementHookTable& elementHookTable();
void setElementHookTableStandIn(ElementHookTable* standIn);

// The hooks of a kind in the program's table.
[[nodiscard]] inline const ElementHooks& elementHooks(RibbonType type) { return elementHookTable().find(type); }
// Replaces a kind's hooks in the program's table (tests).
inline void setElementHooks(RibbonType type, ElementHooks hooks) { elementHookTable().set(type, std::move(hooks)); }

}  // namespace board
