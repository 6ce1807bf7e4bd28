/*
 * Converts between toolkit locales, language/script/country triples and plain names, then derives
 * the alternative spellings under which a catalog may be found. The canonical and short forms
 * split a name at the same separator position, and the candidate list combines both with the alias
 * table. The results depend only on the arguments, so there is no order of calls to respect.
 */
#include "app/l10n/locale_name.h"

QString LocaleId::toString() const {
  QString s = languageCode;
  if (!scriptCode.isEmpty()) s += u'_' + scriptCode;
  if (countryCode && !countryCode->isEmpty()) s += u'_' + *countryCode;
  return s;
}

QString LocaleId::loaderName() const {
  // An empty but given country drops the script too: zh with Hant and "" yields "zh", whereas
  // toString() would yield "zh_Hant".
  if (countryCode && countryCode->isEmpty()) return languageCode;
  return toString();
}

LocaleId LocaleId::fromQLocale(const QLocale& locale) {
  // QLocale::name() is "language_Territory" and leaves out a script the
  // toolkit only infers; bcp47Name() shows an explicit script.
  LocaleId id;
  id.languageCode = toolkitLanguageCode(locale);
  const QStringList bcp = locale.bcp47Name().split(u'-');
  // Starts at 1 to pass over the language; a four-character part, such as "Hant" in "zh-Hant-TW",
  // is taken as the script.
  for (qsizetype i = 1; i < bcp.size(); ++i) {
    if (bcp[i].size() == 4) id.scriptCode = bcp[i];
  }
  const QStringList parts = locale.name().split(u'_');
  if (parts.size() > 1 && !parts[1].isEmpty()) id.countryCode = parts[1];
  return id;
}

namespace {
// Index of the separator at the third character, else at the fourth; -1 when
// neither is one.
qsizetype localeNameSeparator(const QString& name) {
  auto isSep = [](QChar c) { return c == u'-' || c == u'_'; };
  if (name.size() > 2 && isSep(name[2])) return 2;
  if (name.size() > 3 && isSep(name[3])) return 3;
  return -1;
}
}  // namespace

QString canonicalizedLocale(const QString& name) {
  if (name == QLatin1String("C")) return QStringLiteral("en_ISO");
  if (name.size() <= 4) return name;
  const qsizetype sep = localeNameSeparator(name);
  if (sep < 0) return name;
  QString rest = name.mid(sep + 1);
  // Only a short rest is treated as a country: "en-us" becomes "en_US", but "zh-Hant" becomes
  // "zh_Hant" with its case kept.
  if (rest.size() <= 3) rest = rest.toUpper();
  return name.left(sep) + u'_' + rest;
}

QString shortLocale(const QString& name) {
  if (name == QLatin1String("invalid")) return QStringLiteral("in");
  if (name.size() < 2) return name;
  const qsizetype sep = localeNameSeparator(name);
  if (sep >= 0) return name.left(sep).toLower();
  // A longer name without a separator is returned with its case unchanged; only two- and
  // three-character names reach the lower-casing below.
  if (name.size() > 3) return name;
  return name.toLower();
}

QString localeAlias(const QString& name) {
  static const QList<std::pair<QString, QString>> pairs{{QStringLiteral("iw"), QStringLiteral("he")},
                                                        {QStringLiteral("fil"), QStringLiteral("tl")},
                                                        {QStringLiteral("id"), QStringLiteral("in")},
                                                        {QStringLiteral("no"), QStringLiteral("nb")}};
  // Each pair works in both directions, and a name outside the pairs comes back unchanged, so
  // callers need no check.
  for (const auto& [a, b] : pairs) {
    if (name == a) return b;
    if (name == b) return a;
  }
  return name;
}

QStringList localeCandidates(const QString& name) {
  const QString canonical = canonicalizedLocale(name);
  const QString shortName = shortLocale(name);
  // Order is priority, and repeats are left in: "no" gives "no" three times, then "nb" three
  // times, then "fallback".
  return {name,
          canonical,
          shortName,
          localeAlias(name),
          localeAlias(shortName),
          localeAlias(canonical),
          QStringLiteral("fallback")};
}

QString toolkitLanguageCode(const QLocale& locale) {
  if (locale.language() == QLocale::C) return QStringLiteral("C");
  return QLocale::languageToCode(locale.language());
}
