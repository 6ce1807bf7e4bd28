/*
 * Describes a date/time element as a macro list that ZANTRO_RECORD takes to make the record, with
 * two functions for the way to JSON text and back. The moment is held as an integer timestamp,
 * apart from the integer codes that choose how its date and time parts look, so changing the
 * format never touches the moment.
 */
#pragma once
// A date/time element: a moment shown as a date, a time of day or both, in
// the formats of DateFormatType and TimeFormatType (ribbon_enum.h).
#include "app/model/record/record.h"

// Unlike the text element, x, y, width and height are rec::kRequired here, and the size defaults
// are 0.0. The font size also starts at 0.0, so code that builds a record from defaults has to set
// both box and font size itself. As in the text element, angle goes under the quoted name "angel",
// and isVip and ribbonUUID are rec::kLocal.
#define ZANTRO_TIME_RIBBON_MODEL_FIELDS(F)                           \
  F(double, x, "x", 0.0, rec::kRequired)                             \
  F(double, y, "y", 0.0, rec::kRequired)                             \
  F(double, width, "width", 0.0, rec::kRequired)                     \
  F(double, height, "height", 0.0, rec::kRequired)                   \
  F(bool, isLock, "isLock", false, rec::kOptional)                   \
  F(qint64, textDir, "textDir", 0, rec::kOptional)                   \
  F(double, rotation, "rotation", 0.0, rec::kOptional)               \
  F(qint64, dateFormat, "dateFormat", 0, rec::kOptional)             \
  F(qint64, dateFormatType, "dateFormatType", 0, rec::kOptional)     \
  F(qint64, timeFormat, "timeFormat", 0, rec::kOptional)             \
  F(qint64, timeFormatType, "timeFormatType", 0, rec::kOptional)     \
  F(bool, realTime, "realTime", false, rec::kOptional)               \
  F(qint64, timestamp, "timestamp", 0, rec::kOptional)               \
  F(bool, isUnderline, "isUnderline", false, rec::kOptional)         \
  F(double, fontSize, "fontSize", 0.0, rec::kOptional)               \
  F(double, angle, "angel", 0.0, rec::kOptional)                     \
  F(bool, isObliqueness, "isObliqueness", false, rec::kOptional)     \
  F(double, lineSpacing, "lineSpacing", 0.0, rec::kOptional)         \
  F(double, wordSpacing, "wordSpacing", 0.0, rec::kOptional)         \
  F(bool, isBold, "isBold", false, rec::kOptional)                   \
  F(QString, font, "font", {}, rec::kOptional)                       \
  F(bool, isStrikethrough, "isStrikethrough", false, rec::kOptional) \
  F(qint64, textAlignment, "textAlignment", 0, rec::kOptional)       \
  F(bool, antiWhite, "antiWhite", false, rec::kOptional)             \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                          \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct TimeRibbonModel {
  ZANTRO_RECORD(TimeRibbonModel, ZANTRO_TIME_RIBBON_MODEL_FIELDS)
};

QString timeRibbonModelToJson(const TimeRibbonModel& model);
TimeRibbonModel timeRibbonModelFromJson(const QString& text);
