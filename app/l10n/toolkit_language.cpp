#include "app/l10n/toolkit_language.h"

#include "app/core/llog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

QLocale toolkitLocale(const LocaleId& locale) {
  // QLocale reads "_" and "-" alike; a script alone (zh_Hant) picks the
  // country most written in it.
  return QLocale(locale.toString());
}

namespace {
// The translator currently installed; replaced on every switch so a language
// switched away from leaves none of its texts behind.
std::unique_ptr<QTranslator>& installedToolkitTranslator() {
  static std::unique_ptr<QTranslator> installed;
  return installed;
}
}  // namespace

bool applyToolkitLanguage(const LocaleId& locale) {
  const QLocale qlocale = toolkitLocale(locale);
  QLocale::setDefault(qlocale);
  std::unique_ptr<QTranslator>& installed = installedToolkitTranslator();
  if (installed) QCoreApplication::removeTranslator(installed.get());
  installed.reset();
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // English is the toolkit's own language: loading its (empty) file would
  // only cost time.
  if (qlocale.language() == QLocale::English) return false;
  // qtbase holds every widget text the program shows (dialogs, calendars,
  // standard buttons, the line edits' menus).
  auto translator = std::make_unique<QTranslator>();
  const bool found = translator->load(qlocale, QStringLiteral("qtbase"), QStringLiteral("_"), dir);
  if (found) {
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
  } else {
    llog().t(QStringLiteral("toolkit translation not found for ") + qlocale.name() + QStringLiteral(" in ") + dir);
  }
  return found;
}
