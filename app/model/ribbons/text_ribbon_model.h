/*
 * Describes a text element as a single macro list, which ZANTRO_RECORD takes together with the
 * struct name to make the record, so a field is added or changed in one place. Two functions carry
 * the record to JSON text and back. The spreadsheet binding has no flag of its own: hasBindExcel
 * reads it from excelFileName, so clearing that name is enough to unbind the element.
 */
#pragma once
// A text element: its text, font and style, alignment, direction and the
// spreadsheet column it may be bound to. Geometry in millimetres.
#include "app/model/record/record.h"

// An entry gives the C++ type, member name, quoted name, default and field kind. The quoted name
// is independent of the member: angle goes under "angel" and excelColumnCoordinate under
// "excelColumCoordinate", so renaming a member must leave its quoted name alone or existing data
// no longer matches. Geometry is optional here, with a default box of 28.0 x 2.9 mm, while isVip
// and ribbonUUID are rec::kLocal.
#define ZANTRO_TEXT_RIBBON_MODEL_FIELDS(F)                                      \
  F(double, x, "x", 0.0, rec::kOptional)                                        \
  F(double, y, "y", 0.0, rec::kOptional)                                        \
  F(double, width, "width", 28.0, rec::kOptional)                               \
  F(double, height, "height", 2.9, rec::kOptional)                              \
  F(double, fontSize, "fontSize", 3.0, rec::kOptional)                          \
  F(QString, content, "content", {}, rec::kOptional)                            \
  F(bool, isLock, "isLock", false, rec::kOptional)                              \
  F(QString, font, "font", {}, rec::kOptional)                                  \
  F(bool, isBold, "isBold", false, rec::kOptional)                              \
  F(qint64, textAlignment, "textAlignment", 0, rec::kOptional)                  \
  F(qint64, textDir, "textDir", 0, rec::kOptional)                              \
  F(bool, isObliqueness, "isObliqueness", false, rec::kOptional)                \
  F(double, rotation, "rotation", 0.0, rec::kOptional)                          \
  F(double, wordSpacing, "wordSpacing", 0.0, rec::kOptional)                    \
  F(double, lineSpacing, "lineSpacing", 0.0, rec::kOptional)                    \
  F(bool, isUnderline, "isUnderline", false, rec::kOptional)                    \
  F(bool, isStrikethrough, "isStrikethrough", false, rec::kOptional)            \
  F(bool, antiWhite, "antiWhite", false, rec::kOptional)                        \
  F(double, angle, "angel", 0.0, rec::kOptional)                                \
  F(QString, excelFileName, "excelFileName", {}, rec::kOptional)                \
  F(QString, excelColumnName, "excelColumnName", {}, rec::kOptional)            \
  F(QString, excelColumnCoordinate, "excelColumCoordinate", {}, rec::kOptional) \
  F(qint64, isVip, "isVip", 0, rec::kLocal)                                     \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)

struct TextRibbonModel {
  ZANTRO_RECORD(TextRibbonModel, ZANTRO_TEXT_RIBBON_MODEL_FIELDS)
};

QString textRibbonModelToJson(const TextRibbonModel& model);
TextRibbonModel textRibbonModelFromJson(const QString& text);

// Bound to a spreadsheet column exactly when a file name is set.
inline bool hasBindExcel(const TextRibbonModel& model) { return !model.excelFileName.isEmpty(); }
