#pragma once
// Locales as the localisation loader sees them, and the name forms it tries
// when it matches a locale name against the catalogs.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// A locale as language, optional script and optional country. The language
// code is taken as given: "zh-Hant" may stand there as one code.
struct LocaleId {
  QString languageCode;
  QString scriptCode;                  // empty: none
  std::optional<QString> countryCode;  // nullopt: none; "" counts as given but empty

  // The language, then "_" and the script, then "_" and the country, each
  // only when present.
  QString toString() const;
  // The name the loader starts from: the language code alone when a country
  // code is given empty, else the text form.
  QString loaderName() const;
  bool operator==(const LocaleId&) const = default;

  static LocaleId language(const QString& code) { return {code, {}, std::nullopt}; }
  // Language and country of a toolkit locale (its script only when the
  // locale's name carries one).
  static LocaleId fromQLocale(const QLocale& locale);
};

// "C" becomes "en_ISO"; names of at most 4 characters stay; otherwise a "-"
// or "_" at the third (else fourth) character splits language and the rest,
// which is upper-cased when it has at most 3 characters.
QString canonicalizedLocale(const QString& name);
// The language part of a name, lower-cased ("invalid" gives "in").
QString shortLocale(const QString& name);
// The old and new codes that stand for each other (iw/he, fil/tl, id/in, no/nb).
QString localeAlias(const QString& name);
// The names tried in order when a locale name is matched: the name, its
// canonical form, its short form, the aliases of name, short and canonical
// forms, and "fallback".
QStringList localeCandidates(const QString& name);

// The language code of a toolkit locale as the toolkit normalises it
// (deprecated codes replaced by their current ones).
QString toolkitLanguageCode(const QLocale& locale);
