#pragma once
// One picture of the frame or resource catalog, also the record of the
// frame and resource history ("frame" or "resource" followed by its id).
#include "app/model/record/record.h"

#define ZANTRO_RESOURCE_ITEM_FIELDS(F)                                                           \
  F(qint64, id, "id", 0, rec::kRequired | rec::boxField(0))                                      \
  F(QString, image, "image", {}, rec::kRequired | rec::boxField(1))                              \
  F(std::optional<QString>, typeIds, "typeIds", std::nullopt, rec::kOptional | rec::boxField(2)) \
  F(qint64, isVip, "isVip", 0, rec::kOptional | rec::boxField(3))                                \
  F(bool, isFrame, "isFrame", false, rec::kOptional | rec::boxField(4))                          \
  F(qint64, localAddHistoryTime, "localAddHistotyTime", 0, rec::kOptional | rec::boxField(5))

struct ResourceItem {
  ZANTRO_RECORD(ResourceItem, ZANTRO_RESOURCE_ITEM_FIELDS)
};

QString resourceItemToJson(const ResourceItem& model);
ResourceItem resourceItemFromJson(const QString& text);
