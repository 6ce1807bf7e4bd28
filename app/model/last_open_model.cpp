/*
 * Expands the record's generated functions and writes an entry as compact JSON.
 */
#include "app/model/last_open_model.h"

ZANTRO_RECORD_DEFINE(LastOpenModel, ZANTRO_LAST_OPEN_MODEL_FIELDS)

QString lastOpenModelToJson(const LastOpenModel& model) { return rec::compactText(model.toJson()); }
