#pragma once
// A spreadsheet binding prepared by the opening tool, as the document
// takes it: merged into the element wrappers when the board opens, and
// refreshed into the spreadsheet elements afterwards.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbons/excel_ribbon_model.h"

#include <QList>
#include <optional>

// The first spreadsheet element's model with the binding's sheets and file,
// every spreadsheet element replaced by one copy of the first, last.
struct ExcelMerge {
  QList<EditRibbonBaseModel> wrappers;
  std::optional<ExcelRibbonModel> excelRibbonModel;
};
ExcelMerge mergeExcelBinding(const QList<EditRibbonBaseModel>& wrappers, const std::optional<ExcelRibbonModel>& given);

// A spreadsheet element's model after the binding's refresh: the binding's
// sheets and digest, its file (the model's own when it has none).
ExcelRibbonModel refreshExcelRibbonModel(ExcelRibbonModel model, const ExcelRibbonModel& binding);
