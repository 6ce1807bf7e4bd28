#pragma once
// Where the signed-in user is kept between runs: one record under the key
// "UserModel" of the user box. The box-store side implements it.
#include "app/model/user_model.h"

class UserModelBox {
 public:
  virtual ~UserModelBox() = default;
  // The stored record, or UserModel::empty() when there is none.
  virtual UserModel getUserModel() const = 0;
  virtual void updateUserModel(const UserModel& user) = 0;
  virtual void deleteUserModel() = 0;
};
