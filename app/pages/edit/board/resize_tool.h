#pragma once
// Handle resize: a press on a selected element's handle, then every move
// resizes the element by the step (corners keep the aspect ratio unless
// the element resizes freely; minimum sizes drop a step), one undo step
// for the whole drag, also when it ends without its release.
#include "app/pages/edit/board/board_tool.h"

namespace board {

class ResizeTool final : public BoardTool {
 public:
  explicit ResizeTool(ToolHost& host) : host_(host) {}

  [[nodiscard]] bool claims(const ToolPointer& p, const render::Hit& hit) const override;
  void press(const ToolPointer& p, const render::Hit& hit) override;
  void move(const ToolPointer& p) override;
  void release(const ToolPointer& p) override;
  void cancel() override;
  [[nodiscard]] const QCursor* cursor(const render::Hit& hit) const override;

 private:
  enum class State { idle, pressed, dragging };

  void step(const QPointF& at);

  ToolHost& host_;
  State state_ = State::idle;
  qint64 tag_ = -1;
  render::Handle handle_ = render::Handle::topLeft;
  QPointF pressAt_, last_;
};

}  // namespace board
