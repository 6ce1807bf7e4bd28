#pragma once
// The frame and resource catalog endpoints of the cloud service. Each gives
// an empty list on any failure (a cancelled request included); a reply
// whose rows cannot be read throws rec::ReadError.
#include "app/model/cloud/cloud_replies.h"
#include "app/model/resource_item.h"

#include <QList>
#include <memory>
#include <qcoro/qcorotask.h>

class CancelToken;
class NetService;

namespace NetServiceTemplate {
inline constexpr qint64 kCatalogPageSize = 80;

// GET /api/templateVip/getBorderTypeList?device=<deviceName>.
QCoro::Task<QList<ResourceType>> getFrameTypeList(NetService& net, QString device);
// GET /api/templateVip/getResourceTypeList?model=<deviceName>.
QCoro::Task<QList<ResourceType>> getResourceTypeList(NetService& net, QString model);
// POST /api/templateVip/getBorderList; rows marked as frames.
QCoro::Task<QList<ResourceItem>> getFrameList(NetService& net, std::shared_ptr<CancelToken> cancelToken, QString device,
                                              qint64 page, qint64 typeId, QString word);
// POST /api/templateVip/getResourceList.
QCoro::Task<QList<ResourceItem>> getResourceList(NetService& net, std::shared_ptr<CancelToken> cancelToken,
                                                 QString model, qint64 page, qint64 typeId, QString word);
}  // namespace NetServiceTemplate
