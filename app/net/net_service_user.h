#pragma once
// The user endpoints of the cloud service.
#include "app/model/user_model.h"
#include "app/net/cloud_outcome.h"

#include <optional>
#include <qcoro/qcorotask.h>

class NetService;

namespace NetServiceUser {
// GET /api/user/getUserInfo: the service's record of the signed-in user; a
// reply that is no user record is a bad reply.
QCoro::Task<CloudOutcome<UserModel>> getUserInfo(NetService& net);
}  // namespace NetServiceUser
