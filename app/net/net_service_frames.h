#pragma once
// The frame and resource catalog endpoints of the cloud service. Each gives
// the client's failure (a cancel included) or a bad reply for rows that
// cannot be read.
#include "app/model/cloud/cloud_replies.h"
#include "app/model/resource_item.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <memory>

class CancelToken;
class NetService;

namespace NetServiceTemplate {
inline constexpr qint64 kCatalogPageSize = 80;

// GET /api/templateVip/getBorderTypeList?device=<deviceName>.
QCoro::Task<CloudOutcome<QList<ResourceType>>> getFrameTypeList(NetService& net, QString device);
// GET /api/templateVip/getResourceTypeList?model=<deviceName>.
QCoro::Task<CloudOutcome<QList<ResourceType>>> getResourceTypeList(NetService& net, QString model);
// POST /api/templateVip/getBorderList; rows marked as frames.
QCoro::Task<CloudOutcome<QList<ResourceItem>>> getFrameList(NetService& net, std::shared_ptr<CancelToken> cancelToken,
                                                            QString device, qint64 page, qint64 typeId, QString word);
// POST /api/templateVip/getResourceList.
QCoro::Task<CloudOutcome<QList<ResourceItem>>> getResourceList(NetService& net,
                                                               std::shared_ptr<CancelToken> cancelToken, QString model,
                                                               qint64 page, qint64 typeId, QString word);
}  // namespace NetServiceTemplate
