/*
 * Builds the board's toolbars and places each in its area of the page, returning pointers to them
 * all.
 */
#include "app/pages/edit/chrome/editor_chrome.h"

#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/chrome/bottom_tool_widget.h"
#include "app/pages/edit/chrome/chrome_board_view.h"
#include "app/pages/edit/chrome/layer_tool_widget.h"
#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/chrome/top_tool_widget.h"
#include "app/pages/edit/state/open_boards.h"

#include <QVBoxLayout>

namespace {
// Reuses the area's layout if it has one, since a widget can hold only one. Adding the content
// also makes the area its parent, so it is deleted with the page's widgets.
template <class W>
W* chromeFill(QWidget* area, W* content) {
  auto* layout = area->layout() ? area->layout() : new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  return content;
}
}  // namespace

EditorChrome installEditorChrome(board::BoardPage& page, OpenBoard& document) {
  EditorChrome c;
  // Made first because the top and bottom bars both take it; the page owns it.
  c.view = new BoardCanvasChromeView(page.canvas(), &page);
  c.top = chromeFill(page.topToolArea(), EditorChromeParts::topToolWidget(document, c.view));
  c.newRibbon = chromeFill(page.newRibbonToolArea(), EditorChromeParts::getNewRibbonToolWidget(document));
  c.layer = chromeFill(page.layerToolArea(), EditorChromeParts::getRibbonLayerToolWidget(document));
  c.panel = chromeFill(page.propertyPanelArea(), EditorChromeParts::getRibbonToolWidget(document));
  c.bottom = chromeFill(page.bottomBarArea(), EditorChromeParts::getBottomToolWidget(document, c.view));
  return c;
}
