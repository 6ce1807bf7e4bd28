#pragma once
// The interface languages. `system` stands for the operating system's
// language; the others are the 29 languages in the order every list shows.
#include "app/l10n/locale_name.h"

#include <QList>
#include <QString>

enum class LangType {
  system,
  en,
  zh,
  zht,
  ja,
  fr,
  it,
  de,
  es,
  pl,
  ru,
  th,
  ko,
  pt,
  cs,
  ar,
  sk,
  el,
  sv,
  sl,
  vi,
  tr,
  hu,
  he,
  nl,
  my,
  da,
  nb,
  fi,
  hr
};

// Every member, `system` first, in declaration order.
const QList<LangType>& allLangTypes();
// The code stored in the key-value box; the same text as the member's name.
QString langTypeCode(LangType lang);
// The name the settings dialog shows; for `system` it is the message key
// "followerSystemLanguage".
QString langTypeDisplayName(LangType lang);
// The name the template-upload dialog shows (empty for `system`).
QString langTypeUploadName(LangType lang);
// The first member whose code equals `value` exactly; `en` when none does.
LangType langTypeFromValue(const QString& value);
// `system` gives "en", `zht` gives "zh" with the script "Hant", every other
// member the locale of its code.
LocaleId langTypeLocale(LangType lang);
// The 29 languages without `system`.
QList<LangType> getAllLang();
