#pragma once
// The compiled-in catalogs by name. Each catalog is built the first time it is
// asked for and kept, unchanged, for the rest of the run.
#include <QString>
#include <QStringList>

namespace l10n {

class MessageLookup;

// The 29 catalog names in registry order.
const QStringList& catalogNames();
// True when `name` is exactly one of the catalog names (the loader table).
bool hasCatalog(const QString& name);
// The catalog of exactly that name, built on first request; nullptr for any
// other name.
const MessageLookup* findExact(const QString& name);
// Whether the catalog has been built yet (it is never rebuilt or dropped).
bool isCatalogBuilt(const QString& name);
// Resource path of a catalog's data file.
QString catalogResourcePath(const QString& name);

}  // namespace l10n
