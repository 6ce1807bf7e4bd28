/*
 * Account actions that call the cloud service first and change the local user only after it
 * agrees; userLogout alone goes ahead regardless. Texts are taken by value because a coroutine
 * outlives the caller's temporaries. The view model is watched through a QPointer, since it may be
 * destroyed during a wait; the service's answer is still returned then. Changes are applied to the
 * model as it is after the reply, not as it was before.
 */
#include "app/pages/auth/user_info_view_model_ex.h"

#include "app/core/llog.h"
#include "app/pages/auth/user_info_view_model.h"

#include <QPointer>

namespace UserInfoViewModelEX {
QCoro::Task<std::optional<UserModel>> userLogin(UserInfoViewModel& vm, QString email, QString password) {
  QPointer<UserInfoViewModel> self(&vm);
  const CloudOutcome<UserModel> user = co_await NetServiceUser::login(vm.service(), email, password);
  if (!user) co_return std::nullopt;
  if (self) self->updateModel(*user);
  co_return *user;
}

// Registering does not sign in by itself, so a login with the same e-mail and password follows. If
// that login fails, the account exists all the same, and registeredOnly lets the caller tell this
// from a failed registration.
QCoro::Task<RegisterOutcome> userRegister(UserInfoViewModel& vm, QString email, qint64 isSubscribe, QString nickname,
                                          QString password) {
  QPointer<UserInfoViewModel> self(&vm);
  auto registering = NetServiceUser::registerUser(vm.service(), email, isSubscribe, nickname, password);
  const bool registered = (co_await registering).ok();
  if (!registered) co_return RegisterOutcome::failed;
  if (!self) co_return RegisterOutcome::registeredOnly;
  const auto user = co_await userLogin(*self, email, password);
  co_return user ? RegisterOutcome::signedIn : RegisterOutcome::registeredOnly;
}

QCoro::Task<bool> emailVerification(UserInfoViewModel& vm, QString code) {
  QPointer<UserInfoViewModel> self(&vm);
  const bool ok = (co_await NetServiceUser::emailVerification(vm.service(), code)).ok();
  if (ok && self) self->updateModel(self->model().copyWith({.emailVerification = 1}));
  co_return ok;
}

QCoro::Task<bool> bindNewEmail(UserInfoViewModel& vm, QString code, QString email, QString password) {
  QPointer<UserInfoViewModel> self(&vm);
  const bool ok = (co_await NetServiceUser::bindEmail(vm.service(), code, email, password)).ok();
  // The address and its verified mark are set in one update, so listeners do not see the new
  // address as unverified.
  if (ok && self) self->updateModel(self->model().copyWith({.email = email, .emailVerification = 1}));
  co_return ok;
}

// Also used by unbind, with an empty id to clear the binding.
void updateBindId(UserInfoViewModel& vm, ThirdPartyType type, const QString& id) {
  const UserModel m = vm.model();
  switch (type) {
    case ThirdPartyType::apple: vm.updateModel(m.copyWith({.appleId = id})); return;
    case ThirdPartyType::google: vm.updateModel(m.copyWith({.googleId = id})); return;
    case ThirdPartyType::facebook: vm.updateModel(m.copyWith({.facebookId = id})); return;
    case ThirdPartyType::amazon: vm.updateModel(m.copyWith({.amazonId = id})); return;
    // E-mail has no provider id; the record is stored unchanged, and changed() is still emitted.
    case ThirdPartyType::email: vm.updateModel(m); return;
  }
}

QCoro::Task<bool> unbind(UserInfoViewModel& vm, ThirdPartyType type) {
  QPointer<UserInfoViewModel> self(&vm);
  // A failed call and an answer of false both count as not unbound, and the id stays.
  const bool ok = (co_await NetServiceThirdParty::deleteThirdBinding(vm.service(), type)).value_or(false);
  if (ok && self) updateBindId(*self, type, QString());
  co_return ok;
}

QCoro::Task<bool> changeNickName(UserInfoViewModel& vm, QString nickname) {
  QPointer<UserInfoViewModel> self(&vm);
  const bool ok = (co_await NetServiceUser::changeNickName(vm.service(), nickname)).ok();
  if (ok && self) self->updateModel(self->model().copyWith({.nickname = nickname}));
  co_return ok;
}

QCoro::Task<CloudOutcome<QString>> uploadAvatar(UserInfoViewModel& vm, QString filePath) {
  QPointer<UserInfoViewModel> self(&vm);
  auto upload = NetServiceUser::uploadAvatar(vm.service(), filePath);
  CloudOutcome<QString> address = co_await upload;
  // A success with an empty address keeps the old picture, though the caller still gets that empty
  // address.
  if (address && !address->isEmpty() && self) self->updateModel(self->model().copyWith({.avatar = *address}));
  co_return address;
}

QCoro::Task<bool> subscribe(UserInfoViewModel& vm) {
  QPointer<UserInfoViewModel> self(&vm);
  const bool ok = (co_await NetServiceUser::subscribe(vm.service())).ok();
  // The request carries no wanted value, so the flag is flipped locally: 1 becomes 0, anything
  // else becomes 1.
  if (ok && self) self->updateModel(self->model().copyWith({.isSubscribe = self->model().isSubscribe == 1 ? 0 : 1}));
  co_return ok;
}

// Nothing in the local record changes, so the view model is not needed after the call.
QCoro::Task<bool> changePassword(UserInfoViewModel& vm, QString newPassword, QString oldPassword) {
  co_return (co_await NetServiceUser::changePassword(vm.service(), newPassword, oldPassword)).ok();
}

QCoro::Task<bool> cancelAccount(UserInfoViewModel& vm) {
  QPointer<UserInfoViewModel> self(&vm);
  const bool ok = (co_await NetServiceUser::cancelAccount(vm.service())).ok();
  // Unlike userLogout, a refusal leaves the user signed in, because the account still exists.
  if (ok && self) self->cleanUser();
  co_return ok;
}

QCoro::Task<void> userLogout(UserInfoViewModel& vm) {
  QPointer<UserInfoViewModel> self(&vm);
  // Signed out here whatever the cloud says: the user asked to leave.
  const CloudOutcome<void> told = co_await NetServiceUser::exitLogin(vm.service());
  if (!told) llog().d(QStringLiteral("sign-out not told to the cloud: ") + failureText(told.failure()));
  if (self) self->cleanUser();
}

QCoro::Task<void> setCountryId(UserInfoViewModel& vm, qint64 countryId) {
  QPointer<UserInfoViewModel> self(&vm);
  // The caller is not told of a failure; it shows only in the country id staying as it was.
  const bool ok = (co_await NetServiceUser::setCountryId(vm.service(), countryId)).ok();
  if (ok && self) self->updateModel(self->model().copyWith({.setCountryId = countryId}));
}
}  // namespace UserInfoViewModelEX
