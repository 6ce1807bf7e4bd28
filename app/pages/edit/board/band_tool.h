#pragma once
// The rubber band: a press on the empty board that travels the drag
// distance draws a band from the press to the pointer; the release selects
// the elements inside it (none: the selection clears). A press released
// before the band starts only ends editing and clears the selection; a
// band that ends without its release picks nothing.
#include "app/pages/edit/board/board_tool.h"

#include <optional>

namespace board {

class BandTool final : public BoardTool {
 public:
  explicit BandTool(ToolHost& host) : host_(host) {}

  [[nodiscard]] bool claims(const ToolPointer& p, const render::Hit& hit) const override;
  void press(const ToolPointer& p, const render::Hit& hit) override;
  void move(const ToolPointer& p) override;
  void release(const ToolPointer& p) override;
  void cancel() override;

  // The band as drawn now, in board dots; none outside a band.
  [[nodiscard]] std::optional<QRectF> band() const override;

 private:
  enum class State { idle, pressed, band };

  ToolHost& host_;
  State state_ = State::idle;
  QPointF pressAt_;
  QPointF start_, current_;
};

}  // namespace board
