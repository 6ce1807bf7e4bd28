/*
 * Describes a table as two nested records: the table holds rows of cells in dataArray, and a cell
 * may hold a further cell in mergeText. Writing or reading a table therefore goes down through its
 * cells. Geometry, lock and rotation belong to the table, while text, font and alignment belong to
 * the cell. The selection is kept in the table model for the run and is not stored.
 */
#pragma once
// A table element: rows of cells, each with its own text and style; merged
// regions are carried by their anchor cell (mergeText, joinModel_position).
#include "app/model/record/record.h"

// One stored cell. mergeText is written as null when the cell carries no
// region; copyWith takes only antiWhite, mergeText and joinModelPosition.
#define ZANTRO_TABLE_DETAIL_RIBBON_MODEL_FIELDS(F)                                     \
  F(QString, content, "content", {}, rec::kKept)                                       \
  F(double, contentW, "contentW", 15.0, rec::kKept)                                    \
  F(double, contentH, "contentH", 5.0, rec::kKept)                                     \
  F(bool, antiWhite, "antiWhite", false, rec::kOptional)                               \
  F(qint64, textAlignment, "textAlignment", 1, rec::kKept)                             \
  F(bool, isBold, "isBold", false, rec::kKept)                                         \
  F(bool, isUnderline, "isUnderline", false, rec::kKept)                               \
  F(QString, font, "font", {}, rec::kKept)                                             \
  F(double, fontSize, "fontSize", 3.0, rec::kKept)                                     \
  F(bool, isStrikethrough, "isStrikethrough", false, rec::kKept)                       \
  F(double, wordSpacing, "wordSpacing", 0.0, rec::kKept)                               \
  F(double, lineSpacing, "lineSpacing", 1.0, rec::kKept)                               \
  F(bool, isObliqueness, "isObliqueness", false, rec::kKept)                           \
  F(rec::Ptr<TableDetailRibbonModel>, mergeText, "mergeText", nullptr, rec::kOptional) \
  F(QList<QList<qint64>>, joinModelPosition, "joinModel_position", {}, rec::kOptional)

// mergeText points to another cell of this same type; it has to be a pointer, since a struct
// cannot contain itself by value. A null pointer means no merged region. No cell field is
// required, so the defaults, such as 15.0 by 5.0 for contentW and contentH, matter for sparse
// cells.
struct TableDetailRibbonModel {
  ZANTRO_RECORD(TableDetailRibbonModel, ZANTRO_TABLE_DETAIL_RIBBON_MODEL_FIELDS)
};

using TableRows = QList<QList<TableDetailRibbonModel>>;

// dataArray is required along with the geometry. antiWhite is kept here but replaceable in a cell,
// so a copy can change it per cell and not for the table. selectList and multiSelect are local,
// which keeps the selection out of templates.
#define ZANTRO_TABLE_RIBBON_MODEL_FIELDS(F)                          \
  F(double, x, "x", 0.0, rec::kRequired)                             \
  F(double, y, "y", 0.0, rec::kRequired)                             \
  F(double, width, "width", 0.0, rec::kRequired)                     \
  F(double, height, "height", 0.0, rec::kRequired)                   \
  F(bool, isLock, "isLock", false, rec::kOptional)                   \
  F(double, rotation, "rotation", 0.0, rec::kOptional)               \
  F(TableRows, dataArray, "dataArray", {}, rec::kRequired)           \
  F(bool, antiWhite, "antiWhite", false, rec::kKept)                 \
  F(double, boardW, "boardW", 0.4, rec::kOptional)                   \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)              \
  F(QList<QList<qint64>>, selectList, "selectList", {}, rec::kLocal) \
  F(bool, multiSelect, "mutliSelect", false, rec::kLocal)            \
  F(qint64, isVip, "isVip", 0, rec::kLocal)

struct TableRibbonModel {
  ZANTRO_RECORD(TableRibbonModel, ZANTRO_TABLE_RIBBON_MODEL_FIELDS)
};

QString tableRibbonModelToJson(const TableRibbonModel& model);
// Reads the table and its cells together; refused text throws rec::ReadError.
TableRibbonModel tableRibbonModelFromJson(const QString& text);
