#include "app/l10n/message_lookup.h"

#include "app/l10n/global_messages.h"

// A run-time lookup passes no values and falls back to the text itself, so a
// text that is no key (a file name, a language's own name) shows unchanged.
QString lookupMessageKey(const QString& key) { return GlobalMessages::instance().lookup(key, {}, key); }
