/*
 * Describes a shape element as a record with its JSON text conversions. One record serves all the
 * outlines: the shape code tells them apart, and the other fields are common to them.
 */
#pragma once
// A shape element: a circle, oval, rounded rectangle or rectangle, outlined
// or filled. shape holds the value of a ShapeOption member (ribbon_enum.h).
#include "app/model/record/record.h"

// shape is required, so its default of 0 does not stand in for a missing key. lineThickness and
// lineGap are optional here, though the line element requires both.
#define ZANTRO_SHAPE_RIBBON_MODEL_FIELDS(F)                      \
  F(double, x, "x", 0.0, rec::kRequired)                         \
  F(double, y, "y", 0.0, rec::kRequired)                         \
  F(double, width, "width", 0.0, rec::kRequired)                 \
  F(double, height, "height", 0.0, rec::kRequired)               \
  F(double, rotation, "rotation", 0.0, rec::kOptional)           \
  F(qint64, shape, "shape", 0, rec::kRequired)                   \
  F(bool, isDotted, "isDotted", false, rec::kOptional)           \
  F(double, lineThickness, "lineThickness", 0.0, rec::kOptional) \
  F(double, lineGap, "lineGap", 0.0, rec::kOptional)             \
  F(bool, isLock, "isLock", false, rec::kOptional)               \
  F(bool, isFilled, "isFilled", false, rec::kOptional)           \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                      \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct ShapeRibbonModel {
  ZANTRO_RECORD(ShapeRibbonModel, ZANTRO_SHAPE_RIBBON_MODEL_FIELDS)
};

QString shapeRibbonModelToJson(const ShapeRibbonModel& model);
// checkStoredCodes, not the type of the field, guards against an unknown shape number.
ShapeRibbonModel shapeRibbonModelFromJson(const QString& text);
