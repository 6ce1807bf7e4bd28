#pragma once
// One row of the user's spreadsheet list: a file in the cloud or one added
// from this computer (then kept in the spreadsheet box under kestoId).
#include "app/model/record/record.h"

// copyWith changes only the list's choice and row id.
#define ZANTRO_CLOUD_EXCEL_ITEM_FIELDS(F)                                                          \
  F(std::optional<qint64>, userId, "userId", std::nullopt, rec::kKept | rec::boxField(0))          \
  F(QString, code, "code", {}, rec::kKept | rec::boxField(1))                                      \
  F(std::optional<QString>, createTime, "createTime", std::nullopt, rec::kKept | rec::boxField(2)) \
  F(std::optional<QString>, fileName, "fileName", std::nullopt, rec::kKept | rec::boxField(3))     \
  F(std::optional<qint64>, fileSize, "fileSize", std::nullopt, rec::kKept | rec::boxField(4))      \
  F(qint64, id, "id", 0, rec::kKept | rec::boxField(5))                                            \
  F(QString, originalName, "originalName", {}, rec::kKept | rec::boxField(6))                      \
  F(qint64, size, "size", 0, rec::kKept | rec::boxField(7))                                        \
  F(qint64, timestamp, "timestamp", 0, rec::kKept | rec::boxField(8))                              \
  F(bool, isLocalFile, "isLocalFile", false, rec::kKept | rec::boxField(9))                        \
  F(QString, kestoId, "kestoId", {}, rec::kKept | rec::boxField(11))                               \
  F(bool, select, "select", false, rec::kOptional | rec::boxField(12))                             \
  F(QString, listViewId, "listViewId", {}, rec::kOptional | rec::boxField(13))

struct CloudExcelItem {
  ZANTRO_RECORD(CloudExcelItem, ZANTRO_CLOUD_EXCEL_ITEM_FIELDS)
};

QString cloudExcelItemToJson(const CloudExcelItem& model);
CloudExcelItem cloudExcelItemFromJson(const QString& text);
