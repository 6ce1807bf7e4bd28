#pragma once
// Puts the toolbars, the bottom bar and the panel host into the areas the
// editor page keeps for them. The page's creator calls it once per board.
class OpenBoard;
class ChromeBoardView;
namespace board {
class BoardPage;
}

struct EditorChrome {
  ChromeBoardView* view = nullptr;
  class TopToolWidget* top = nullptr;
  class NewRibbonToolWidget* newRibbon = nullptr;
  class LayerToolWidget* layer = nullptr;
  class RibbonToolHost* panel = nullptr;
  class BottomToolWidget* bottom = nullptr;
};

EditorChrome installEditorChrome(board::BoardPage& page, OpenBoard& document);
