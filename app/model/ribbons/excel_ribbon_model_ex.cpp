/*
 * Looks cells up in an opened spreadsheet through a binding, and carries that binding through JSON
 * for the run. The look-ups build on one another: getExcelSelectSheetModel picks the sheet,
 * outputRows filters its rows, and getExcelRowModel takes one cell from the result. A missing
 * sheet, row or column gives an empty result rather than an error. The look-ups leave the binding
 * unchanged and return copies.
 */
#include "app/model/ribbons/excel_ribbon_model_ex.h"

#include "app/model/ribbon_kinds.h"
#include "app/model/ribbon_transform_tool.h"

#include <algorithm>
#include <functional>

// Starts from toJson, which writes the five stored keys, and appends the seven local ones by hand,
// so this list must keep pace with the kLocal rows of the record.
rec::Json excelRibbonModelRunTimeJson(const ExcelRibbonModel& model) {
  rec::Json json = model.toJson();
  rec::appendKey(json, "filePath", rec::toJsonValue(model.filePath));
  rec::appendKey(json, "sheetModelList", rec::toJsonValue(model.sheetModelList));
  rec::appendKey(json, "ribbonUUID", rec::toJsonValue(model.ribbonUUID));
  rec::appendKey(json, "err", rec::toJsonValue(model.err));
  rec::appendKey(json, "searchWord", rec::toJsonValue(model.searchWord));
  rec::appendKey(json, "reload", rec::toJsonValue(model.reload));
  rec::appendKey(json, "isVip", rec::toJsonValue(model.isVip));
  return json;
}

std::optional<ExcelRibbonModel> excelRibbonModelFromRunTimeJson(const rec::Json& json) {
  // An empty object counts as no binding, not as a binding full of defaults.
  if (!json.is_object() || json.empty()) return std::nullopt;
  try {
    return ExcelRibbonModel::fromJson(json);
  } catch (const std::exception&) {
    // A run-time copy that does not read is treated as absent, so the caller sees no exception.
    return std::nullopt;
  }
}

// The whole element list is parsed before the search, so a malformed list throws even if a
// spreadsheet element comes first. Later spreadsheet elements are ignored.
std::optional<ExcelRibbonModel> sheetBindingOf(const QString& ribbonData) {
  for (const EditRibbonBaseModel& wrapper : ribbonTransformTool().getRibbonDataToModel(ribbonData))
    if (ribbonTraitsOfCode(wrapper.type).sheet) return excelRibbonModelFromJson(wrapper.data);
  return std::nullopt;
}

const ExcelCellModel& excelEmptyCell() {
  static const ExcelCellModel cell = [] {
    ExcelCellModel c;
    // A default-made cell has no value at all (nullopt); setting one lets callers read value
    // without a check.
    c.value = QString(QLatin1String(""));
    return c;
  }();
  return cell;
}

namespace ExcelRibbonModelEX {

std::optional<ExcelSheetModel> getExcelSelectSheetModel(const ExcelRibbonModel& model) {
  for (const ExcelSheetModel& sheet : model.sheetModelList)
    if (sheet.name == model.sheetName) return sheet;
  return std::nullopt;
}

// Tests each sheet row once, so the order of selectedIndexes, repeats in it and numbers past the
// last row have no effect. With five rows, a header and selectedIndexes {3, 1, 3}, the result is
// sheet rows 0, 1, 3.
QList<ExcelSheetCellModel> outputRows(const ExcelRibbonModel& model) {
  QList<ExcelSheetCellModel> rows;
  const auto sheet = getExcelSelectSheetModel(model);
  if (!sheet) return rows;
  for (qsizetype r = 0; r < sheet->cells.size(); ++r) {
    // Without a header the first row is data like any other: shown only when chosen.
    if ((r == 0 && model.firstRowSelected) || model.selectedIndexes.contains(qint64(r))) rows << sheet->cells[r];
  }
  return rows;
}

QList<ExcelCellModel> getColumnList(const ExcelRibbonModel& model, qint64 colIndex) {
  QList<ExcelCellModel> column;
  const auto sheet = getExcelSelectSheetModel(model);
  if (!sheet || colIndex < 0) return column;
  // A row without a cell in this column adds nothing, so a place in the result need not equal a
  // row number.
  for (const ExcelSheetCellModel& row : sheet->cells)
    for (const ExcelCellModel& cell : row.rowDataList)
      if (cell.columnIndex == colIndex) column << cell;
  if (model.firstRowSelected && !column.isEmpty()) column.removeFirst();
  return column;
}

// index counts output rows, not sheet rows: if sheet rows 0, 1, 3 are shown, index 2 reads sheet
// row 3 and index 3 gives the empty cell. The output rows are built anew on each call.
ExcelCellModel getExcelRowModel(const ExcelRibbonModel& model, std::optional<qint64> colIndex,
                                const std::optional<QString>& columnCoordinate, qint64 index) {
  const QList<ExcelSheetCellModel> rows = outputRows(model);
  if (index < 0 || index >= rows.size()) return excelEmptyCell();
  const QList<ExcelCellModel>& cells = rows[qsizetype(index)].rowDataList;
  std::function<bool(const ExcelCellModel&)> match;
  if (colIndex)
    match = [&](const ExcelCellModel& c) { return c.columnIndex == *colIndex; };
  else if (columnCoordinate)
    match = [&](const ExcelCellModel& c) { return c.columnIndexLetter == *columnCoordinate; };
  else
    return excelEmptyCell();
  // A cell with no columnIndexLetter never equals a given coordinate, since an empty optional
  // differs from any string.
  const auto it = std::find_if(cells.begin(), cells.end(), match);
  return it == cells.end() ? excelEmptyCell() : *it;
}

}  // namespace ExcelRibbonModelEX

// arg fills the lowest-numbered marker left, so the calls must stay in the order %1 to %4.
QString BindDataTypeModel::toString() const {
  return QStringLiteral("BindDataTypeModel(colIndex: %1, type: %2, code: %3, tagretRibbonTag: %4)")
      .arg(colIndex)
      .arg(enumText(type))
      .arg(code)
      .arg(targetRibbonTag);
}
