/*
 * A single constant table, with one row per enumerator, backs the conversions here. Going from a
 * language to its code or names indexes the table by the enumerator's value, which works only
 * while rows and enumeration share one order; a compile-time check enforces that. Going from a
 * code back to a language scans the rows. The locale conversion reuses the code, except for two
 * members whose codes are not locale names.
 */
#include "app/l10n/lang_type.h"

#include <array>

namespace {
struct LangTypeRow {
  LangType lang;
  const char* code;
  const char* displayName;  // UTF-8
  const char* uploadName;   // UTF-8
};

// clang-format off
constexpr std::array<LangTypeRow, 30> kLangTypeRows{{
    {LangType::system, "system", "followerSystemLanguage", ""},
    {LangType::en, "en", "English", "英语"},
    {LangType::zh, "zh", "简体中文", "简体中文"},
    {LangType::zht, "zht", "繁體中文", "繁體中文"},
    {LangType::ja, "ja", "日本語", "日语"},
    {LangType::fr, "fr", "Français", "法语"},
    {LangType::it, "it", "Italiano", "意大利"},
    {LangType::de, "de", "Deutsch", "德语"},
    {LangType::es, "es", "Español", "西班牙语"},
    {LangType::pl, "pl", "Polski", "波兰语"},
    {LangType::ru, "ru", "Русский", "俄语"},
    {LangType::th, "th", "แบบไทย", "泰语"},
    {LangType::ko, "ko", "한국인", "韩语"},
    {LangType::pt, "pt", "Português", "葡萄牙语"},
    {LangType::cs, "cs", "Čeština", "捷克语"},
    {LangType::ar, "ar", "عربي", "阿拉伯语"},
    {LangType::sk, "sk", "Slovenský jazyk", "斯洛伐克语"},
    {LangType::el, "el", "Ελληνικά", "希腊语"},
    {LangType::sv, "sv", "Svenska", "瑞典语"},
    {LangType::sl, "sl", "Slovenščina", "斯洛文尼亚语"},
    {LangType::vi, "vi", "Tiếng Việt", "越南语"},
    {LangType::tr, "tr", "Türkçe", "土耳其语"},
    {LangType::hu, "hu", "Magyar", "匈牙利语"},
    {LangType::he, "he", "עִבְרִית", "希伯来语"},
    {LangType::nl, "nl", "Nederlands", "荷兰语"},
    {LangType::my, "my", "မြန်မာဘာသာ", "缅甸语"},
    {LangType::da, "da", "Dansk", "丹麦语"},
    {LangType::nb, "nb", "Norsk Bokmål", "挪威语"},
    {LangType::fi, "fi", "Suomi", "芬兰语"},
    {LangType::hr, "hr", "Hrvatski", "克罗地亚语"},
}};
// clang-format on

constexpr bool langTypeRowsInOrder() {
  // A swapped row stops the build, and so does a missing one: the unfilled last row is zeroed, so
  // its language reads as `system` (0) instead of 29.
  for (size_t i = 0; i < kLangTypeRows.size(); ++i)
    if (kLangTypeRows[i].lang != static_cast<LangType>(i)) return false;
  return true;
}
static_assert(langTypeRowsInOrder(), "rows follow the enumeration");

// There is no bounds check, so `lang` must be a declared enumerator with a row of its own; `en`
// has the value 1 and reads row 1.
const LangTypeRow& langTypeRow(LangType lang) { return kLangTypeRows[static_cast<size_t>(lang)]; }
}  // namespace

const QList<LangType>& allLangTypes() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const QList<LangType> all = [] {
    QList<LangType> list;
    for (const LangTypeRow& row : kLangTypeRows) list.append(row.lang);
    return list;
  }();
  return all;
}

QString langTypeCode(LangType lang) { return QString::fromUtf8(langTypeRow(lang).code); }
QString langTypeDisplayName(LangType lang) { return QString::fromUtf8(langTypeRow(lang).displayName); }
QString langTypeUploadName(LangType lang) { return QString::fromUtf8(langTypeRow(lang).uploadName); }

// The comparison is case-sensitive and knows only table codes: "zht" gives `zht`, while "zh_Hant"
// and "EN" both end in the `en` default.
LangType langTypeFromValue(const QString& value) {
  for (const LangTypeRow& row : kLangTypeRows) {
    if (value == QString::fromUtf8(row.code)) return row.lang;
  }
  return LangType::en;
}

LocaleId langTypeLocale(LangType lang) {
  switch (lang) {
    case LangType::system: return LocaleId::language(QStringLiteral("en"));
    // "zht" is this table's own code, so language and script are given separately; the text form
    // becomes "zh_Hant".
    case LangType::zht: return {QStringLiteral("zh"), QStringLiteral("Hant"), std::nullopt};
    default: return LocaleId::language(langTypeCode(lang));
  }
}

// Dropping index 0 removes `system` only because the order check keeps it in the first row.
QList<LangType> getAllLang() { return allLangTypes().mid(1); }
