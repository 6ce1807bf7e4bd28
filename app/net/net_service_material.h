#pragma once
// The clip-art catalog endpoints of the cloud service. Each gives the
// client's failure (a cancel included) or a bad reply for one it cannot read.
#include "app/model/cloud/cloud_replies.h"
#include "app/model/materia_data_model.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <memory>

class CancelToken;
class NetService;

namespace NetServiceMaterialVip {
inline constexpr qint64 kMaterialPageSize = 40;

// GET /api/materialVip/typeList?model=<dev>: the categories with their
// "all" entries.
QCoro::Task<CloudOutcome<QList<CategoryModel>>> getMaterialCategory(NetService& net, QString dev);

// POST /api/materialVip/materialList; model is the short device name.
QCoro::Task<CloudOutcome<QList<MaterialDataModel>>> getMaterialList(NetService& net,
                                                                    std::shared_ptr<CancelToken> cancelToken,
                                                                    QString model, qint64 page, qint64 typeId,
                                                                    QString word);
// POST /api/materialVip/getMyFavoriteMaterialList.
QCoro::Task<CloudOutcome<QList<MaterialDataModel>>> getMyFavoriteMaterialList(NetService& net,
                                                                              std::shared_ptr<CancelToken> cancelToken,
                                                                              qint64 page);
// PUT /api/materialVip/favorite/<id>: the reply's data as a boolean.
QCoro::Task<CloudOutcome<bool>> collectMaterial(NetService& net, qint64 materialId);
}  // namespace NetServiceMaterialVip
