#pragma once
// One clip-art material of the cloud catalog, also the record of the
// material history (keyed by localHistoryId).
#include "app/model/record/record.h"

// Every field has a default; a missing or null "image" reads as "String".
#define ZANTRO_MATERIAL_DATA_MODEL_FIELDS(F)                                                  \
  F(qint64, id, "id", 0, rec::kOptional | rec::boxField(0))                                   \
  F(qint64, width, "width", 0, rec::kOptional | rec::boxField(1))                             \
  F(qint64, height, "height", 0, rec::kOptional | rec::boxField(2))                           \
  F(qint64, density, "density", 0, rec::kOptional | rec::boxField(3))                         \
  F(qint64, favoriteNum, "favoriteNum", 0, rec::kOptional | rec::boxField(4))                 \
  F(QString, image, "image", QStringLiteral("String"), rec::kOptional | rec::boxField(5))     \
  F(qint64, isMyFavorite, "isMyFavorite", 0, rec::kOptional | rec::boxField(6))               \
  F(qint64, isVip, "isVip", 0, rec::kOptional | rec::boxField(7))                             \
  F(qint64, style, "style", 0, rec::kOptional | rec::boxField(8))                             \
  F(qint64, localAddHistoryTime, "localAddHistotyTime", 0, rec::kOptional | rec::boxField(9)) \
  F(QString, localHistoryId, "localHistotyId", {}, rec::kOptional | rec::boxField(10))

struct MaterialDataModel {
  ZANTRO_RECORD_AS(MaterialDataModel, "MateriaDataModel", ZANTRO_MATERIAL_DATA_MODEL_FIELDS)
};

QString materialDataModelToJson(const MaterialDataModel& model);
MaterialDataModel materialDataModelFromJson(const QString& text);
