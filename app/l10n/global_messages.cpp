/*
 * Holds the registered catalogs and answers lookups from the one that fits the current locale.
 * initializeMessages() only registers a catalog; choosing the locale is a separate step, and
 * lookup() returns the fallback until the two meet. The mutex guards the names, the map and the
 * cached resolution.
 */
#include "app/l10n/global_messages.h"

#include "app/l10n/catalog_registry.h"
#include "app/l10n/locale_name.h"
#include "app/l10n/message_catalog.h"

#include <QMutexLocker>

GlobalMessages& GlobalMessages::instance() {
  static GlobalMessages lookup;
  return lookup;
}

void GlobalMessages::setSystemLocale(const QString& name) {
  if (name.isEmpty()) return;
  QMutexLocker lock(&mutex_);
  systemLocale_ = canonicalizedLocale(name);
  resolvedValid_ = false;
}

// An empty name hands the choice back to the system locale. The name is stored as given, not
// canonicalized.
void GlobalMessages::setDefaultLocale(const QString& name) {
  QMutexLocker lock(&mutex_);
  defaultLocale_ = name;
  resolvedValid_ = false;
}

QString GlobalMessages::currentLocale() const {
  QMutexLocker lock(&mutex_);
  return defaultLocale_.isEmpty() ? systemLocale_ : defaultLocale_;
}

bool GlobalMessages::addLocale(const QString& name) {
  {
    QMutexLocker lock(&mutex_);
    if (registered_.contains(name)) return true;
  }
  // Built outside the lock: building a catalog reads its resource.
  const l10n::MessageLookup* catalog = findGeneratedMessagesFor(name);
  if (!catalog) return false;
  // Another thread may have added the same name meanwhile; the registry gives both the same
  // catalog, so inserting again does no harm.
  QMutexLocker lock(&mutex_);
  registered_.insert(name, catalog);
  resolvedValid_ = false;
  return true;
}

bool GlobalMessages::isRegistered(const QString& name) const {
  QMutexLocker lock(&mutex_);
  return registered_.contains(name);
}

QStringList GlobalMessages::registeredNames() const {
  QMutexLocker lock(&mutex_);
  return registered_.keys();
}

// Takes no lock itself: the caller must already hold mutex_.
const l10n::MessageLookup* GlobalMessages::catalogForLocked(const QString& name) const {
  for (const QString& candidate : localeCandidates(name)) {
    auto it = registered_.constFind(candidate);
    if (it != registered_.constEnd()) return it.value();
  }
  return nullptr;
}

const l10n::MessageLookup* GlobalMessages::currentCatalog() const {
  QMutexLocker lock(&mutex_);
  // A null result is cached too, until a new locale or catalog clears the flag.
  if (!resolvedValid_) {
    resolved_ = catalogForLocked(defaultLocale_.isEmpty() ? systemLocale_ : defaultLocale_);
    resolvedValid_ = true;
  }
  return resolved_;
}

QString GlobalMessages::lookup(const QString& key, const QStringList& values, const QString& fallback) const {
  // Used after the lock is released, which works because the registry never drops a catalog.
  const l10n::MessageLookup* catalog = currentCatalog();
  if (!catalog) return fallback;
  const l10n::Message* message = catalog->find(key);
  // A message taking one value but given two yields the fallback, not a half-filled text.
  if (!message || message->arity() != values.size()) return fallback;
  return message->apply(values);
}

const l10n::MessageLookup* findGeneratedMessagesFor(const QString& name) {
  for (const QString& candidate : localeCandidates(name)) {
    if (const l10n::MessageLookup* catalog = l10n::findExact(candidate)) return catalog;
  }
  return nullptr;
}

// Registers under the first candidate that names a catalog, which may differ from the requested
// name.
bool initializeMessages(const QString& localeName) {
  QString chosen;
  for (const QString& candidate : localeCandidates(localeName)) {
    if (l10n::hasCatalog(candidate)) {
      chosen = candidate;
      break;
    }
  }
  if (chosen.isEmpty()) return false;
  // Every loader completes at once: the catalogs are compiled in.
  return GlobalMessages::instance().addLocale(chosen);
}
