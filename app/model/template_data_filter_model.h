#pragma once
// The template library's filter: the chosen label sizes (size texts such as
// "40.0x30.0"), the search text and the order (0 newest first, 1 oldest
// first, 2 name A to Z, 3 name Z to A). It has no JSON form of its own.
#include "app/model/record/record.h"

#define ZANTRO_TEMPLATE_DATA_FILTER_MODEL_FIELDS(F)        \
  F(QStringList, sizeList, "sizeList", {}, rec::kOptional) \
  F(QString, searchName, "searchName", {}, rec::kOptional) \
  F(qint64, sort, "sort", 0, rec::kOptional)

struct TemplateDataFilterModel {
  ZANTRO_RECORD_NO_READER(TemplateDataFilterModel, ZANTRO_TEMPLATE_DATA_FILTER_MODEL_FIELDS)
};
