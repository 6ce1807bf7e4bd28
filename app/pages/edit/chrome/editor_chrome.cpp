#include "app/pages/edit/chrome/editor_chrome.h"

#include "app/pages/edit/board/editor_board.h"
#include "app/pages/edit/chrome/bottom_tool_widget.h"
#include "app/pages/edit/chrome/chrome_board_view.h"
#include "app/pages/edit/chrome/layer_tool_widget.h"
#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/chrome/top_tool_widget.h"
#include "app/pages/edit/state/editor_boards.h"

#include <QVBoxLayout>

namespace {
template <class W>
W* chromeFill(QWidget* area, W* content) {
  auto* layout = area->layout() ? area->layout() : new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  return content;
}
}  // namespace

EditorChrome installEditorChrome(board::EditorBoard& page, EditorBoard& document) {
  EditorChrome c;
  c.view = new BoardCanvasChromeView(page.canvas(), &page);
  c.top = chromeFill(page.topToolArea(), EditorBoardTool::topToolWidget(document, c.view));
  c.newRibbon = chromeFill(page.newRibbonToolArea(), EditorBoardTool::getNewRibbonToolWidget(document));
  c.layer = chromeFill(page.layerToolArea(), EditorBoardTool::getRibbonLayerToolWidget(document));
  c.panel = chromeFill(page.propertyPanelArea(), EditorBoardTool::getRibbonToolWidget(document));
  c.bottom = chromeFill(page.bottomBarArea(), EditorBoardTool::getBottomToolWidget(document, c.view));
  return c;
}
