/*
 * Declares the record behind the recently opened list and its JSON writer. Each row of the field
 * list gives a field's type, key, default and flags, and the struct is generated from these rows.
 * rec::kLocal marks the rows that stay out of the JSON, and rec::kKept those that copyWith leaves
 * alone. Box numbers do not follow the row order: kestoID is the seventh row but has number 12,
 * and isVip the eighth with 15.
 */
#pragma once
// One entry of the recently opened list. The last-opened box keeps every
// field; the JSON form holds only the first eight, and nothing reads it back.
#include "app/model/record/record.h"

// copyWith changes only the entry's display data, print count and time.
#define ZANTRO_LAST_OPEN_MODEL_FIELDS(F)                                                                \
  F(qint64, id, "id", 0, rec::kKept | rec::boxField(0))                                                 \
  F(qint64, userId, "userId", 0, rec::kKept | rec::boxField(1))                                         \
  F(QString, name, "name", {}, rec::kOptional | rec::kBoxRequired | rec::boxField(2))                   \
  F(double, width, "width", 0.0, rec::kOptional | rec::kBoxRequired | rec::boxField(3))                 \
  F(double, height, "height", 0.0, rec::kOptional | rec::kBoxRequired | rec::boxField(4))               \
  F(QString, preview, "preview", {}, rec::kOptional | rec::kBoxRequired | rec::boxField(5))             \
  F(QString, kestoID, "kestoID", {}, rec::kKept | rec::kBoxRequired | rec::boxField(12))                \
  F(qint64, isVip, "isVip", 0, rec::kOptional | rec::boxField(15))                                      \
  F(qint64, printNum, "printNum", 0, rec::kLocal | rec::boxField(6))                                    \
  F(std::optional<qint64>, localHistoryPrintNum, "localHistoryPrintNum", std::nullopt,                  \
    rec::kLocal | rec::kKept | rec::boxField(13))                                                       \
  F(std::optional<QString>, localHistoryPrintDevice, "localHistoryPrintDevice", std::nullopt,           \
    rec::kLocal | rec::kKept | rec::boxField(14))                                                       \
  F(qint64, openTimeMillis, "openTimeMillis", 0, rec::kLocal | rec::boxField(7))                        \
  F(QString, localUUID, "localUUID", {}, rec::kLocal | rec::kKept | rec::boxField(8))                   \
  F(QString, localDirectoryName, "localDirectoryName", {}, rec::kLocal | rec::kKept | rec::boxField(9)) \
  F(qint64, localStorageType, "localStorageType", 0, rec::kLocal | rec::kKept | rec::boxField(10))

// Box numbers 0 to 10 and 12 to 15 are taken; no row has 11. A row may move within the list, but
// its number has to stay with its field.
struct LastOpenModel {
  ZANTRO_RECORD_NO_READER(LastOpenModel, ZANTRO_LAST_OPEN_MODEL_FIELDS)
};

// Leaves out the print counts, the opening time and the local storage fields, so the text alone
// cannot rebuild an entry.
QString lastOpenModelToJson(const LastOpenModel& model);
