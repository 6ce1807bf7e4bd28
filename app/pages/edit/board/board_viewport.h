#pragma once
// Where the label and its elements may paint on the board.
#include <QRegion>

namespace board {

class BoardCanvas;

// The canvas less the rulers' strips (along the whole side, wherever the
// rulers lie) and the scrollbars shown, in the canvas's coordinates.
[[nodiscard]] QRegion boardElementViewport(const BoardCanvas& canvas);

}  // namespace board
