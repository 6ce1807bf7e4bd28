#pragma once
// The process-wide message lookup: the catalogs registered so far by locale
// name and the locale name whose catalog answers lookups.
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace l10n {
class MessageLookup;
}

class GlobalMessages {
 public:
  static GlobalMessages& instance();

  // The locale recorded at start-up, used until a default locale is set. An
  // empty name keeps the previous value.
  void setSystemLocale(const QString& name);
  void setDefaultLocale(const QString& name);
  // The default locale when one has been set, else the system locale.
  QString currentLocale() const;

  // Registers a locale name with the catalog found for it (through the usual
  // name forms). A name already registered is left as it is. False when no
  // catalog answers to the name.
  bool addLocale(const QString& name);
  bool isRegistered(const QString& name) const;
  QStringList registeredNames() const;

  // The catalog of the current locale among the registered names, or nullptr.
  const l10n::MessageLookup* currentCatalog() const;

  // The current catalog's message for `key` applied to `values`; `fallback`
  // when no catalog is current, the key is absent, or the message takes
  // another number of values than given.
  QString lookup(const QString& key, const QStringList& values, const QString& fallback) const;

 private:
  GlobalMessages() = default;
  const l10n::MessageLookup* catalogForLocked(const QString& name) const;

  mutable QMutex mutex_;
  QString systemLocale_ = QStringLiteral("en_US");
  QString defaultLocale_;
  QHash<QString, const l10n::MessageLookup*> registered_;
  // The current locale's catalog, resolved once per change of the inputs.
  mutable const l10n::MessageLookup* resolved_ = nullptr;
  mutable bool resolvedValid_ = false;
};

// Finds the catalog for a locale name: the first of the name's forms for which
// a catalog exists.
const l10n::MessageLookup* findGeneratedMessagesFor(const QString& name);

// Prepares the lookup for a locale name: picks the first name form that the
// loader table knows and registers it. False when none matches.
bool initializeMessages(const QString& localeName);
