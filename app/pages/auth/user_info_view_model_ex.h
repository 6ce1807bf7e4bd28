#pragma once
// What the account screens change on the signed-in user: each asks the
// service first and, when it accepted, writes a copy of the current record
// through updateModel.
#include "app/net/net_service_account.h"

#include <qcoro/qcorotask.h>
#include <optional>

class UserInfoViewModel;

namespace UserInfoViewModelEX {
// Sign-in by e-mail; the user is stored on success.
QCoro::Task<std::optional<UserModel>> userLogin(UserInfoViewModel& vm, QString email, QString password);
// Registration, then the sign-in with the same address and password. Only a
// sign-in that gave a user counts as a finished registration; one whose
// sign-in failed sends the dialog to the e-mail login screen.
enum class RegisterOutcome { failed, registeredOnly, signedIn };
QCoro::Task<RegisterOutcome> userRegister(UserInfoViewModel& vm, QString email, qint64 isSubscribe, QString nickname,
                                          QString password);
QCoro::Task<bool> emailVerification(UserInfoViewModel& vm, QString code);
QCoro::Task<bool> bindNewEmail(UserInfoViewModel& vm, QString code, QString email, QString password);
void updateBindId(UserInfoViewModel& vm, ThirdPartyType type, const QString& id);
QCoro::Task<bool> unbind(UserInfoViewModel& vm, ThirdPartyType type);
QCoro::Task<bool> changeNickName(UserInfoViewModel& vm, QString nickname);
// The new avatar's address, kept in the model; the call's failure when
// there is none.
QCoro::Task<CloudOutcome<QString>> uploadAvatar(UserInfoViewModel& vm, QString filePath);
QCoro::Task<bool> subscribe(UserInfoViewModel& vm);
QCoro::Task<bool> changePassword(UserInfoViewModel& vm, QString newPassword, QString oldPassword);
QCoro::Task<bool> cancelAccount(UserInfoViewModel& vm);
// The sign-out request, whatever its result, then the local sign-out.
QCoro::Task<void> userLogout(UserInfoViewModel& vm);
QCoro::Task<void> setCountryId(UserInfoViewModel& vm, qint64 countryId);
}  // namespace UserInfoViewModelEX
