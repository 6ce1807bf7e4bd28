#pragma once
// What an element kind's board code hooks into the canvas: a press on the
// already selected element (a table picks its cell), the end of a drag of
// the element or of one of its handles (after its undo step), and the
// field it places over itself while it is typed in on the board, and its
// own view that follows the element while the canvas shows it. Kinds
// without hooks get none; the canvas works the same for them.
#include "app/model/ribbon_enum.h"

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

// The hooks of a kind; a kind's board code sets them once.
[[nodiscard]] const ElementHooks& elementHooks(RibbonType type);
void setElementHooks(RibbonType type, ElementHooks hooks);

}  // namespace board
