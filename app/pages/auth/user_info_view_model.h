#pragma once
// The current user for the whole run. The record is kept in step in three
// places: this state, the user box, and the client's "accessToken" header.
// Every change goes through updateModel, every sign-out through cleanUser.
#include "app/model/user_model.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <optional>

class NetService;
class UserModelBox;

// From the first read to the refresh of a stored sign-in.
inline constexpr qint64 kUserInfoRefreshDelayMs = 500;

class UserInfoViewModel : public QObject {
  Q_OBJECT
 public:
  // Building is the first read: the stored user becomes the state, its token
  // goes into the header, and a stored sign-in is refreshed after
  // kUserInfoRefreshDelayMs. The result-code stream is watched for 4002 from
  // now on.
  UserInfoViewModel(NetService& net, UserModelBox& box, QObject* parent = nullptr);
  ~UserInfoViewModel() override;

  UserModel model() const { return state; }
  NetService& service() const { return net; }
  bool hasLogin() const { return !state.accessToken.isEmpty(); }
  bool isDesigner() const { return state.isDesigner == 1; }

  void updateModel(const UserModel& user);
  void saveUserInfo();
  void updateHttpHead(const UserModel& user);
  void cleanUser();
  QCoro::Task<void> reloadUserInfo();
  // One refresh: the service's record merged into the state as it is when
  // the reply arrives. Yields the record the service sent.
  QCoro::Task<std::optional<UserModel>> getUserInfo();

  // The refresh keeps what only this device knows (token, e-mail state,
  // picture, ...) and takes the rest from the service.
  static UserModel mergeRefresh(const UserModel& current, const UserModel& fromService);

 signals:
  void changed();

 private:
  void onResultCode(int code);

  NetService& net;
  UserModelBox& box;
  UserModel state;
  quint64 refreshTimer = 0;
};
