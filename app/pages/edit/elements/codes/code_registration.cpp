// The barcode and 2-D code kinds' registrations: their rows in every layer.
#include "app/core/identifiers.h"
#include "app/model/codes/barcode_tool.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/codes/code_kinds.h"
#include "app/pages/edit/elements/codes/code_panels.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/render/kind_entries.h"

#include <algorithm>
#include <array>

namespace {

// Every cell of the column (header cell left out) passes the barcode check
// of `code`; a column without cells passes.
bool columnFitsBarcode(const ExcelRibbonModel& binding, qint64 colIndex, qint64 code) {
  // The filter hands back an empty result for text it rejects, and one such cell rules out the
  // whole column. A cell without a value is checked as an empty string.
  for (const auto& cell : ExcelRibbonModelEX::getColumnList(binding, colIndex))
    if (barcodeTool().validContentFilter(code, cell.value.value_or(QString()), true).isEmpty()) return false;
  // Reached when no cell was rejected, which includes the case where the loop had nothing to run
  // over.
  return true;
}

// Every cell of the column has a value.
bool columnFitsQrcode(const ExcelRibbonModel& binding, qint64 colIndex, qint64) {
  // The symbology parameter is unnamed because it plays no part: one empty or missing value rules
  // out all the 2-D kinds alike, and any other text is accepted. The parameter stays so that the
  // signature matches columnFitsBarcode and both can fill the same `fits` slot.
  for (const auto& cell : ExcelRibbonModelEX::getColumnList(binding, colIndex))
    if (cell.value.value_or(QString()).isEmpty()) return false;
  return true;
}

// The stored codes of an enumeration's members, in their order.
template <class E, std::size_t N>
QList<qint64> codesOf(const std::array<E, N>& members) {
  // Goes through value(), so the list holds the same codes the models store in encodingType, and
  // codeName can turn each one back into its member with fromValue.
  QList<qint64> codes;
  for (E member : members) codes.push_back(value(member));
  return codes;
}

// A barcode bound to a column: the chosen symbology, 10 mm tall, at least
// 20 mm wide, its digits below it.
SheetColumnKind barcodeSheetColumnKind() {
  // The designated initialisers must stay in the order in which SheetColumnKind declares its
  // fields, or this does not compile.
  return {
      .codeName = [](qint64 code) { return displayName(fromValue<BarcodeEncodingType>(code)); },
      .codes = codesOf(kBarcodeEncodingTypeMembers),
      .fits = &columnFitsBarcode,
      .make =
          [](const SheetColumnPlace& at) {
            BarcodeRibbonModel m = makeBarcodeModel();
            // Only the first cell's text is measured, and 20 is the floor: a measured width of 12
            // gives 20, one of 34.5 gives 34.5. The literal is a double because std::max needs
            // both arguments to be of one type.
            m.width = std::max(20.0, EditAllRibbonExcel::excelMeasureText(at.firstValue, 21).width());
            m.height = 10;
            m.content = at.firstValue;
            m.codeString = QString();
            m.fontSize = 2.4;
            m.style = 2;
            m.wordSpacing = 0;
            m.encodingType = at.code;
            m.rotation = 0;
            m.isVip = 0;
            // Each element made needs an id of its own.
            m.ribbonUUID = uuidV4();
            return sheetColumnElement(m, at);
          },
      .binding = sheetBindingOf<BarcodeRibbonModel>(),
      .withBinding = sheetBindingInto<BarcodeRibbonModel>(),
  };
}

// A 2-D code bound to a column: the chosen symbology, 10 mm square (a
// PDF417 15 by 4.5 mm).
SheetColumnKind qrSheetColumnKind() {
  // Built like the barcode row, but the size is fixed by the symbology and does not depend on the
  // text.
  return {
      .codeName = [](qint64 code) { return displayName(fromValue<QrcodeEncodingType>(code)); },
      .codes = codesOf(kQrcodeEncodingTypeMembers),
      .fits = &columnFitsQrcode,
      .make =
          [](const SheetColumnPlace& at) {
            QrRibbonModel m = makeQrModel();
            // Compares stored codes, since `at.code` is the number and not the enumeration member.
            const bool pdf417 = at.code == value(QrcodeEncodingType::pdf417);
            m.width = pdf417 ? 15 : 10;
            m.height = pdf417 ? 4.5 : 10;
            m.content = at.firstValue;
            m.encodingType = at.code;
            m.rotation = 0;
            m.isVip = 0;
            // The id must be fresh because qrRibbonView keeps its views under it: two elements
            // with one id would share a view.
            m.ribbonUUID = uuidV4();
            return sheetColumnElement(m, at);
          },
      .binding = sheetBindingOf<QrRibbonModel>(),
      .withBinding = sheetBindingInto<QrRibbonModel>(),
  };
}

}  // namespace

// Gives the barcode its row in each table. The rows under RibbonType::barcode must all use that
// same key, as a lookup by type finds nothing under another. The insert bar's callback starts from
// makeBaseBarcodeModel, while the spreadsheet row fills in makeBarcodeModel, so a changed default
// may need care in both.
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

// The same seven tables as for the barcode, under RibbonType::qrcode. That one type covers all the
// 2-D symbologies; which of them an element shows is decided by the encodingType in its model.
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
