/*
 * Describes a 2-D code element as a record, with its JSON text conversions and a test for a
 * spreadsheet binding. Position, size, content and symbology are required; lock, rotation and the
 * three binding texts are optional.
 */
#pragma once
// A 2-D code element (QR Code, PDF417, Data Matrix, Aztec). The symbology is
// the code of a QrcodeEncodingType member, kept under "encodingType".
#include "app/model/record/record.h"

// The symbology key differs from the barcode element's "encondingType", so the two records cannot
// read each other's code. checkStoredCodes turns down an unknown one.
#define ZANTRO_QR_RIBBON_MODEL_FIELDS(F)                                        \
  F(double, x, "x", 0.0, rec::kRequired)                                        \
  F(double, y, "y", 0.0, rec::kRequired)                                        \
  F(double, width, "width", 0.0, rec::kRequired)                                \
  F(double, height, "height", 0.0, rec::kRequired)                              \
  F(QString, content, "content", {}, rec::kRequired)                            \
  F(qint64, encodingType, "encodingType", 0, rec::kRequired)                    \
  F(bool, isLock, "isLock", false, rec::kOptional)                              \
  F(double, rotation, "rotation", 0.0, rec::kOptional)                          \
  F(QString, excelFileName, "excelFileName", {}, rec::kOptional)                \
  F(QString, excelColumnName, "excelColumnName", {}, rec::kOptional)            \
  F(QString, excelColumnCoordinate, "excelColumCoordinate", {}, rec::kOptional) \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                                     \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct QrRibbonModel {
  ZANTRO_RECORD(QrRibbonModel, ZANTRO_QR_RIBBON_MODEL_FIELDS)
};

QString qrRibbonModelToJson(const QrRibbonModel& model);
QrRibbonModel qrRibbonModelFromJson(const QString& text);

// The file name alone decides: a model with a column name but an empty excelFileName counts as
// unbound.
inline bool hasBindExcel(const QrRibbonModel& model) { return !model.excelFileName.isEmpty(); }
