#include "app/store/kesto_shell_boxes.h"

QString KestoKeyValueStore::getValue(const QString& key) const {
  const kesto::KestoValue v = manager_.getValue(key);
  return v.isString() ? v.text() : QString();
}
