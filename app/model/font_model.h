#pragma once
// One font of the cloud catalog. Its name is also the family it registers
// under and part of its stored keys; copyWith takes a new attachmentUrl.
#include "app/model/record/record.h"

#define ZANTRO_FONT_MODEL_FIELDS(F)                                  \
  F(qint64, id, "id", 0, rec::kKept)                                 \
  F(QString, name, "name", {}, rec::kKept)                           \
  F(QString, attachment, "attachment", {}, rec::kKept)               \
  F(QString, attachmentUrl, "attachmentUrl", {}, rec::kOptional)     \
  F(QString, code, "code", {}, rec::kKept)                           \
  F(QString, image, "image", {}, rec::kKept)                         \
  F(QString, fontTypeIds, "fontTypeIds", {}, rec::kKept)             \
  F(QList<qint64>, fontTypeIdList, "fontTypeIdList", {}, rec::kKept) \
  F(qint64, isVip, "isVip", 0, rec::kKept)                           \
  F(QString, copyright, "copyright", {}, rec::kKept)                 \
  F(QString, protocolName, "protocolName", {}, rec::kKept)           \
  F(QString, protocolLink, "protocolLink", {}, rec::kKept)

struct FontModel {
  ZANTRO_RECORD(FontModel, ZANTRO_FONT_MODEL_FIELDS)
};

QString fontModelToJson(const FontModel& model);
// Lenient, as the catalog sends it: numbers of any kind are cut to whole
// ones, null or missing texts are empty. Throws only for text that is no
// JSON object.
FontModel fontModelFromJson(const QString& text);
FontModel fontModelFromJsonValue(const nlohmann::ordered_json& value);

// The catalog's first entry: the system font ("editor_systemFont").
FontModel systemFontEntry();
inline constexpr const char* kSystemFontKey = "editor_systemFont";
