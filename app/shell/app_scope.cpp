#include "app/shell/app_scope.h"

#include "app/shell/lang/app_lang.h"

namespace {
QPointer<AppScope>& appScopeSlot() {
  static QPointer<AppScope> scope;
  return scope;
}
}  // namespace

AppScope::AppScope(KeyValueStore* keyValues, QObject* parent) : QObject(parent), keyValues_(keyValues) {
  appScopeSlot() = this;
}

AppScope::~AppScope() {
  if (appScopeSlot() == this) appScopeSlot().clear();
}

AppScope* AppScope::instance() { return appScopeSlot(); }

AppLang& AppScope::appLang() {
  if (!appLang_) appLang_ = new AppLang(keyValues_, {}, this);
  return *appLang_;
}

TransformLang& AppScope::transformLang() {
  if (!transformLang_) transformLang_ = new TransformLang(this);
  return *transformLang_;
}
