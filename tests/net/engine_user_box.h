#pragma once
// A user box for tests over the real box-store engine: an untyped box holding
// the record under "UserModel". The record goes in as its compact JSON text;
// the application's own record layout belongs to the store side.
#include "app/core/json_writer.h"
#include "app/model/user_model_box.h"
#include "app/store/engine/kesto.h"

class EngineUserBox : public UserModelBox {
 public:
  explicit EngineUserBox(kesto::Box<> openBox) : box(std::move(openBox)) {}

  UserModel getUserModel() const override {
    const kesto::KestoValue v = box.get(kKey);
    if (v.isNull()) return UserModel::empty();
    return UserModel::fromJson(rec::parseJson(v.text()));
  }
  // Like the store's own writes: memory at once, the file afterwards.
  void updateUserModel(const UserModel& user) override {
    auto write = box.put(kKey, kesto::KestoValue(writeCompactJsonText(user.toJson())));
    (void)write;
  }
  void deleteUserModel() override {
    auto write = box.deleteKey(kKey);
    (void)write;
  }

  bool holdsRecord() const { return box.containsKey(kKey); }
  kesto::Box<>& handle() { return box; }

 private:
  static constexpr const char* kKey = "UserModel";
  kesto::Box<> box;
};
