#pragma once
// The board's gestures without a widget: a left press goes to the tool for
// what lies under it (a handle: resize, an element: select and move, the
// empty board: the band), which takes the moves and the release. The tools
// live as long as the board, so a run of presses can span gestures.
#include "app/pages/edit/board/band_tool.h"
#include "app/pages/edit/board/resize_tool.h"
#include "app/pages/edit/board/select_move_tool.h"

#include <QCursor>

namespace board {

class BoardGestures {
 public:
  explicit BoardGestures(ToolHost& host) : host_(host), select_(host), resize_(host), band_(host) {}

  // What lies under a point, as the press sees it.
  [[nodiscard]] render::Hit hitAt(const QPointF& at) const;
  // The pointer over a point says what a press there would do: the
  // handle's direction, a hand over an element, none (the default) else.
  [[nodiscard]] const QCursor* cursorAt(const QPointF& at) const;

  void press(const ToolPointer& p);
  void move(const ToolPointer& p);
  void release(const ToolPointer& p);

  // The band of the gesture going on; a press elsewhere ends it unseen.
  [[nodiscard]] std::optional<QRectF> band() const {
    return active_ == &band_ ? band_.band() : std::nullopt;
  }
  [[nodiscard]] int pressCount() const { return select_.pressCount(); }
  // The tool of the gesture going on, if any.
  [[nodiscard]] const BoardTool* active() const { return active_; }

 private:
  ToolHost& host_;
  SelectMoveTool select_;
  ResizeTool resize_;
  BandTool band_;
  BoardTool* active_ = nullptr;
};

}  // namespace board
