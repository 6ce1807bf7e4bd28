#pragma once
// One row of the user's spreadsheet list: a file in the cloud or one added
// from this computer (then kept in the spreadsheet box under kestoId).
#include "app/model/record/record.h"

// copyWith changes only the list's choice and row id.
#define ZANTRO_CLOUD_EXCEL_ITEM_FIELDS(F)                                            \
  F(std::optional<qint64>, userId, "userId", std::nullopt, rec::kKept)               \
  F(QString, code, "code", {}, rec::kKept)                                           \
  F(std::optional<QString>, createTime, "createTime", std::nullopt, rec::kKept)      \
  F(std::optional<QString>, fileName, "fileName", std::nullopt, rec::kKept)          \
  F(std::optional<qint64>, fileSize, "fileSize", std::nullopt, rec::kKept)           \
  F(qint64, id, "id", 0, rec::kKept)                                                 \
  F(QString, originalName, "originalName", {}, rec::kKept)                           \
  F(qint64, size, "size", 0, rec::kKept)                                             \
  F(qint64, timestamp, "timestamp", 0, rec::kKept)                                   \
  F(bool, isLocalFile, "isLocalFile", false, rec::kKept)                             \
  F(QString, kestoId, "kestoId", {}, rec::kKept)                                     \
  F(bool, select, "select", false, rec::kOptional)                                   \
  F(QString, listViewId, "listViewId", {}, rec::kOptional)

struct CloudExcelItem {
  ZANTRO_RECORD(CloudExcelItem, ZANTRO_CLOUD_EXCEL_ITEM_FIELDS)
};

QString cloudExcelItemToJson(const CloudExcelItem& model);
CloudExcelItem cloudExcelItemFromJson(const QString& text);
