/*
 * Fetches the type lists and the paged item lists for frames and for general resources. The two
 * kinds share their decoders and body builder and differ in route, in the key that names the
 * device and in the frame mark on the items. Type lists are read with get and a query, item lists
 * with post and a cancel token.
 */
#include "app/net/net_service_frames.h"

#include "app/core/llog.h"
#include "app/net/cancel_token.h"
#include "app/net/net_decode.h"
#include "app/net/net_service.h"

#include <nlohmann/json.hpp>

namespace {

QList<ResourceType> framesTypes(const QString& text) {
  QList<ResourceType> types;
  const rec::Json body = rec::parseObject(text, "ResourceTypeListResponse");
  const auto data = body.find("data");
  if (data == body.end() || !data->is_array()) throw netenv::DecodeError("\"data\" is not a list");
  // A missing or wrongly typed id or name throws, so one bad entry rejects the whole list.
  for (const rec::Json& t : *data)
    types << ResourceType{t.at("id").get<qint64>(), QString::fromStdString(t.at("name").get<std::string>())};
  return types;
}

QList<ResourceItem> framesRows(const QString& text, bool isFrame) {
  QList<ResourceItem> rows;
  const rec::Json body = rec::parseObject(text, "ResourceListResponse");
  // Throws when "data" or "rows" is missing. A "rows" that is null is iterated as empty and gives
  // an empty list.
  const rec::Json& list = body.at("data").at("rows");
  for (const rec::Json& row : list) {
    ResourceItem item = ResourceItem::fromJson(row);
    // Only ever sets the mark; for other resources the value from fromJson stays.
    if (isFrame) item.isFrame = true;
    rows << item;
  }
  return rows;
}

// The key is a parameter because the frame route expects "device" and the resource route "model".
// An empty word is still sent.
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

QCoro::Task<CloudOutcome<QList<ResourceType>>> getFrameTypeList(NetService& net, QString device) {
  NetQuery query;
  query.append({QStringLiteral("device"), device});
  CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/templateVip/getBorderTypeList"), query);
  co_return co_await netRead(std::move(reply), &framesTypes);
}

QCoro::Task<CloudOutcome<QList<ResourceType>>> getResourceTypeList(NetService& net, QString model) {
  NetQuery query;
  query.append({QStringLiteral("model"), model});
  CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/templateVip/getResourceTypeList"), query);
  co_return co_await netRead(std::move(reply), &framesTypes);
}

// The token is given to the post only, so cancelling does not reach the decoding that follows.
QCoro::Task<CloudOutcome<QList<ResourceItem>>> getFrameList(NetService& net, std::shared_ptr<CancelToken> cancelToken,
                                                            QString device, qint64 page, qint64 typeId, QString word) {
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/getBorderList"),
                                                  framesBody("device", device, page, typeId, word), cancelToken);
  co_return co_await netRead(std::move(reply), [](const QString& t) { return framesRows(t, true); });
}

// Works like getFrameList, with the name sent under "model" and the items left unmarked.
QCoro::Task<CloudOutcome<QList<ResourceItem>>> getResourceList(NetService& net,
                                                               std::shared_ptr<CancelToken> cancelToken, QString model,
                                                               qint64 page, qint64 typeId, QString word) {
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/getResourceList"),
                                                  framesBody("model", model, page, typeId, word), cancelToken);
  co_return co_await netRead(std::move(reply), [](const QString& t) { return framesRows(t, false); });
}

}  // namespace NetServiceTemplate
