#pragma once
// The board's gestures without a widget: a left press goes to the first
// tool of the board's table that claims it (the program's: a handle
// resizes, an element selects and moves, the empty board draws the band),
// and that tool takes the moves and the release. The tools live as long as
// the board, so a run of presses can span gestures.
#include "app/pages/edit/board/tool_table.h"

#include <QCursor>

namespace board {

class BoardGestures {
 public:
  explicit BoardGestures(ToolHost& host, const BoardToolTable& tools = boardTools())
      : host_(host), tools_(tools.make(host)) {}

  // What lies under a point, as the press sees it.
  [[nodiscard]] render::Hit hitAt(const QPointF& at) const;
  // The pointer over a point says what a press there would do: the cursor
  // of the tool that would claim it; none (the default) else.
  [[nodiscard]] const QCursor* cursorAt(const QPointF& at) const;

  void press(const ToolPointer& p);
  void move(const ToolPointer& p);
  void release(const ToolPointer& p);

  // The band of the gesture going on, if its tool draws one.
  [[nodiscard]] std::optional<QRectF> band() const { return active_ ? active_->band() : std::nullopt; }
  // The tool of the gesture going on, if any.
  [[nodiscard]] const BoardTool* active() const { return active_; }
  // The board's tool of that class, if its table has one.
  template <class Tool>
  [[nodiscard]] const Tool* tool() const {
    for (const auto& t : tools_)
      if (const auto* own = dynamic_cast<const Tool*>(t.get())) return own;
    return nullptr;
  }

 private:
  [[nodiscard]] BoardTool* claimant(const ToolPointer& p, const render::Hit& hit) const;

  ToolHost& host_;
  std::vector<std::unique_ptr<BoardTool>> tools_;
  BoardTool* active_ = nullptr;
};

}  // namespace board
