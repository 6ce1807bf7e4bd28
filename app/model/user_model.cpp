/*
 * Builds the signed-out user by overriding two defaults of the field list.
 */
#include "app/model/user_model.h"

ZANTRO_RECORD_DEFINE(UserModel, ZANTRO_USER_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE_READER(UserModel, ZANTRO_USER_MODEL_FIELDS)

UserModel UserModel::empty() {
  UserModel u;
  u.isSubscribe = 0;
  u.verifyTime = QString();
  return u;
}
