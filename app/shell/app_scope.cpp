/*
 * Keeps the latest AppScope in one slot that instance() reads, and makes its view models on first
 * request. Each accessor stores what it makes, with the scope as parent, and returns that same
 * object afterwards.
 */
#include "app/shell/app_scope.h"

#include "app/l10n/app_lang.h"
#include "app/pages/home/home_menu_switch_provider.h"
#include "app/pages/home/package_data_provider.h"

namespace {
QPointer<AppScope>& appScopeSlot() {
  static QPointer<AppScope> scope;
  return scope;
}
}  // namespace

AppScope::AppScope(KeyValueStore* keyValues, LocaleSource windowLocale, QObject* parent)
    : QObject(parent), keyValues_(keyValues), windowLocale_(std::move(windowLocale)) {
  // An empty std::function would throw when windowLocale() calls it.
  if (!windowLocale_) windowLocale_ = [] { return QLocale::system(); };
  appScopeSlot() = this;
}

AppScope::~AppScope() {
  // When a newer scope has taken the slot, destroying the older one leaves it alone.
  if (appScopeSlot() == this) appScopeSlot().clear();
}

AppScope* AppScope::instance() { return appScopeSlot(); }

AppLang& AppScope::appLang() {
  if (!appLang_) appLang_ = new AppLang(keyValues_, windowLocale_, this);
  return *appLang_;
}

TransformLang& AppScope::transformLang() {
  if (!transformLang_) transformLang_ = new TransformLang(this);
  return *transformLang_;
}

PackageDataViewModel& AppScope::packageData() {
  if (!packageData_) packageData_ = new PackageDataViewModel({}, this);
  return *packageData_;
}

HomeMenuSwitchViewModel& AppScope::homeMenu() {
  if (!homeMenu_) homeMenu_ = new HomeMenuSwitchViewModel(this);
  return *homeMenu_;
}
