#pragma once
// The narrow view of the key-value box that the shell needs: small text
// preferences read at start and written when the user changes them.
#include <QString>

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool hasValue(const QString& key) const = 0;
  // The stored text, or an empty text when the key is absent.
  virtual QString getValue(const QString& key) const = 0;
  // Starts the write; callers do not wait for it, and a failure is the
  // store's to log.
  virtual void addKeyValue(const QString& key, const QString& value) = 0;
};
