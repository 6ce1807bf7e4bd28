#pragma once
// The interface language for the whole run: chosen at start from the saved
// choice or the system language, switched on the user's request, saved in the
// key-value box and sent to the cloud service as the "language" header.
#include "app/l10n/lang_type.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>

class KeyValueStore;

class AppLang : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kSelectLangKey = "key_select_lang";
  // The window's current locale; the system locale unless a test says
  // otherwise.
  using LocaleSource = std::function<QLocale()>;

  explicit AppLang(KeyValueStore* box, LocaleSource windowLocale = {}, QObject* parent = nullptr);

  // Never `system` once built.
  LangType state() const { return state_; }

  // Switches to `lang` (for `system`: the language the system speaks), loads
  // its catalog, saves its code and updates the header value.
  void changeLang(LangType lang);
  // Publishes the header value for the current language.
  void initLang();
  // "zh-Hans" for zh, "zh-Hant" for zht, else the language's code: what the
  // cloud service is told.
  QString currentLangCode() const;
  QString currentLangString() const { return langTypeDisplayName(state_); }
  // Chinese, Japanese and Korean take the narrower template area.
  bool isZRH() const;

 signals:
  void changed(LangType lang);
  // The value the HTTP client puts in its "language" header.
  void languageHeader(const QString& value);

 private:
  LangType build();
  QString windowLanguageCode() const;

  KeyValueStore* box_;
  LocaleSource windowLocale_;
  LangType state_ = LangType::en;
};

// Gives code without a view a translated word: the spreadsheet binding names
// header-less columns with it.
class TransformLang : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<QString(const QString&)>;
  using QObject::QObject;

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // The lookup the home page installs: the key in the current catalog, the
  // key itself when absent.
  void useCurrentCatalog();
  // The callback's word for "column", or empty when no callback is set.
  QString getWord() const;

 private:
  Callback callback_;
};
