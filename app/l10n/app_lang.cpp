/*
 * Picks the interface language at construction and carries a later switch through to what depends
 * on it. build() prefers the saved code and falls back to the window's locale; changeLang()
 * resolves the request, loads the catalog, saves the code and then signals. Construction emits
 * nothing, so the first header value goes out when initLang() is called.
 */
#include "app/l10n/app_lang.h"

#include "app/core/key_value_store.h"
#include "app/core/llog.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_lookup.h"

AppLang::AppLang(KeyValueStore* box, LocaleSource windowLocale, QObject* parent)
    : QObject(parent), box_(box), windowLocale_(std::move(windowLocale)) {
  // Has to be filled in before build(), which may call it: calling an empty std::function throws.
  if (!windowLocale_) windowLocale_ = [] { return QLocale::system(); };
  state_ = build();
}

QString AppLang::windowLanguageCode() const { return toolkitLanguageCode(windowLocale_()); }

LangType AppLang::build() {
  const QString key = QLatin1String(kSelectLangKey);
  if (box_ && box_->hasValue(key)) {
    // Only a concrete language is ever saved; a hand-edited "system" still
    // has to resolve to one.
    const LangType saved = langTypeFromValue(box_->getValue(key));
    if (saved != LangType::system) return saved;
  }
  const QString code = windowLanguageCode();
  llog().t(QStringLiteral(" 初始化  系统语言 systemLanguage :  ") + code);
  return langTypeFromValue(code);
}

void AppLang::changeLang(LangType lang) {
  LangType next = lang;
  if (lang == LangType::system) {
    const QString code = windowLanguageCode();
    next = langTypeFromValue(code);
    llog().t(QStringLiteral(" 使用系统语言 systemLanguage :  ") + code);
  }
  const LocaleId locale = langTypeLocale(next);
  // Set before the signals below, because initLang() derives the header value from state_.
  state_ = next;
  Localize::load(locale);
  llog().t(QStringLiteral("切换语言 当前 :  ") + GlobalMessages::instance().currentLocale() +
           QStringLiteral(" selectLocale:") + locale.toString());
  // The resolved language is stored, not the request, so a choice of `system` stays fixed on later
  // starts.
  if (box_) box_->addKeyValue(QLatin1String(kSelectLangKey), langTypeCode(next));
  initLang();
  Q_EMIT changed(state_);
}

void AppLang::initLang() { Q_EMIT languageHeader(currentLangCode()); }

QString AppLang::currentLangCode() const {
  if (state_ == LangType::zh) return QStringLiteral("zh-Hans");
  if (state_ == LangType::zht) return QStringLiteral("zh-Hant");
  return langTypeCode(state_);
}

bool AppLang::isZRH() const {
  return state_ == LangType::zh || state_ == LangType::zht || state_ == LangType::ja || state_ == LangType::ko;
}

void TransformLang::useCurrentCatalog() {
  // Looks the key up at each call, so the word follows a language switch.
  callback_ = [](const QString& key) { return lookupMessageKey(key); };
}

QString TransformLang::getWord() const { return callback_ ? callback_(QStringLiteral("column")) : QString(); }
