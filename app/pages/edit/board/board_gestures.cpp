// The board's gestures: the press picks the tool, the tool takes the rest.
#include "app/pages/edit/board/board_gestures.h"

#include "app/core/screen_manage.h"

namespace board {

render::Hit BoardGestures::hitAt(const QPointF& at) const {
  const BoardDocument* doc = host_.document();
  if (!doc) return {};
  return render::hitTest(at, boardHitItems(*doc, host_.zoom()), host_.zoom(), kBoardPointsize());
}

BoardTool* BoardGestures::claimant(const ToolPointer& p, const render::Hit& hit) const {
  for (const auto& t : tools_)
    if (t->claims(p, hit)) return t.get();
  return nullptr;
}

const QCursor* BoardGestures::cursorAt(const QPointF& at) const {
  const render::Hit hit = hitAt(at);
  const BoardTool* tool = claimant({at}, hit);
  return tool ? tool->cursor(hit) : nullptr;
}

void BoardGestures::press(const ToolPointer& p) {
  // A gesture whose release never came ends before the next one starts.
  if (BoardTool* unfinished = std::exchange(active_, nullptr)) unfinished->cancel();
  const render::Hit hit = hitAt(p.at);
  active_ = claimant(p, hit);
  if (active_) active_->press(p, hit);
}

void BoardGestures::move(const ToolPointer& p) {
  if (active_) active_->move(p);
}

void BoardGestures::release(const ToolPointer& p) {
  if (BoardTool* tool = std::exchange(active_, nullptr)) tool->release(p);
}

}  // namespace board
