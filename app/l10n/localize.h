#pragma once
// Typed message accessors: one per message key, each giving the current
// language's text or, when the current catalog lacks the key, the English
// catalog's text. Loading a locale switches the language for every lookup.
#include "app/l10n/locale_name.h"

#include <QList>
#include <QString>

class Localize {
 public:
  // The instance made by the latest load; usable before any load, when every
  // accessor gives English.
  static const Localize& current();
  // Registers the locale's catalog (when there is one) and makes the locale
  // current; completes within the call.
  static const Localize& load(const LocaleId& locale);

#define ZANTRO_L10N_KEY(k) QString k() const;
#include "app/l10n/localize_keys.inc"
#undef ZANTRO_L10N_KEY

  // first + " - " + last + "(" + total + ")" in every language.
  QString printHistoryPage(qint64 first, qint64 last, qint64 total) const;
  // The offered version, then the installed one.
  QString versionDeffrence(const QString& newVersion, const QString& currentVersion) const;

  // The English catalog's text of a key (the accessors' defaults); the key
  // itself when English has no such key.
  static QString englishText(const QString& key);
  // Keys that have an accessor, in catalog order.
  static QStringList accessorKeys();

 private:
  static QString simple(const QString& key);
};

// The localisation delegate of the top-level view: which locales it serves,
// and loading them.
class AppLocalizationDelegate {
 public:
  // "en", "ar", ..., "zh", then "zh" with the script "Hant".
  static const QList<LocaleId>& supportedLocales();
  // True when the locale's language code is one of the supported ones
  // (script and country ignored).
  static bool isSupported(const LocaleId& locale);
  static const Localize& load(const LocaleId& locale) { return Localize::load(locale); }
  static bool shouldReload() { return false; }
};
