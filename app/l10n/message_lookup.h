#pragma once
// Run-time lookup of a message key in the current language. A text that is no
// key comes back unchanged, so views can pass either a key or a literal text.
#include <QString>

QString lookupMessageKey(const QString& key);
