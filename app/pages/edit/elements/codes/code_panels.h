#pragma once
// The property panels of the barcode and 2-D code elements. Neither keeps
// state of its own: every row watches the part of the element's model it
// shows and every change goes through the element's view model, so the
// board, undo and saving see it.
#include "app/pages/edit/chrome/ribbon_panel_registry.h"

class QWidget;
struct BindDataTypeModel;
namespace board {
struct ElementHooks;
}

// The barcode panel; an empty box when the context's element is no barcode.
QWidget* editBarcodeToolWidget(const RibbonPanelContext& context);
// The 2-D code panel; an empty box when the element is no 2-D code.
QWidget* editQrToolWidget(const RibbonPanelContext& context);

// The data-source handlers both panels share: the chosen spreadsheet column
// into the element, and the panel's open-import callback.
void bindSelectedExcelColumn(const RibbonPanelContext& context, const BindDataTypeModel& binding);
void invokeOnChanged(const RibbonPanelContext& context);

// The board hooks of each kind: the in-place field while it is typed in.
board::ElementHooks barcodeBoardHooks();
board::ElementHooks qrBoardHooks();

// The tooltip of the barcode type heading: the localised tip and the
// characters it speaks of.
QString barcodeTypeTip();
