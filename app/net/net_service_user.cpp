#include "app/net/net_service_user.h"

#include "app/net/net_decode.h"
#include "app/net/net_service.h"
#include "app/net/user_model_req.h"
#include "app/core/llog.h"

namespace NetServiceUser {
QCoro::Task<std::optional<UserModel>> getUserInfo(NetService& net) {
  const QString text = co_await net.get2(QStringLiteral("/api/user/getUserInfo"));
  if (text.isEmpty()) co_return std::nullopt;
  try {
    co_return co_await netDecoded(
        text, [](const QString& t) { return UserModelReq::fromJson(rec::parseObject(t, UserModelReq::kRecordName)).data; });
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("getUserInfo ") + QString::fromUtf8(e.what()));
    co_return std::nullopt;
  }
}
}  // namespace NetServiceUser
