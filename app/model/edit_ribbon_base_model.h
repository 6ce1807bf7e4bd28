#pragma once
// The element wrapper: an element kind's stored code plus the element's own
// JSON text. A template's ribbonData is a list of these.
#include "app/model/record/record.h"

// Only data, position, type and isVip are written; the rest is local.
#define ZANTRO_EDIT_RIBBON_BASE_MODEL_FIELDS(F)                   \
  F(QString, data, "data", {}, rec::kRequired)                    \
  F(qint64, position, "position", 0, rec::kRequired)              \
  F(qint64, type, "type", 0, rec::kRequired | rec::kKept)         \
  F(qint64, isVip, "isVip", 0, rec::kOptional)                    \
  F(qint64, tag, "tag", 0, rec::kLocal)                           \
  F(bool, isPreview, "isPreview", false, rec::kLocal)             \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)           \
  F(bool, useOriginalTag, "useOrignalTag", false, rec::kLocal)    \
  F(bool, newExcelPreview, "newExcelPreview", false, rec::kLocal) \
  F(qint64, newExcelIndex, "newExcelIndedx", 0, rec::kLocal)      \
  F(bool, newExcelColName, "newExcelColName", false, rec::kLocal) \
  F(rec::Json, ribbonModelx, "ribbonModelx", {}, rec::kLocal)

struct EditRibbonBaseModel {
  ZANTRO_RECORD(EditRibbonBaseModel, ZANTRO_EDIT_RIBBON_BASE_MODEL_FIELDS)
};

// The wrapper's compact JSON text (four keys).
QString ribbonWrapModelToJson(const EditRibbonBaseModel& wrapper);

// The ribbonData text of a list of wrappers: "[" + their texts joined by
// ", " + "]", positions as the wrappers hold them.
QString ribbonDataText(const QList<EditRibbonBaseModel>& wrappers);

// The document's ribbonData: each wrapper's position becomes its index in
// the list (stacking order), then the list is joined as above.
QString getRibbonData(const QList<EditRibbonBaseModel>& elements);
