#pragma once
// The application scope: the one container of the global view models (the
// interface language, the translation callback, and later the user, printer
// models and template lists). Start-up makes it around the application view;
// each view model is made at its first use and lives for the run.
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <functional>

class AppLang;
class HomeMenuSwitchViewModel;
class KeyValueStore;
class PackageDataViewModel;
class TransformLang;
class UserInfoViewModel;

class AppScope : public QObject {
  Q_OBJECT
 public:
  using LocaleSource = std::function<QLocale()>;

  // `keyValues` is the key-value box the view models read their saved
  // choices from; it may be null (nothing saved). `windowLocale` gives the
  // window's locale: the system's when not given.
  explicit AppScope(KeyValueStore* keyValues, LocaleSource windowLocale = {}, QObject* parent = nullptr);
  ~AppScope() override;

  // The scope of this run, or null while there is none.
  static AppScope* instance();

  KeyValueStore* keyValues() const { return keyValues_; }
  QLocale windowLocale() const { return windowLocale_(); }
  AppLang& appLang();
  TransformLang& transformLang();
  // The running program's package information, read once.
  PackageDataViewModel& packageData();
  // The home page's centre choice.
  HomeMenuSwitchViewModel& homeMenu();

  // The signed-in user, made by start-up (it needs the box store and the
  // cloud client) so that a sign-out code on any request is acted on.
  void setUserInfo(UserInfoViewModel* userInfo) { userInfo_ = userInfo; }
  UserInfoViewModel* userInfo() const { return userInfo_; }

 private:
  KeyValueStore* keyValues_;
  LocaleSource windowLocale_;
  AppLang* appLang_ = nullptr;
  TransformLang* transformLang_ = nullptr;
  PackageDataViewModel* packageData_ = nullptr;
  HomeMenuSwitchViewModel* homeMenu_ = nullptr;
  UserInfoViewModel* userInfo_ = nullptr;
};
