/*
 * Loads the stored user when built, refreshes a stored sign-in once shortly afterwards, and signs
 * out when the service reports code 4002. A refresh runs from reloadUserInfo through getUserInfo
 * and mergeRefresh into updateModel, which saves, sets the header and then signals.
 */
#include "app/pages/auth/user_info_view_model.h"

#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/model/user_model_box.h"
#include "app/net/net_service.h"
#include "app/net/net_service_user.h"
#include "app/net/net_toast.h"

#include <QPointer>

UserInfoViewModel::UserInfoViewModel(NetService& service, UserModelBox& userBox, QObject* parent)
    : QObject(parent), net(service), box(userBox) {
  net.errorCodes().listen(this, [this](int code) { onResultCode(code); });
  const UserModel stored = box.getUserModel();
  if (!stored.accessToken.isEmpty()) {
    QPointer<UserInfoViewModel> self(this);
    // The id is kept for the destructor and zeroed once the timer has fired, so that a spent timer
    // is not stopped later.
    refreshTimer = AppTimer::instance().singleShot(kUserInfoRefreshDelayMs, [self] {
      if (!self) return;
      self->refreshTimer = 0;
      // Nobody waits for this refresh; the task ends by itself.
      auto task = self->reloadUserInfo();
      (void)task;
    });
  }
  // Set directly and not through updateModel: the record has just come from the box and needs no
  // saving.
  updateHttpHead(stored);
  state = stored;
}

UserInfoViewModel::~UserInfoViewModel() {
  if (refreshTimer) AppTimer::instance().stop(refreshTimer);
}

void UserInfoViewModel::updateModel(const UserModel& user) {
  state = user;
  // Saving writes the state member, so that is assigned first. The signal comes last, when box and
  // header already match.
  saveUserInfo();
  updateHttpHead(user);
  Q_EMIT changed();
}

void UserInfoViewModel::saveUserInfo() { box.updateUserModel(state); }

void UserInfoViewModel::updateHttpHead(const UserModel& user) { net.updateHeaders(user.accessToken); }

void UserInfoViewModel::cleanUser() {
  net.cleanUserHeaders();
  box.deleteUserModel();
  // Read after the deletion, so the state becomes whatever the box gives without a record;
  // updateModel then tells the listeners.
  updateModel(box.getUserModel().copyWith());
}

void UserInfoViewModel::onResultCode(int code) {
  if (code != 4002) return;
  llogT().e(QStringLiteral("用户接口 Error code ") + QString::number(code));
  cleanUser();
  netShowToast(QStringLiteral("NetworkCode4002"));
}

QCoro::Task<void> UserInfoViewModel::reloadUserInfo() {
  if (state.accessToken.isEmpty()) co_return;
  llog().e(QStringLiteral("刷新用户信息"));
  co_await getUserInfo();
}

QCoro::Task<std::optional<UserModel>> UserInfoViewModel::getUserInfo() {
  QPointer<UserInfoViewModel> self(this);
  const CloudOutcome<UserModel> fromService = co_await NetServiceUser::getUserInfo(net);
  // A failed refresh leaves the state and the sign-in untouched.
  if (!fromService) {
    llog().e(QStringLiteral("getUserInfo ") + failureText(fromService.failure()));
    co_return std::nullopt;
  }
  if (!self) co_return *fromService;
  // The state is read after the wait, so a picture changed during the request is not overwritten
  // by an older copy.
  updateModel(mergeRefresh(state, *fromService));
  co_return *fromService;
}

UserModel UserInfoViewModel::mergeRefresh(const UserModel& current, const UserModel& s) {
  return current.copyWith({
      .nickname = s.nickname,
      .isSubscribe = s.isSubscribe,
      .language = s.language,
      .amazonId = s.amazonId,
      .appleId = s.appleId,
      .facebookId = s.facebookId,
      .googleId = s.googleId,
      .isVip = s.isVip,
      .verifyTime = s.verifyTime,
      .vipEndTime = s.vipEndTime,
      .vipEndTimeStamp = s.vipEndTimeStamp,
      .userSubscribeStatus = s.userSubscribeStatus,
  });
}
