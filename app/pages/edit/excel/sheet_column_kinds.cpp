#include "app/pages/edit/excel/sheet_column_kinds.h"

#include "app/model/codes/barcode_tool.h"

namespace {
SheetColumnKinds* sheetColumnsStandIn = nullptr;
}  // namespace

SheetColumnKinds& SheetColumnKinds::instance() {
  if (sheetColumnsStandIn) return *sheetColumnsStandIn;
  static SheetColumnKinds table(programRibbonKinds());
  return table;
}

void SheetColumnKinds::setStandIn(SheetColumnKinds* standIn) { sheetColumnsStandIn = standIn; }

QList<RibbonType> SheetColumnKinds::missingKinds() const {
  QList<RibbonType> missing;
  for (RibbonType type : entries_.missingKinds(*kinds_))
    if (kinds_->find(type)->traits.bindable) missing.push_back(type);
  return missing;
}

bool excelColumnFitsBarcode(const ExcelRibbonModel& binding, qint64 colIndex, qint64 code) {
  for (const auto& cell : ExcelRibbonModelEX::getColumnList(binding, colIndex))
    if (barcodeTool().validContentFilter(code, cell.value.value_or(QString()), true).isEmpty()) return false;
  return true;
}

bool excelColumnFitsQrcode(const ExcelRibbonModel& binding, qint64 colIndex) {
  for (const auto& cell : ExcelRibbonModelEX::getColumnList(binding, colIndex))
    if (cell.value.value_or(QString()).isEmpty()) return false;
  return true;
}
