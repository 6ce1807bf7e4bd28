#include "app/l10n/message_lookup.h"

#include "app/l10n/catalog_registry.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/message_catalog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QtGlobal>

namespace {
// Keys are identifiers written in camel case or with underscores
// ("editor_SerialPrefix", "inputShareCode"); plain words, names, numbers and
// texts with spaces are passed on as they are and are no keys.
bool messageLookupLooksLikeKey(const QString& text) {
  static const QRegularExpression keyish(
      QStringLiteral("^(?:[a-z][a-z0-9]*[A-Z_][A-Za-z0-9_]*|[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]*)$"));
  // Symbology names ("PDF_417", "DATA_Matriz") lead with a capitals-only
  // word; no catalog key does.
  static const QRegularExpression symbolName(QStringLiteral("^[A-Z0-9]+_"));
  return text.size() <= 80 && keyish.match(text).hasMatch() && !symbolName.match(text).hasMatch();
}

// A key the English catalog lacks shows raw on screen: say so once per key.
void messageLookupReportMissing(const QString& key) {
  if (!messageLookupLooksLikeKey(key)) return;
  const l10n::MessageLookup* english = l10n::findExact(QStringLiteral("en"));
  if (!english || english->find(key)) return;
  static QMutex mutex;
  static QSet<QString> reported;
  {
    QMutexLocker lock(&mutex);
    if (reported.contains(key)) return;
    reported.insert(key);
  }
  qWarning("missing message key: %s", qPrintable(key));
}
}  // namespace

// A run-time lookup passes no values and falls back to the text itself, so a
// text that is no key (a file name, a language's own name) shows unchanged.
QString lookupMessageKey(const QString& key) {
  const QString text = GlobalMessages::instance().lookup(key, {}, key);
  if (text == key) messageLookupReportMissing(key);
  return text;
}
