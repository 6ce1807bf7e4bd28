#pragma once
// The account's settings dialog and the dialog of other sign-in methods
// (binding and unbinding providers).
#include <QWidget>

class UserInfoViewModel;

inline constexpr const char* kBindDialogTag = "otherLoginMethods";
inline constexpr const char* kUserSettingDialogTag = "user_accontSetting";

void showBindDialog(UserInfoViewModel& vm);
void userSettingDialog(UserInfoViewModel& vm);

// The settings page alone (the dialog's body).
QWidget* userSettingPage(UserInfoViewModel& vm);
// The deactivation countdown's label: "OK(10s)" ... "OK(1s)", then "OK".
QString deactivateOkLabel(int secondsLeft);
