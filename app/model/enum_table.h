#pragma once
// The table each stored-code enumeration is built on: one row per member with
// its code, its name in the "Enum.member" text and one more text (message key,
// pattern or display name), in declaration order.
#include <QString>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace enum_table {

template <class E>
struct Entry {
  E member;
  qint64 code;
  const char* name;
  const char* extra;
};

template <class E, std::size_t N>
const Entry<E>& byMember(const Entry<E> (&table)[N], E member) {
  for (const auto& entry : table)
    if (entry.member == member) return entry;
  return table[0];
}

template <class E, std::size_t N>
const Entry<E>* byCode(const Entry<E> (&table)[N], qint64 code) {
  for (const auto& entry : table)
    if (entry.code == code) return &entry;
  return nullptr;
}

template <class E, std::size_t N>
const Entry<E>* byExtra(const Entry<E> (&table)[N], const QString& text) {
  for (const auto& entry : table)
    if (QString::fromUtf8(entry.extra) == text) return &entry;
  return nullptr;
}

[[noreturn]] inline void invalid(const char* enumName, const QString& what) {
  throw std::invalid_argument(std::string("Invalid value for ") + enumName + ": " + what.toStdString());
}

// The member stored as code; a code no member has throws.
template <class E, std::size_t N>
E memberOf(const Entry<E> (&table)[N], qint64 code, const char* enumName) {
  const Entry<E>* entry = byCode(table, code);
  if (!entry) invalid(enumName, QString::number(code));
  return entry->member;
}

inline QString text(const char* enumName, const char* memberName) {
  return QLatin1String(enumName) + QLatin1Char('.') + QLatin1String(memberName);
}

}  // namespace enum_table
