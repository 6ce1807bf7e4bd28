// Handle resize: each move is one resize step of the pressed element.
#include "app/pages/edit/board/resize_tool.h"

#include "app/core/custom_mouse.h"
#include "app/core/screen_manage.h"
#include "app/render/kind_painters.h"

namespace board {

// Only the kind of hit counts; the pointer's position and Ctrl play no part.
bool ResizeTool::claims(const ToolPointer&, const render::Hit& hit) const {
  return hit.kind == render::Hit::Kind::handle;
}

// The handle's direction.
const QCursor* ResizeTool::cursor(const render::Hit& hit) const {
  using render::Handle;
  switch (hit.handle) {
    case Handle::topLeft: return &iconCursorLT();
    case Handle::topRight: return &iconCursorRT();
    case Handle::bottomLeft: return &iconCursorLB();
    case Handle::bottomRight: return &iconCursorRB();
    case Handle::left:
    case Handle::right: return &iconCursorHorizontal();
    // Top and bottom handles end up here.
    default: return &iconCursorVertical();
  }
}

void ResizeTool::press(const ToolPointer& p, const render::Hit& hit) {
  state_ = State::pressed;
  tag_ = hit.tag;
  handle_ = hit.handle;
  pressAt_ = last_ = p.at;
}

void ResizeTool::move(const ToolPointer& p) {
  if (state_ == State::idle) return;
  // As with a move, the first movement is already a step.
  if (state_ == State::pressed) {
    // A press without movement never reaches dragging, so its release records no undo step.
    if (p.at == pressAt_) return;
    state_ = State::dragging;
  }
  step(p.at);
}

void ResizeTool::step(const QPointF& at) {
  // The step is measured from the previous event, not from the press. last_ advances even when the
  // step is dropped below, so refused movement is not made up later: moves to 3 and then 5 dots
  // give steps of 3 and 2.
  const QPointF d = at - last_;
  last_ = at;
  BoardDocument* doc = host_.document();
  if (!doc) return;
  for (const render::SceneElement& e : doc->elements()) {
    if (e.tag != tag_) continue;
    const render::KindEntry& entry = render::kindEntry(e.type);
    const QSizeF gestureMin(kGestureWidgetMinWidth(), kGestureWidgetMinHeight());
    // The kind's own minimum for this element wins; the general gesture minimum stands in where it
    // has none.
    const QSizeF minDrag = entry.painter->minDragSize(e).value_or(gestureMin);
    const auto box = render::applyResizeStep(
        e.geometry.getRect(), {handle_, render::cornersFree(e.geometry.isFreeDrag), d.x(), d.y()}, minDrag, gestureMin);
    // No box means the step was refused, and the geometry stays as it was.
    if (box) doc->setGeometry(e.tag, e.geometry.copyWithRect(*box));
    return;
  }
}

void ResizeTool::release(const ToolPointer&) { cancel(); }

void ResizeTool::cancel() {
  const bool dragged = state_ == State::dragging;
  // Back to idle before endDrag calls out, so a cancel() arriving from there finds no drag and
  // records no second step.
  state_ = State::idle;
  endDrag(host_, dragged, tag_);
}

}  // namespace board
