#pragma once
// An image element: a picked picture (a copy in the template's folder) or a
// catalog picture by its web address. The seven picture settings are stored
// and carried, never changed after the element is made.
#include "app/model/record/record.h"

#define ZANTRO_IMAGE_RIBBON_MODEL_FIELDS(F)                           \
  F(double, x, "x", 0.0, rec::kRequired)                              \
  F(double, y, "y", 0.0, rec::kRequired)                              \
  F(double, width, "width", 0.0, rec::kRequired)                      \
  F(double, height, "height", 0.0, rec::kRequired)                    \
  F(double, rotation, "rotation", 0.0, rec::kOptional)                \
  F(QString, imageSrc, "imageSrc", {}, rec::kRequired)                \
  F(qint64, brightness, "brightness", 0, rec::kRequired | rec::kKept) \
  F(qint64, contrast, "contrast", 0, rec::kRequired | rec::kKept)     \
  F(qint64, extraFlags, "extraFlags", 0, rec::kRequired | rec::kKept) \
  F(qint64, imageMode, "imageMode", 0, rec::kRequired | rec::kKept)   \
  F(bool, isLock, "isLock", false, rec::kOptional)                    \
  F(qint64, imageBlackNum, "imageBlackNum", 0, rec::kKept)            \
  F(qint64, imageDanceNum, "imageDanceNum", 127, rec::kKept)          \
  F(qint64, imageStyle, "imageStyle", 1, rec::kKept)                  \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                           \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct ImageRibbonModel {
  ZANTRO_RECORD(ImageRibbonModel, ZANTRO_IMAGE_RIBBON_MODEL_FIELDS)
};

QString imageRibbonModelToJson(const ImageRibbonModel& model);
ImageRibbonModel imageRibbonModelFromJson(const QString& text);
