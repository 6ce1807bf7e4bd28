#pragma once
// The user endpoints of the cloud service.
#include "app/model/user_model.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <optional>

class NetService;

namespace NetServiceUser {
// GET /api/user/getUserInfo: the service's record of the signed-in user; a
// reply that is no user record is a bad reply.
QCoro::Task<CloudOutcome<UserModel>> getUserInfo(NetService& net);
}  // namespace NetServiceUser
