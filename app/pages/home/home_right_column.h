#pragma once
// The home page's right column: the user panel, which follows the
// signed-in user.
#include "app/pages/home/home_services.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class AppButton;
class CircularImageWidget;
class QVBoxLayout;
class UserInfoViewModel;

// Opens an address from the service: only http and https addresses reach
// the handler (the system's browser when none is given).
void homeOpenUrl(const HomeServices& services, const QString& address);

// The user panel: avatar, name button, settings and help buttons, and the
// designer mark over its top edge.
class HomeUserWidget : public QWidget {
  Q_OBJECT
 public:
  HomeUserWidget(UserInfoViewModel* user, const HomeServices& services, QWidget* parent = nullptr);
  CircularImageWidget* avatar() const { return avatar_; }
  AppButton* nameButton() const { return name_; }
  QWidget* settingsButton() const { return settings_; }
  QWidget* helpButton() const { return help_; }
  // Null when the user is no designer.
  QWidget* designerMark() const { return designer_; }
  bool signedIn() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void rebuild();
  void tapUser(bool reload);
  QCoro::Task<void> openHelpCenter();

  QPointer<UserInfoViewModel> user_;
  const HomeServices& services_;
  QVBoxLayout* column_ = nullptr;
  CircularImageWidget* avatar_ = nullptr;
  AppButton* name_ = nullptr;
  QWidget* settings_ = nullptr;
  QWidget* help_ = nullptr;
  QWidget* designer_ = nullptr;
};

// The help centre's address: the chosen model, the language's service
// code and the type 0.
QCoro::Task<QString> getHelpCenterURL(const HomeServices& services);

class HomeRightColumn : public QWidget {
  Q_OBJECT
 public:
  HomeRightColumn(UserInfoViewModel* user, const HomeServices& services, QWidget* parent = nullptr);
  HomeUserWidget* userPanel() const { return user_; }

 private:
  const HomeServices& services_;
  HomeUserWidget* user_ = nullptr;
};
