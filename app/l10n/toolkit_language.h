#pragma once
// The toolkit's own texts and formats (file dialogs, calendars, time fields,
// standard buttons) follow the interface language: its translation files are
// loaded and its locale becomes the default of every window opened after.
#include "app/l10n/locale_name.h"

#include <QLocale>
#include <QString>

// The toolkit locale of an interface language ("zh" with "Hant" gives
// Traditional Chinese as written in Taiwan).
QLocale toolkitLocale(const LocaleId& locale);

// Replaces the toolkit translations installed by the previous call with the
// ones for `locale` and makes it the default locale. Languages the toolkit
// ships no translation for keep its English texts (true is returned only
// when a translation was found).
bool applyToolkitLanguage(const LocaleId& locale);
