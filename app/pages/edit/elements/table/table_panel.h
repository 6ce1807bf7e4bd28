#pragma once
// The table's property panel and its registration. The panel keeps no
// table state: every control calls the table view model, resizes the
// element after structure and size changes (tableUpdateNewSize) and
// records an undo step, at once for structure, sizes, borders, merging and
// the content box, 100 ms later for styles, fonts and font sizes.
#include "app/pages/edit/chrome/ribbon_panel_registry.h"

class EditTableRibbonViewModel;
namespace board {
struct ElementHooks;
}
class RibbonLocationViewModel;
class QWidget;

// The panel of a table element; an empty box for an element of another kind.
QWidget* editTableToolWidget(const RibbonPanelContext& context);

// The element takes its grid's size for its rotation; the cells keep theirs.
void tableUpdateNewSize(RibbonLocationViewModel& location, EditTableRibbonViewModel& vm);

// The table's board hooks: picking a cell, writing spread cells back after
// a drag, and the field over the tapped cell.
board::ElementHooks tableBoardHooks();
