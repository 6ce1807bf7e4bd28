#include "app/net/net_service_material.h"

#include "app/core/llog.h"
#include "app/net/cancel_token.h"
#include "app/net/net_decode.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"

#include <nlohmann/json.hpp>

namespace {

QList<MaterialDataModel> materialRows(const QString& text, const char* where) {
  QList<MaterialDataModel> rows;
  if (text.isEmpty()) return rows;
  try {
    const rec::Json body = rec::parseObject(text, where);
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object()) return rows;
    const auto list = data->find("rows");
    if (list == data->end() || !list->is_array()) return rows;
    for (const rec::Json& row : *list) rows << MaterialDataModel::fromJson(row);
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("%1 %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
    rows.clear();
  }
  return rows;
}

}  // namespace

namespace NetServiceMaterialVip {

QCoro::Task<QList<CategoryModel>> getMaterialCategory(NetService& net, QString dev) {
  NetQuery query;
  query.append({QStringLiteral("model"), dev});
  const QString text = co_await net.get2(QStringLiteral("/api/materialVip/typeList"), query);
  if (text.isEmpty()) co_return {};
  const auto reply = co_await netDecoded(text, [](const QString& t) { return categoryModelFromJson(t); });
  if (reply.ret != 200) co_return {};
  co_return categoriesWithAllEntries(reply.data);
}

QCoro::Task<QList<MaterialDataModel>> getMaterialList(NetService& net, std::shared_ptr<CancelToken> cancelToken,
                                                     QString model, qint64 page, qint64 typeId, QString word) {
  nlohmann::ordered_json body;
  body["pageNo"] = page;
  body["pageSize"] = kMaterialPageSize;
  body["functionId"] = 0;
  body["model"] = model.toStdString();
  body["typeId"] = typeId;
  body["word"] = word.toStdString();
  const QString text = co_await net.post2(QStringLiteral("/api/materialVip/materialList"), body, cancelToken);
  co_return co_await netDecoded(text, [](const QString& t) { return materialRows(t, "getMaterialList"); });
}

QCoro::Task<QList<MaterialDataModel>> getMyFavoriteMaterialList(NetService& net,
                                                               std::shared_ptr<CancelToken> cancelToken, qint64 page) {
  nlohmann::ordered_json body;
  body["pageNo"] = page;
  body["pageSize"] = kMaterialPageSize;
  const QString text =
      co_await net.post2(QStringLiteral("/api/materialVip/getMyFavoriteMaterialList"), body, cancelToken);
  co_return co_await netDecoded(text, [](const QString& t) { return materialRows(t, "getMyFavoriteMaterialList"); });
}

QCoro::Task<bool> collectMaterial(NetService& net, qint64 materialId) {
  const QString text = co_await net.put(QStringLiteral("/api/materialVip/favorite/") + QString::number(materialId));
  if (text.isEmpty()) co_return false;
  try {
    co_return co_await netDecoded(text, [](const QString& t) {
      const rec::Json body = rec::parseObject(t, "collectMaterial");
      const auto data = body.find("data");
      return data != body.end() && data->is_boolean() && data->get<bool>();
    });
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("collectMaterial ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

}  // namespace NetServiceMaterialVip
