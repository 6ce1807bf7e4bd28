#pragma once
// The narrow view of the key-value box that the shell needs: small text and
// yes/no preferences read at start and written when the user changes them.
#include <QString>
#include <optional>

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool hasValue(const QString& key) const = 0;
  // The stored text, or an empty text when the key is absent.
  virtual QString getValue(const QString& key) const = 0;
  // Starts the write; callers do not wait for it, and a failure is the
  // store's to log.
  virtual void addKeyValue(const QString& key, const QString& value) = 0;

  // A yes/no value. Stores that keep only texts use "true" and "false";
  // those texts, written by earlier versions, read as the flag in every
  // store. nullopt: absent, or a value of another kind.
  virtual std::optional<bool> getFlag(const QString& key) const { return flagOfText(getValue(key)); }
  virtual void addFlag(const QString& key, bool value) {
    addKeyValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
  }

 protected:
  static std::optional<bool> flagOfText(const QString& text) {
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
  }
};
