#pragma once
// The clip-art catalog endpoints of the cloud service. Each gives an empty
// list, or false, on any failure (a cancelled request included).
#include "app/model/cloud/cloud_replies.h"
#include "app/model/materia_data_model.h"

#include <QList>
#include <memory>
#include <qcoro/qcorotask.h>

class CancelToken;
class NetService;

namespace NetServiceMaterialVip {
inline constexpr qint64 kMaterialPageSize = 40;

// GET /api/materialVip/typeList?model=<dev>: the categories with their
// "all" entries; a reply of the wrong shape throws rec::ReadError.
QCoro::Task<QList<CategoryModel>> getMaterialCategory(NetService& net, QString dev);

// POST /api/materialVip/materialList; model is the short device name.
QCoro::Task<QList<MaterialDataModel>> getMaterialList(NetService& net, std::shared_ptr<CancelToken> cancelToken,
                                                     QString model, qint64 page, qint64 typeId, QString word);
// POST /api/materialVip/getMyFavoriteMaterialList.
QCoro::Task<QList<MaterialDataModel>> getMyFavoriteMaterialList(NetService& net,
                                                               std::shared_ptr<CancelToken> cancelToken, qint64 page);
// PUT /api/materialVip/favorite/<id>: the reply's data as a boolean.
QCoro::Task<bool> collectMaterial(NetService& net, qint64 materialId);
}  // namespace NetServiceMaterialVip
