#pragma once
// A resource (clip-art) element: a catalog picture by its web address,
// fitted into the frame with its proportions kept. Note rotation and isLock
// after the picture settings, imageMode before brightness.
#include "app/model/record/record.h"

#define ZANTRO_RESOURCE_RIBBON_MODEL_FIELDS(F)         \
  F(double, x, "x", 0.0, rec::kRequired)               \
  F(double, y, "y", 0.0, rec::kRequired)               \
  F(double, width, "width", 0.0, rec::kRequired)       \
  F(double, height, "height", 0.0, rec::kRequired)     \
  F(QString, imageSrc, "imageSrc", {}, rec::kRequired) \
  F(bool, isMirror, "isMirror", false, rec::kOptional) \
  F(qint64, imageMode, "imageMode", 0, rec::kKept)     \
  F(qint64, brightness, "brightness", 0, rec::kKept)   \
  F(qint64, contrast, "contrast", 0, rec::kKept)       \
  F(qint64, extraFlags, "extraFlags", 0, rec::kKept)   \
  F(double, rotation, "rotation", 0.0, rec::kOptional) \
  F(bool, isLock, "isLock", false, rec::kOptional)     \
  F(qint64, isVip, "isVip", 0, rec::kLocal)            \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct ResourceRibbonModel {
  ZANTRO_RECORD(ResourceRibbonModel, ZANTRO_RESOURCE_RIBBON_MODEL_FIELDS)
};

QString resourceRibbonModelToJson(const ResourceRibbonModel& model);
ResourceRibbonModel resourceRibbonModelFromJson(const QString& text);
