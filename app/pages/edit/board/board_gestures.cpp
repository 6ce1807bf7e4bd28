// The board's gestures: the press picks the tool, the tool takes the rest.
#include "app/pages/edit/board/board_gestures.h"

#include "app/core/custom_mouse.h"
#include "app/core/screen_manage.h"

namespace board {

render::Hit BoardGestures::hitAt(const QPointF& at) const {
  const BoardDocument* doc = host_.document();
  if (!doc) return {};
  return render::hitTest(at, boardHitItems(*doc, host_.zoom()), host_.zoom(), kBoardPointsize());
}

const QCursor* BoardGestures::cursorAt(const QPointF& at) const {
  const render::Hit hit = hitAt(at);
  using render::Handle;
  switch (hit.kind) {
    case render::Hit::Kind::none: return nullptr;
    case render::Hit::Kind::element: {
      static const QCursor hand(Qt::PointingHandCursor);
      return &hand;
    }
    case render::Hit::Kind::handle: break;
  }
  switch (hit.handle) {
    case Handle::topLeft: return &iconCursorLT();
    case Handle::topRight: return &iconCursorRT();
    case Handle::bottomLeft: return &iconCursorLB();
    case Handle::bottomRight: return &iconCursorRB();
    case Handle::left:
    case Handle::right: return &iconCursorHorizontal();
    default: return &iconCursorVertical();
  }
}

void BoardGestures::press(const ToolPointer& p) {
  const render::Hit hit = hitAt(p.at);
  switch (hit.kind) {
    case render::Hit::Kind::handle: active_ = &resize_; break;
    case render::Hit::Kind::element: active_ = &select_; break;
    case render::Hit::Kind::none: active_ = &band_; break;
  }
  active_->press(p, hit);
}

void BoardGestures::move(const ToolPointer& p) {
  if (active_) active_->move(p);
}

void BoardGestures::release(const ToolPointer& p) {
  BoardTool* tool = active_;
  active_ = nullptr;
  if (tool) tool->release(p);
}

}  // namespace board
