#pragma once
// The application scope: the one container of the global view models (the
// interface language, the translation callback, and later the user, printer
// models and template lists). Start-up makes it around the application view;
// each view model is made at its first use and lives for the run.
#include <QObject>
#include <QPointer>

class AppLang;
class KeyValueStore;
class TransformLang;

class AppScope : public QObject {
  Q_OBJECT
 public:
  // `keyValues` is the key-value box the view models read their saved
  // choices from; it may be null (nothing saved).
  explicit AppScope(KeyValueStore* keyValues, QObject* parent = nullptr);
  ~AppScope() override;

  // The scope of this run, or null while there is none.
  static AppScope* instance();

  KeyValueStore* keyValues() const { return keyValues_; }
  AppLang& appLang();
  TransformLang& transformLang();

 private:
  KeyValueStore* keyValues_;
  AppLang* appLang_ = nullptr;
  TransformLang* transformLang_ = nullptr;
};
