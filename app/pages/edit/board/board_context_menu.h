#pragma once
// The context menu of a selected element on the board: lock and copy (when
// the document has them), the quarter turns, delete and the layer moves,
// each acting on the whole selection as it is when chosen.
#include "app/pages/edit/board/board_document.h"

class QMenu;
class QWidget;

namespace board {

// Nothing for an element that is not selected.
[[nodiscard]] QMenu* elementContextMenu(BoardDocument* doc, qint64 tag, QWidget* parent);

}  // namespace board
