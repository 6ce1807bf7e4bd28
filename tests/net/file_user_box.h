#pragma once
// A user box for tests: the record as JSON in one file, so that a "restart"
// (new client, new view model) reads what the last run wrote.
#include "app/model/user_model_box.h"
#include "app/shell/json_writer.h"

#include <QFile>

class FileUserBox : public UserModelBox {
 public:
  explicit FileUserBox(QString path) : file(std::move(path)) {}

  UserModel getUserModel() const override {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return UserModel::empty();
    return UserModel::fromJson(rec::parseJson(QString::fromUtf8(f.readAll())));
  }
  void updataUserModel(const UserModel& user) override {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the test user box");
    f.write(QByteArray::fromStdString(writeCompactJson(user.toJson())));
    ++writes;
  }
  void deleteUserModel() override { QFile::remove(file); }

  bool holdsRecord() const { return QFile::exists(file); }
  int writes = 0;

 private:
  QString file;
};
