// The barcode and 2-D code kinds' registrations: their rows in every layer.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/codes/code_kinds.h"
#include "app/pages/edit/elements/codes/code_panels.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/render/kind_entries.h"

void registerBarcodeKind(const ElementKindTables& t) {
  t.model.add(barcodeRibbonKind());
  t.painters.add(RibbonType::barcode, render::barcodeKindEntry());
  t.boardHooks.add(RibbonType::barcode, barcodeBoardHooks());
  t.panels.add(RibbonType::barcode, &editBarcodeToolWidget);
  t.editing.add(barcodeEditKind());
  t.sheetColumns.add(RibbonType::barcode, barcodeSheetColumnKind());
  t.insertBar.add(RibbonType::barcode,
                  InsertBarEntry{.order = 20,
                                 .key = nameKey(RibbonType::barcode),
                                 .icon = QStringLiteral("editor_new_barcode"),
                                 .add = [](OpenBoard& board) { addToBoard(&board, makeBaseBarcodeModel()); }});
}

void registerQrKind(const ElementKindTables& t) {
  t.model.add(qrRibbonKind());
  t.painters.add(RibbonType::qrcode, render::qrKindEntry());
  t.boardHooks.add(RibbonType::qrcode, qrBoardHooks());
  t.panels.add(RibbonType::qrcode, &editQrToolWidget);
  t.editing.add(qrEditKind());
  t.sheetColumns.add(RibbonType::qrcode, qrSheetColumnKind());
  t.insertBar.add(RibbonType::qrcode,
                  InsertBarEntry{.order = 30,
                                 .key = nameKey(RibbonType::qrcode),
                                 .icon = QStringLiteral("editor_new_qrcode"),
                                 .add = [](OpenBoard& board) { addToBoard(&board, makeBaseQrModel()); }});
}
