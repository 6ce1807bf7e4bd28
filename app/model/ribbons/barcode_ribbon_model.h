/*
 * Describes one barcode element as a record: the row list names the fields, ZANTRO_RECORD makes
 * the struct from it, and two functions turn the struct into JSON text and back. That text is the
 * data of an element wrapper, whose ribbonUUID and isVip are put into the model after decoding.
 */
#pragma once
// A barcode element. The symbology is the code of a BarcodeEncodingType
// member, kept under the key "encondingType" (spelled so).
#include "app/model/record/record.h"

// Row order is the order in which the keys are written. Member name and key are separate:
// excelColumnCoordinate lives under "excelColumCoordinate", and stored templates are matched by
// that spelling. codeString and wordSpacing are kKept, so a changed copy carries them over as they
// are.
#define ZANTRO_BARCODE_RIBBON_MODEL_FIELDS(F)                                   \
  F(double, x, "x", 0.0, rec::kRequired)                                        \
  F(double, y, "y", 0.0, rec::kRequired)                                        \
  F(double, width, "width", 0.0, rec::kRequired)                                \
  F(double, height, "height", 0.0, rec::kRequired)                              \
  F(QString, content, "content", {}, rec::kRequired)                            \
  F(QString, codeString, "codeString", {}, rec::kKept)                          \
  F(double, rotation, "rotation", 0.0, rec::kOptional)                          \
  F(qint64, encodingType, "encondingType", 0, rec::kRequired)                   \
  F(double, fontSize, "fontSize", 2.4, rec::kOptional)                          \
  F(bool, isLock, "isLock", false, rec::kOptional)                              \
  F(qint64, style, "style", 2, rec::kOptional)                                  \
  F(qint64, wordSpacing, "wordSpacing", 0, rec::kKept)                          \
  F(QString, excelFileName, "excelFileName", {}, rec::kOptional)                \
  F(QString, excelColumnName, "excelColumnName", {}, rec::kOptional)            \
  F(QString, excelColumnCoordinate, "excelColumCoordinate", {}, rec::kOptional) \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                                     \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct BarcodeRibbonModel {
  ZANTRO_RECORD(BarcodeRibbonModel, ZANTRO_BARCODE_RIBBON_MODEL_FIELDS)
};

QString barcodeRibbonModelToJson(const BarcodeRibbonModel& model);
// Throws rec::ReadError for text it refuses; an unknown symbology code is turned down by
// checkStoredCodes.
BarcodeRibbonModel barcodeRibbonModelFromJson(const QString& text);
