/*
 * Describes a frame element as a record with its JSON text conversions. Its fields are those of
 * the image element plus isMirror, but it is a type of its own. getRibbonBaseModel does not wrap
 * it and gives the empty wrapper, so a frame has to be wrapped by its own maker.
 */
#pragma once
// A frame element: a border picture from the frame catalog stretched over a
// rectangle of the label. Note isMirror between contrast and extraFlags.
#include "app/model/record/record.h"

// The flags combine: brightness, contrast, extraFlags and imageMode are both required in the
// stored text and kept as they are in a changed copy. The three settings after isLock are kept too
// but not required.
#define ZANTRO_FRAME_RIBBON_MODEL_FIELDS(F)                           \
  F(double, x, "x", 0.0, rec::kRequired)                              \
  F(double, y, "y", 0.0, rec::kRequired)                              \
  F(double, width, "width", 0.0, rec::kRequired)                      \
  F(double, height, "height", 0.0, rec::kRequired)                    \
  F(double, rotation, "rotation", 0.0, rec::kOptional)                \
  F(QString, imageSrc, "imageSrc", {}, rec::kRequired)                \
  F(qint64, brightness, "brightness", 0, rec::kRequired | rec::kKept) \
  F(qint64, contrast, "contrast", 0, rec::kRequired | rec::kKept)     \
  F(bool, isMirror, "isMirror", false, rec::kOptional)                \
  F(qint64, extraFlags, "extraFlags", 0, rec::kRequired | rec::kKept) \
  F(qint64, imageMode, "imageMode", 0, rec::kRequired | rec::kKept)   \
  F(bool, isLock, "isLock", false, rec::kOptional)                    \
  F(qint64, imageBlackNum, "imageBlackNum", 0, rec::kKept)            \
  F(qint64, imageDanceNum, "imageDanceNum", 127, rec::kKept)          \
  F(qint64, imageStyle, "imageStyle", 1, rec::kKept)                  \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                           \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct FrameRibbonModel {
  ZANTRO_RECORD(FrameRibbonModel, ZANTRO_FRAME_RIBBON_MODEL_FIELDS)
};

QString frameRibbonModelToJson(const FrameRibbonModel& model);
// Gives the model without its wrapper; getRibbonModel adds the wrapper's ribbonUUID and isVip.
FrameRibbonModel frameRibbonModelFromJson(const QString& text);
