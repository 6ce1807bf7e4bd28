/*
 * Defines the wrapper record's functions and writes lists of wrappers as ribbonData text.
 */
#include "app/model/edit_ribbon_base_model.h"

#include "app/core/json_writer.h"

ZANTRO_RECORD_DEFINE(EditRibbonBaseModel, ZANTRO_EDIT_RIBBON_BASE_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE_READER(EditRibbonBaseModel, ZANTRO_EDIT_RIBBON_BASE_MODEL_FIELDS)

QString ribbonWrapModelToJson(const EditRibbonBaseModel& wrapper) { return writeCompactJsonText(wrapper.toJson()); }

QString ribbonDataText(const QList<EditRibbonBaseModel>& wrappers) {
  std::string out = "[";
  for (qsizetype i = 0; i < wrappers.size(); ++i) {
    // The separator precedes each wrapper but the first, so an empty list gives "[]".
    if (i) out += ", ";
    appendCompactJson(out, wrappers[i].toJson());
  }
  out += ']';
  return QString::fromStdString(out);
}

QString getRibbonData(const QList<EditRibbonBaseModel>& elements) {
  QList<EditRibbonBaseModel> placed;
  placed.reserve(elements.size());
  // Positions are set on copies; the caller's wrappers keep theirs.
  for (qsizetype i = 0; i < elements.size(); ++i) placed.push_back(elements[i].copyWith({.position = qint64(i)}));
  return ribbonDataText(placed);
}
