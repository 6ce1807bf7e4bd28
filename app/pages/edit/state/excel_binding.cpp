/*
 * Carries a prepared binding's sheets and file into spreadsheet elements, leaving the element's
 * other settings as they were.
 */
#include "app/pages/edit/state/excel_binding.h"

#include "app/model/ribbon_enum.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"

#include <algorithm>
#include <nlohmann/json.hpp>

ExcelMerge mergeExcelBinding(const QList<EditRibbonBaseModel>& wrappers, const std::optional<ExcelRibbonModel>& given) {
  const qint64 excelCode = value(RibbonType::excel);
  ExcelMerge out{wrappers, given};
  if (!given) return out;
  const auto first =
      std::find_if(wrappers.begin(), wrappers.end(), [&](const EditRibbonBaseModel& w) { return w.type == excelCode; });
  if (first == wrappers.end()) return out;
  ExcelRibbonModel merged = excelRibbonModelFromJson(first->data);
  merged.sheetModelList = given->sheetModelList;
  merged.filePath = given->filePath;
  EditRibbonBaseModel sheet = *first;
  sheet.ribbonModelx = excelRibbonModelRunTimeJson(merged);
  // The iterator points into the caller's list, so removing from the output does not disturb it.
  // Text, sheet A, picture, sheet B becomes text, picture, merged A.
  out.wrappers.removeIf([&](const EditRibbonBaseModel& w) { return w.type == excelCode; });
  out.wrappers << sheet;
  out.excelRibbonModel = merged;
  return out;
}

ExcelRibbonModel refreshExcelRibbonModel(ExcelRibbonModel model, const ExcelRibbonModel& binding) {
  model.sheetModelList = binding.sheetModelList;
  model.md5 = binding.md5;
  // A binding without a file must not erase the path the model already has.
  if (binding.filePath) model.filePath = binding.filePath;
  return model;
}
