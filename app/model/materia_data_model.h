#pragma once
// One clip-art material of the cloud catalog, also the record of the
// material history (keyed by localHistotyId).
#include "app/model/record/record.h"

// Every field has a default; a missing or null "image" reads as "String".
#define ZANTRO_MATERIA_DATA_MODEL_FIELDS(F)                                                   \
  F(qint64, id, "id", 0, rec::kOptional | rec::boxField(0))                                   \
  F(qint64, width, "width", 0, rec::kOptional | rec::boxField(1))                             \
  F(qint64, height, "height", 0, rec::kOptional | rec::boxField(2))                           \
  F(qint64, density, "density", 0, rec::kOptional | rec::boxField(3))                         \
  F(qint64, favoriteNum, "favoriteNum", 0, rec::kOptional | rec::boxField(4))                 \
  F(QString, image, "image", QStringLiteral("String"), rec::kOptional | rec::boxField(5))     \
  F(qint64, isMyFavorite, "isMyFavorite", 0, rec::kOptional | rec::boxField(6))               \
  F(qint64, isVip, "isVip", 0, rec::kOptional | rec::boxField(7))                             \
  F(qint64, style, "style", 0, rec::kOptional | rec::boxField(8))                             \
  F(qint64, localAddHistotyTime, "localAddHistotyTime", 0, rec::kOptional | rec::boxField(9)) \
  F(QString, localHistotyId, "localHistotyId", {}, rec::kOptional | rec::boxField(10))

struct MateriaDataModel {
  ZANTRO_RECORD_AS(MateriaDataModel, "MateriaDataModel", ZANTRO_MATERIA_DATA_MODEL_FIELDS)
};

QString materiaDataModelToJson(const MateriaDataModel& model);
MateriaDataModel materiaDataModelFromJson(const QString& text);
