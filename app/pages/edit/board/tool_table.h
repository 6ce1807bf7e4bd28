#pragma once
// The board's tools as an ordered table: a press goes to the first tool
// that claims it. The table holds how to make each tool, so every board
// makes tools of its own (a tool keeps the state of its gesture). The
// program's table lists its tools in one place, one line each; a test
// makes a table of its own.
#include "app/pages/edit/board/board_tool.h"

#include <functional>
#include <memory>
#include <vector>

namespace board {

class BoardToolTable {
 public:
  using Make = std::function<std::unique_ptr<BoardTool>(ToolHost& host)>;

  // Asked after the tools added before it.
  void add(Make make) { makers_.push_back(std::move(make)); }
  template <class Tool>
  void add() {
    add([](ToolHost& host) { return std::make_unique<Tool>(host); });
  }

  // One of each tool for a board, in the table's order.
  [[nodiscard]] std::vector<std::unique_ptr<BoardTool>> make(ToolHost& host) const;

 private:
  std::vector<Make> makers_;
};

// The program's tools.
[[nodiscard]] const BoardToolTable& boardTools();

}  // namespace board
