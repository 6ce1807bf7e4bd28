#include "app/net/net_service_frames.h"

#include "app/core/llog.h"
#include "app/net/cancel_token.h"
#include "app/net/net_decode.h"
#include "app/net/net_service.h"

#include <nlohmann/json.hpp>

namespace {

QList<ResourceType> framesTypes(const QString& text) {
  QList<ResourceType> types;
  if (text.isEmpty()) return types;
  try {
    const rec::Json body = rec::parseObject(text, "ResourceTypeListResponse");
    const auto data = body.find("data");
    if (data == body.end() || !data->is_array()) return types;
    for (const rec::Json& t : *data)
      types << ResourceType{t.at("id").get<qint64>(), QString::fromStdString(t.at("name").get<std::string>())};
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("type list ") + QString::fromUtf8(e.what()));
    types.clear();
  }
  return types;
}

QList<ResourceItem> framesRows(const QString& text, bool isFrame) {
  QList<ResourceItem> rows;
  if (text.isEmpty()) return rows;
  const rec::Json body = rec::parseObject(text, "ResourceListResponse");
  const rec::Json& list = body.at("data").at("rows");
  for (const rec::Json& row : list) {
    ResourceItem item = ResourceItem::fromJson(row);
    if (isFrame) item.isFrame = true;
    rows << item;
  }
  return rows;
}

nlohmann::ordered_json framesBody(const char* deviceKey, const QString& device, qint64 page, qint64 typeId,
                                  const QString& word) {
  nlohmann::ordered_json body;
  body[deviceKey] = device.toStdString();
  body["pageNo"] = page;
  body["pageSize"] = NetServiceTemplate::kCatalogPageSize;
  body["typeId"] = typeId;
  body["word"] = word.toStdString();
  return body;
}

}  // namespace

namespace NetServiceTemplate {

QCoro::Task<QList<ResourceType>> getFrameTypeList(NetService& net, QString device) {
  NetQuery query;
  query.append({QStringLiteral("device"), device});
  const QString text = co_await net.get2(QStringLiteral("/api/templateVip/getBorderTypeList"), query);
  co_return co_await netDecoded(text, &framesTypes);
}

QCoro::Task<QList<ResourceType>> getResourceTypeList(NetService& net, QString model) {
  NetQuery query;
  query.append({QStringLiteral("model"), model});
  const QString text = co_await net.get2(QStringLiteral("/api/templateVip/getResourceTypeList"), query);
  co_return co_await netDecoded(text, &framesTypes);
}

QCoro::Task<QList<ResourceItem>> getFrameList(NetService& net, std::shared_ptr<CancelToken> cancelToken, QString device,
                                              qint64 page, qint64 typeId, QString word) {
  const QString text = co_await net.post2(QStringLiteral("/api/templateVip/getBorderList"),
                                          framesBody("device", device, page, typeId, word), cancelToken);
  co_return co_await netDecoded(text, [](const QString& t) { return framesRows(t, true); });
}

QCoro::Task<QList<ResourceItem>> getResourceList(NetService& net, std::shared_ptr<CancelToken> cancelToken,
                                                 QString model, qint64 page, qint64 typeId, QString word) {
  const QString text = co_await net.post2(QStringLiteral("/api/templateVip/getResourceList"),
                                          framesBody("model", model, page, typeId, word), cancelToken);
  co_return co_await netDecoded(text, [](const QString& t) { return framesRows(t, false); });
}

}  // namespace NetServiceTemplate
