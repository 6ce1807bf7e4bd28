#pragma once
// The reply of the user endpoints that hand back a user record.
#include "app/model/user_model.h"

#define ZANTRO_USER_MODEL_REQ_FIELDS(F)      \
  F(qint64, ret, "ret", 0, rec::kRequired)   \
  F(QString, msg, "msg", {}, rec::kRequired) \
  F(UserModel, data, "data", {}, rec::kRequired)

struct UserModelReq {
  ZANTRO_RECORD(UserModelReq, ZANTRO_USER_MODEL_REQ_FIELDS)
};
