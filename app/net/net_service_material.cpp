/*
 * Fetches the clip-art categories and materials through NetService and turns each reply text into
 * models. Each endpoint function awaits one HTTP call, then hands the outcome to netRead together
 * with a small decoder lambda. The two paged lists share materialRows as their decoder. Nothing is
 * remembered between calls, so the caller passes the page number each time.
 */
#include "app/net/net_service_material.h"

#include "app/core/llog.h"
#include "app/net/cancel_token.h"
#include "app/net/net_decode.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"

#include <nlohmann/json.hpp>

namespace {

// Throws when "data" or "data.rows" is missing or of another kind, so a malformed page cannot pass
// for an empty one; an empty "rows" array gives an empty list. The envelope's "ret" is not looked
// at here.
QList<MaterialDataModel> materialRows(const QString& text, const char* where) {
  QList<MaterialDataModel> rows;
  const rec::Json body = rec::parseObject(text, where);
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) throw netenv::DecodeError("\"data\" is not a page");
  const auto list = data->find("rows");
  if (list == data->end() || !list->is_array()) throw netenv::DecodeError("\"data.rows\" is not a list");
  for (const rec::Json& row : *list) rows << MaterialDataModel::fromJson(row);
  return rows;
}

}  // namespace

namespace NetServiceMaterialVip {

QCoro::Task<CloudOutcome<QList<CategoryModel>>> getMaterialCategory(NetService& net, QString dev) {
  NetQuery query;
  query.append({QStringLiteral("model"), dev});
  CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/materialVip/typeList"), query);
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    const CategoryModelReq read = categoryModelFromJson(t);
    // A reply with another code, such as 500, decodes to an empty list instead of throwing, so the
    // caller cannot tell it from a catalog without categories.
    return read.ret == 200 ? categoriesWithAllEntries(read.data) : QList<CategoryModel>{};
  });
}

QCoro::Task<CloudOutcome<QList<MaterialDataModel>>> getMaterialList(NetService& net,
                                                                    std::shared_ptr<CancelToken> cancelToken,
                                                                    QString model, qint64 page, qint64 typeId,
                                                                    QString word) {
  // An ordered_json keeps its keys in the order they are added here; a plain json object would
  // sort them by name.
  nlohmann::ordered_json body;
  body["pageNo"] = page;
  body["pageSize"] = kMaterialPageSize;
  body["functionId"] = 0;
  body["model"] = model.toStdString();
  body["typeId"] = typeId;
  body["word"] = word.toStdString();
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/materialVip/materialList"), body, cancelToken);
  co_return co_await netRead(std::move(reply), [](const QString& t) { return materialRows(t, "getMaterialList"); });
}

QCoro::Task<CloudOutcome<QList<MaterialDataModel>>> getMyFavoriteMaterialList(NetService& net,
                                                                              std::shared_ptr<CancelToken> cancelToken,
                                                                              qint64 page) {
  nlohmann::ordered_json body;
  body["pageNo"] = page;
  body["pageSize"] = kMaterialPageSize;
  CloudOutcome<QString> reply =
      co_await net.post(QStringLiteral("/api/materialVip/getMyFavoriteMaterialList"), body, cancelToken);
  co_return co_await netRead(std::move(reply),
                             [](const QString& t) { return materialRows(t, "getMyFavoriteMaterialList"); });
}

QCoro::Task<CloudOutcome<bool>> collectMaterial(NetService& net, qint64 materialId) {
  CloudOutcome<QString> reply =
      co_await net.put(QStringLiteral("/api/materialVip/favorite/") + QString::number(materialId));
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    const rec::Json body = rec::parseObject(t, "collectMaterial");
    const auto data = body.find("data");
    // The kind is tested before get<bool>(), which throws on anything but a boolean. A missing
    // "data", a null or a number such as 1 therefore reads as false.
    return data != body.end() && data->is_boolean() && data->get<bool>();
  });
}

}  // namespace NetServiceMaterialVip
