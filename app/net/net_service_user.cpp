/*
 * Awaits one GET and gives netRead a decoder that keeps just the user record from the reply's
 * envelope; the rest of the envelope is dropped.
 */
#include "app/net/net_service_user.h"

#include "app/core/llog.h"
#include "app/net/net_decode.h"
#include "app/net/net_service.h"
#include "app/net/user_model_req.h"

namespace NetServiceUser {
QCoro::Task<CloudOutcome<UserModel>> getUserInfo(NetService& net) {
  CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/user/getUserInfo"));
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    return UserModelReq::fromJson(rec::parseObject(t, UserModelReq::kRecordName)).data;
  });
}
}  // namespace NetServiceUser
