// The program's board tools, in the order a press asks them.
#include "app/pages/edit/board/tool_table.h"

#include "app/pages/edit/board/band_tool.h"
#include "app/pages/edit/board/resize_tool.h"
#include "app/pages/edit/board/select_move_tool.h"

namespace board {

std::vector<std::unique_ptr<BoardTool>> BoardToolTable::make(ToolHost& host) const {
  std::vector<std::unique_ptr<BoardTool>> tools;
  tools.reserve(makers_.size());
  for (const Make& m : makers_) tools.push_back(m(host));
  return tools;
}

const BoardToolTable& boardTools() {
  static const BoardToolTable table = [] {
    BoardToolTable t;
    t.add<ResizeTool>();      // a selected element's handle
    t.add<SelectMoveTool>();  // an element
    t.add<BandTool>();        // the empty board
    return t;
  }();
  return table;
}

}  // namespace board
