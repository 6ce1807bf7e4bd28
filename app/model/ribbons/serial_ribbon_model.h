/*
 * Describes a serial-number element as a record with its JSON text conversions. It stores the
 * ingredients of the printed text, not the text itself: prefix, startValue, incrementValue and
 * suffix, followed by the style. The model also carries an index for the run, which is not written
 * to the template.
 */
#pragma once
// A serial-number element: prefix, a number that grows by a fixed step per
// printed copy, suffix. Its geometry comes first, width and height before x
// and y.
#include "app/model/record/record.h"

// The four geometry fields are the required ones. startValue is a string, so leading zeros as in
// "007" survive storing, while incrementValue is a whole number. angle is stored under "angel",
// and that key must stay for stored templates to match. Moving a row changes the order of the
// written keys.
#define ZANTRO_SERIAL_RIBBON_MODEL_FIELDS(F)                         \
  F(double, width, "width", 0.0, rec::kRequired)                     \
  F(double, height, "height", 0.0, rec::kRequired)                   \
  F(double, x, "x", 0.0, rec::kRequired)                             \
  F(double, y, "y", 0.0, rec::kRequired)                             \
  F(double, rotation, "rotation", 0.0, rec::kOptional)               \
  F(bool, isLock, "isLock", false, rec::kOptional)                   \
  F(QString, prefix, "prefix", {}, rec::kOptional)                   \
  F(QString, startValue, "startValue", {}, rec::kOptional)           \
  F(qint64, incrementValue, "incrementValue", 0, rec::kOptional)     \
  F(QString, suffix, "suffix", {}, rec::kOptional)                   \
  F(qint64, textDir, "textDir", 0, rec::kOptional)                   \
  F(qint64, textAlignment, "textAlignment", 0, rec::kOptional)       \
  F(bool, isBold, "isBold", false, rec::kOptional)                   \
  F(bool, isStrikethrough, "isStrikethrough", false, rec::kOptional) \
  F(bool, isObliqueness, "isObliqueness", false, rec::kOptional)     \
  F(qint64, timestamp, "timestamp", 0, rec::kOptional)               \
  F(double, lineSpacing, "lineSpacing", 0.0, rec::kOptional)         \
  F(QString, font, "font", {}, rec::kOptional)                       \
  F(double, angle, "angel", 0.0, rec::kOptional)                     \
  F(bool, antiWhite, "antiWhite", false, rec::kOptional)             \
  F(double, wordSpacing, "wordSpacing", 0.0, rec::kOptional)         \
  F(bool, isUnderline, "isUnderline", false, rec::kOptional)         \
  F(double, fontSize, "fontSize", 0.0, rec::kOptional)               \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)              \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                          \
  F(qint64, index, "index", 0, rec::kLocal)

// index starts at 0 in a newly made model and is lost when the model passes through its JSON text.
struct SerialRibbonModel {
  ZANTRO_RECORD(SerialRibbonModel, ZANTRO_SERIAL_RIBBON_MODEL_FIELDS)
};

QString serialRibbonModelToJson(const SerialRibbonModel& model);
// Throws rec::ReadError for refused text; checkStoredCodes deals with unknown alignment codes.
SerialRibbonModel serialRibbonModelFromJson(const QString& text);
