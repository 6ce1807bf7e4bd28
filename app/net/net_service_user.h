#pragma once
// The user endpoints of the cloud service.
#include "app/model/user_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

class NetService;

namespace NetServiceUser {
// GET /api/user/getUserInfo: the service's record of the signed-in user, or
// nothing when the request failed or the reply is not a user record.
QCoro::Task<std::optional<UserModel>> getUserInfo(NetService& net);
}  // namespace NetServiceUser
