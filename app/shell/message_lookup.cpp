#include "app/shell/message_lookup.h"

// The catalogs plug in here once the localisation loader is in place; until
// then every key shows as itself.
QString lookupMessageKey(const QString& key) { return key; }
