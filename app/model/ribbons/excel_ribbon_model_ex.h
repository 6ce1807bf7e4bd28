#pragma once
// Reading an opened spreadsheet through a board's binding: the chosen sheet,
// one column, one cell of an output row; and the column-binding choice the
// binding dialogs hand to the binding operations.
#include "app/model/ribbon_enum.h"
#include "app/model/ribbons/excel_ribbon_model.h"

#include <QList>
#include <optional>

// All twelve fields, for the element wrapper's run-time copy: the sheets
// travel with snapshots and copies without reading the file again.
rec::Json excelRibbonModelRunTimeJson(const ExcelRibbonModel& model);
// The run-time copy back; nothing when the value holds no binding.
std::optional<ExcelRibbonModel> excelRibbonModelFromRunTimeJson(const rec::Json& json);

// The binding of the first spreadsheet element of a template's element list
// (its ribbonData text); none when it has none. A text that does not read
// throws the reader's error.
std::optional<ExcelRibbonModel> sheetBindingOf(const QString& ribbonData);

// The cell every look-up gives when there is none: row 0, column 0, value "".
const ExcelCellModel& excelEmptyCell();

namespace ExcelRibbonModelEX {

// The first sheet named as the binding's sheet.
std::optional<ExcelSheetModel> getExcelSelectSheetModel(const ExcelRibbonModel& model);

// The sheet rows shown one after another. With a header row the first
// sheet row comes first (output row 0) and the chosen rows follow, so the
// first data row is output row 1; without one only the chosen rows are
// shown, from output row 0. Sheet order either way.
QList<ExcelSheetCellModel> outputRows(const ExcelRibbonModel& model);

// Column `colIndex` of every row of the chosen sheet (the row choice plays
// no part), the title cell dropped when the first row is a header.
QList<ExcelCellModel> getColumnList(const ExcelRibbonModel& model, qint64 colIndex);

// One cell of an output row, found by column index when given, else by
// column letters; the empty cell when there is no such row or cell.
ExcelCellModel getExcelRowModel(const ExcelRibbonModel& model, std::optional<qint64> colIndex,
                                const std::optional<QString>& columnCoordinate, qint64 index);

}  // namespace ExcelRibbonModelEX

// One column-binding choice: which column, shown as which kind and code,
// replacing which element (-1: a new element).
struct BindDataTypeModel {
  qint64 colIndex = -1;
  RibbonType type = RibbonType::text;
  qint64 code = -1;  // barcode or 2-D code kind; -1 for text
  qint64 targetRibbonTag = -1;

  bool operator==(const BindDataTypeModel&) const = default;
  QString toString() const;
};
