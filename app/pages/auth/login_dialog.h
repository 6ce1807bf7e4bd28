#pragma once
// The sign-in dialog (choices, e-mail login, registration, new password by
// code), the provider buttons, the e-mail check dialog and the reminder to
// verify an address.
#include "app/net/net_service_account.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class KeyValueStore;
class QVBoxLayout;
class UserInfoViewModel;

enum class LoginPageType { mainLogin, emailLogin, registerPage, forget };
// "LoginPageType.register"
QString enumText(LoginPageType type);

inline constexpr const char* kLoginDialogTag = "user_login";
inline constexpr const char* kEmailCheckDialogTag = "bindEmailxx";

// Apple, Facebook, Amazon, Email; a tap asks for the agreement first.
QWidget* loginTypeWidget(std::function<void(int, ThirdPartyType)> onSelect, double width);

class UserLoginPage : public QWidget {
  Q_OBJECT
 public:
  explicit UserLoginPage(UserInfoViewModel& vm, QWidget* parent = nullptr);
  LoginPageType page() const { return page_; }
  void setPage(LoginPageType page);

 private:
  void build();
  QWidget* emailLoginForm();
  QWidget* registerForm();
  QWidget* forgetForm();
  void providerLogin(ThirdPartyType type);

  QPointer<UserInfoViewModel> vm_;
  LoginPageType page_ = LoginPageType::mainLogin;
  QWidget* panel_ = nullptr;
  QVBoxLayout* panelLayout_ = nullptr;
};

void loginDialog(UserInfoViewModel& vm, bool showNeedLogin = false);
void emailCheckDialog(UserInfoViewModel& vm, const QString& email, bool autoSendCodeRequest = false);
// After 2 s, for a signed-in user whose address is not verified, unless
// "noRemind" was chosen for this user before. The home page calls it once
// per run, on its first build.
void showNeedBindEmailReminder(UserInfoViewModel& vm, KeyValueStore& store);
QString needBindEmailKey(qint64 userId);
