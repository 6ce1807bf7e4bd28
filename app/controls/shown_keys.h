#pragma once
// Message keys shown as they stand: a text on screen that is a key of the
// English catalog, key-shaped (no space in it), where the current language
// has a text of its own for it. Such a text reached the screen without its
// lookup. The languages' own names, which the language list shows as they
// are, do not count (some are keys too: "English").
#include <QString>
#include <QStringList>

class QWidget;

bool isShownMessageKey(const QString& text);

// One line per visible text control, label, button or field of `root`
// (itself included) that shows a key: where it is and the key.
QStringList shownMessageKeys(const QWidget* root);

// With ZANTRO_SHOWN_KEY_REPORT set in the environment, the program looks
// over its visible windows twice a second and writes each key it finds
// shown to its console once: "shown message key: <key> in <where>" (after
// "shown message keys: watched" when it starts).
inline constexpr const char* kShownKeyReportEnv = "ZANTRO_SHOWN_KEY_REPORT";
void startShownKeyReportWhenAsked();
