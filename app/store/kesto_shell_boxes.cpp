/*
 * Reads preferences through the manager and converts them by their stored kind, so a value of an
 * unsuitable kind comes back empty instead of raising an error.
 */
#include "app/store/kesto_shell_boxes.h"

std::optional<bool> KestoKeyValueStore::getFlag(const QString& key) const {
  const kesto::KestoValue v = manager_.getValue(key);
  if (v.isBool()) return v.toBool();
  return v.isString() ? flagOfText(v.text()) : std::nullopt;
}

QString KestoKeyValueStore::getValue(const QString& key) const {
  const kesto::KestoValue v = manager_.getValue(key);
  return v.isString() ? v.text() : QString();
}
