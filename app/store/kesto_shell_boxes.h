#pragma once
// The narrow views that the shell and the accounts have of the store: the
// text preferences of the key-value box and the signed-in user's record.
#include "app/core/key_value_store.h"
#include "app/model/user_model_box.h"
#include "app/store/kesto_manager.h"

class KestoKeyValueStore final : public KeyValueStore {
 public:
  explicit KestoKeyValueStore(KestoManager& manager) : manager_(manager) {}
  bool hasValue(const QString& key) const override { return manager_.hasValue(key); }
  // A value that is not a text (another kind stored under the key) reads as "".
  QString getValue(const QString& key) const override;
  void addKeyValue(const QString& key, const QString& value) override { manager_.addKeyValue(key, value); }
  // Stored as the store's boolean; a "true"/"false" text reads as well.
  std::optional<bool> getFlag(const QString& key) const override;
  void addFlag(const QString& key, bool value) override { manager_.addKeyValue(key, kesto::KestoValue(value)); }

 private:
  KestoManager& manager_;
};

class KestoUserModelBox final : public UserModelBox {
 public:
  explicit KestoUserModelBox(KestoManager& manager) : manager_(manager) {}
  UserModel getUserModel() const override { return manager_.getUserModel(); }
  void updateUserModel(const UserModel& user) override { manager_.updateUserModel(user); }
  void deleteUserModel() override { manager_.deleteUserModel(); }

 private:
  KestoManager& manager_;
};
