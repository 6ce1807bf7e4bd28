#pragma once
// One entry of the recently opened list. The last-opened box keeps every
// field; the JSON form holds only the first eight, and nothing reads it back.
#include "app/model/record/record.h"

// copyWith changes only the entry's display data, print count and time.
#define ZANTRO_LAST_OPEN_MODEL_FIELDS(F)                                                                      \
  F(qint64, id, "id", 0, rec::kKept)                                                                          \
  F(qint64, userId, "userId", 0, rec::kKept)                                                                  \
  F(QString, name, "name", {}, rec::kOptional)                                                                \
  F(double, width, "width", 0.0, rec::kOptional)                                                              \
  F(double, height, "height", 0.0, rec::kOptional)                                                            \
  F(QString, preview, "preview", {}, rec::kOptional)                                                          \
  F(QString, kestoID, "kestoID", {}, rec::kKept)                                                              \
  F(qint64, isVip, "isVip", 0, rec::kOptional)                                                                \
  F(qint64, printNum, "printNum", 0, rec::kLocal)                                                             \
  F(std::optional<qint64>, localHistoryPrintNum, "localHistoryPrintNum", std::nullopt, rec::kLocal | rec::kKept) \
  F(std::optional<QString>, localHistoryPrintDevice, "localHistoryPrintDevice", std::nullopt,                 \
    rec::kLocal | rec::kKept)                                                                                 \
  F(qint64, openTimeMillis, "openTimeMillis", 0, rec::kLocal)                                                 \
  F(QString, localUUID, "localUUID", {}, rec::kLocal | rec::kKept)                                            \
  F(QString, localDirectoryName, "localDirectoryName", {}, rec::kLocal | rec::kKept)                          \
  F(qint64, localStorageType, "localStorageType", 0, rec::kLocal | rec::kKept)

struct LastOpenModel {
  ZANTRO_RECORD_NO_READER(LastOpenModel, ZANTRO_LAST_OPEN_MODEL_FIELDS)
};

QString lastOpenModelToJson(const LastOpenModel& model);
