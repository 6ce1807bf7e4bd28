/*
 * Gives each message key a typed accessor and switches the language those accessors read. Loading
 * a locale registers its catalog in GlobalMessages and then makes its name the default there; an
 * accessor asks for the current catalog on every call, so nothing is cached per language here.
 * Texts the current catalog cannot supply come from the English catalog, and failing that from the
 * key itself. The delegate derives its supported locales from the catalog names.
 */
#include "app/l10n/localize.h"

#include "app/l10n/catalog_registry.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/message_catalog.h"

// One object without data serves every load, so a reference taken before a language switch gives
// the new language's texts afterwards.
const Localize& Localize::current() {
  static const Localize instance;
  return instance;
}

const Localize& Localize::load(const LocaleId& locale) {
  const QString canonical = canonicalizedLocale(locale.loaderName());
  // Registering comes before the switch so that the new default does not become current ahead of
  // its catalog. The result is ignored: without a match the locale still becomes the default, and
  // accessors use English when no catalog is current.
  initializeMessages(canonical);
  GlobalMessages::instance().setDefaultLocale(canonical);
  return current();
}

namespace {
// Built on the first accessor that needs an English default.
const l10n::MessageLookup* localizeEnglishCatalog() {
  static const l10n::MessageLookup* en = l10n::findExact(QStringLiteral("en"));
  return en;
}
}  // namespace

QString Localize::englishText(const QString& key) {
  const l10n::MessageLookup* en = localizeEnglishCatalog();
  const l10n::Message* message = en ? en->find(key) : nullptr;
  // A formatter cannot be filled without values, so it is treated like a missing message and the
  // key is returned.
  return message && !message->isFormatter() ? message->apply() : key;
}

QString Localize::simple(const QString& key) {
  const l10n::MessageLookup* catalog = GlobalMessages::instance().currentCatalog();
  const l10n::Message* message = catalog ? catalog->find(key) : nullptr;
  // Tests the arity rather than isFormatter(), so a formatter whose template has no placeholders
  // is still usable here.
  if (message && message->arity() == 0) return message->apply();
  return englishText(key);
}

// The key list is expanded once for these definitions and again in accessorKeys(), each time under
// a different macro; hence the #undef after each include. A key's spelling is also its method
// name.
#define ZANTRO_L10N_KEY(k) \
  QString Localize::k() const { return simple(QStringLiteral(#k)); }
#include "app/l10n/localize_keys.inc"
#undef ZANTRO_L10N_KEY

QStringList Localize::accessorKeys() {
  return {
#define ZANTRO_L10N_KEY(k) QStringLiteral(#k),
#include "app/l10n/localize_keys.inc"
#undef ZANTRO_L10N_KEY
  };
}

QString Localize::printHistoryPage(qint64 first, qint64 last, qint64 total) const {
  const QStringList values{QString::number(first), QString::number(last), QString::number(total)};
  // The shared formatter doubles as the fallback, so 1, 20 and 57 give "1 - 20(57)" even with no
  // current catalog.
  return GlobalMessages::instance().lookup(QLatin1String(l10n::kPrintHistoryPageKey), values,
                                           l10n::MessageLookup::m5().apply(values));
}

QString Localize::versionDeffrence(const QString& newVersion, const QString& currentVersion) const {
  // The order is fixed by the templates: {1} is the offered version, {2} the installed one.
  const QStringList values{newVersion, currentVersion};
  const l10n::MessageLookup* en = localizeEnglishCatalog();
  const l10n::Message* english = en ? en->find(QLatin1String(l10n::kVersionDifferenceKey)) : nullptr;
  const QString fallback = english ? english->apply(values)
                                   : newVersion + QStringLiteral(" is Now Available. Your Current Version is ") +
                                         currentVersion + QStringLiteral(". Do You Want to Download It Now?");
  return GlobalMessages::instance().lookup(QLatin1String(l10n::kVersionDifferenceKey), values, fallback);
}

const QList<LocaleId>& AppLocalizationDelegate::supportedLocales() {
  static const QList<LocaleId> locales = [] {
    QList<LocaleId> list;
    list.append(LocaleId::language(QStringLiteral("en")));
    for (const QString& name : l10n::catalogNames()) {
      // English was already put first, so it is skipped here to avoid listing it twice.
      if (name == QLatin1String("en")) continue;
      if (name == QLatin1String("zh_Hant"))
        list.append({QStringLiteral("zh"), QStringLiteral("Hant"), std::nullopt});
      else
        list.append(LocaleId::language(name));
    }
    return list;
  }();
  return locales;
}

bool AppLocalizationDelegate::isSupported(const LocaleId& locale) {
  const QString code = toolkitLanguageCode(QLocale(locale.languageCode));
  for (const LocaleId& supported : supportedLocales()) {
    // The normalised code lets a deprecated spelling such as "iw" match "he"; the raw code still
    // matches when the toolkit does not know the language.
    if (supported.languageCode == code || supported.languageCode == locale.languageCode) return true;
  }
  return false;
}
