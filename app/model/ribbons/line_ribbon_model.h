#pragma once
// A line element: one straight stroke through the middle of its frame. The
// record declares y before x, so "y" is written first; the values are not
// swapped. shape (6) and isFilled are carried, never interpreted.
#include "app/model/record/record.h"

#define ZANTRO_LINE_RIBBON_MODEL_FIELDS(F)                       \
  F(double, y, "y", 0.0, rec::kRequired)                         \
  F(double, x, "x", 0.0, rec::kRequired)                         \
  F(double, width, "width", 0.0, rec::kRequired)                 \
  F(double, height, "height", 0.0, rec::kRequired)               \
  F(double, lineThickness, "lineThickness", 0.0, rec::kRequired) \
  F(double, lineGap, "lineGap", 0.0, rec::kRequired)             \
  F(double, rotation, "rotation", 0.0, rec::kOptional)           \
  F(bool, isLock, "isLock", false, rec::kOptional)               \
  F(qint64, shape, "shape", 0, rec::kRequired | rec::kKept)      \
  F(bool, isFilled, "isFilled", false, rec::kKept)               \
  F(bool, isDotted, "isDotted", false, rec::kOptional)           \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                      \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct LineRibbonModel {
  ZANTRO_RECORD(LineRibbonModel, ZANTRO_LINE_RIBBON_MODEL_FIELDS)
};

QString lineRibbonModelToJson(const LineRibbonModel& model);
LineRibbonModel lineRibbonModelFromJson(const QString& text);
