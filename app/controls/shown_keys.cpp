/*
 * Finds message keys that reach the screen in place of their translated text. shownMessageKeys
 * walks a widget tree, takes the text of each widget it knows how to read and tests it with
 * isShownMessageKey. When an environment variable asks for it, a timer repeats this over the
 * visible windows and prints each new finding to stderr.
 */
#include "app/controls/shown_keys.h"

#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/l10n/catalog_registry.h"
#include "app/l10n/lang_type.h"
#include "app/l10n/message_catalog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// Built once, on first use, from the English catalogue; without that catalogue the set is empty
// and nothing is ever reported. Keys with a space are left out because they cannot be told from
// ordinary text.
const QSet<QString>& keyShapedKeys() {
  static const QSet<QString> keys = [] {
    QSet<QString> out;
    const l10n::MessageLookup* en = l10n::findExact(QStringLiteral("en"));
    for (const QString& k : en ? en->keys() : QStringList())
      if (!k.contains(QLatin1Char(' '))) out.insert(k);
    return out;
  }();
  return keys;
}

const QSet<QString>& languageNames() {
  static const QSet<QString> names = [] {
    QSet<QString> out;
    for (LangType lang : getAllLang()) out.insert(langTypeDisplayName(lang));
    return out;
  }();
  return names;
}

// The text a widget shows, for the kinds that show one.
QString shownTextOf(const QWidget* w) {
  // The first kind that matches decides. Rich text counts as no text, and an empty input counts by
  // its placeholder, since that is what the user sees.
  if (const auto* t = qobject_cast<const TextLocalize*>(w)) return t->shownLines().join(QLatin1Char('\n'));
  if (const auto* b = qobject_cast<const TopMenuToolBtn*>(w)) return b->shownCaption();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return Qt::mightBeRichText(l->text()) ? QString() : l->text();
  if (const auto* a = qobject_cast<const QAbstractButton*>(w)) return a->text();
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().isEmpty() ? e->placeholderText() : e->text();
  return {};
}

QString whereIs(const QWidget* w) {
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

}  // namespace

bool isShownMessageKey(const QString& text) {
  const QString t = text.trimmed();
  // The text must be a known key, not a language's display name, and have a translation that
  // differs from it. Where the message reads the same as its key, showing it is correct and cannot
  // be told apart.
  return !t.isEmpty() && keyShapedKeys().contains(t) && !languageNames().contains(t) && controlsMessage(t) != t;
}

QStringList shownMessageKeys(const QWidget* root) {
  QStringList out;
  QList<const QWidget*> widgets{root};
  for (const QWidget* w : root->findChildren<QWidget*>()) widgets << w;
  for (const QWidget* w : widgets) {
    // Asks whether the widget would show if root did, so a tree whose root is still hidden can be
    // checked too. The root itself is read in either case.
    if (w != root && !w->isVisibleTo(root)) continue;
    const QString text = shownTextOf(w);
    if (isShownMessageKey(text)) out << QStringLiteral("%1 in %2").arg(text.trimmed(), whereIs(w));
  }
  return out;
}

void startShownKeyReportWhenAsked() {
  // Being set is enough; the value is not read.
  if (!qEnvironmentVariableIsSet(kShownKeyReportEnv)) return;
  // Said once, so that a reader of the console knows the watch is on.
  std::fprintf(stderr, "shown message keys: watched\n");
  // The application owns the timer, so this must be called once qApp exists.
  auto* timer = new QTimer(qApp);
  timer->setInterval(500);
  QObject::connect(timer, &QTimer::timeout, qApp, [] {
    // Kept across ticks so that a finding is not printed twice a second. An entry holds the key,
    // class and object name, so two widgets alike in all three are reported once.
    static QSet<QString> reported;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      for (const QString& found : shownMessageKeys(window)) {
        if (reported.contains(found)) continue;
        reported.insert(found);
        std::fprintf(stderr, "shown message key: %s\n", found.toUtf8().constData());
        std::fflush(stderr);
      }
    }
  });
  timer->start();
}
