#pragma once
// Select and move: a press on an element follows the press rule (select,
// add with Ctrl, or tell the kind that its selected element was pressed);
// a second press within the decision time starts editing in place; the
// first movement after a press drags the selection, snapping as it goes,
// and the whole drag is one undo step, also when it ends without its
// release.
#include "app/core/app_timer.h"
#include "app/pages/edit/board/board_tool.h"

namespace board {

class SelectMoveTool final : public BoardTool {
 public:
  // Presses closer together than this on one element are a double press.
  static constexpr qint64 kPressDecisionMs = 200;

  explicit SelectMoveTool(ToolHost& host) : host_(host) {}
  ~SelectMoveTool() override;
  SelectMoveTool(const SelectMoveTool&) = delete;
  SelectMoveTool& operator=(const SelectMoveTool&) = delete;

  [[nodiscard]] bool claims(const ToolPointer& p, const render::Hit& hit) const override;
  void press(const ToolPointer& p, const render::Hit& hit) override;
  void move(const ToolPointer& p) override;
  void release(const ToolPointer& p) override;
  void cancel() override;
  [[nodiscard]] const QCursor* cursor(const render::Hit& hit) const override;

  // Presses counted while the decision time runs (0 when it is over).
  [[nodiscard]] int pressCount() const { return tapCount_; }
  [[nodiscard]] bool dragging() const { return state_ == State::dragging; }

 private:
  enum class State { idle, pressed, dragging };

  void pressRule(BoardDocument& doc, qint64 tag, const QPointF& local, bool ctrl);
  void decide();
  void step(const ToolPointer& p);

  ToolHost& host_;
  State state_ = State::idle;
  qint64 tag_ = -1;
  QPointF pressAt_, last_;
  bool firstStep_ = true;
  AppTimer::Id timer_ = 0;
  int tapCount_ = 0;
  qint64 tapTag_ = -1;
  QPointF tapLocal_;
  bool tapCtrl_ = false;
};

}  // namespace board
