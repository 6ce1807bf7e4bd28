#pragma once
// The table each stored-code enumeration is built on: one row per member with
// its code, its name in the "Enum.member" text and one more text (message key,
// pattern or display name), in declaration order.
//
// An enumeration is written once, as a member list:
//   #define PAPER_MEMBERS(M) M(gap, 1, "editor_gapPaper") M(fold, 5, "FoldingPaper")
//   ZANTRO_ENUM(Paper, PAPER_MEMBERS)        // in the header
//   ZANTRO_ENUM_DEFINE(Paper)                 // in one source file
// which gives `enum class Paper`, kPaperMembers in declaration order,
// kPaperTable, and value(Paper) and enumText(Paper) ("Paper.gap").
#include <QString>

#include <array>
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

#define ZENUM_DECLARE(member, code, extra) member,
#define ZENUM_ROW(member, code, extra) {member, code, #member, extra},

#define ZANTRO_ENUM(Enum, MEMBERS)                                             \
  enum class Enum { MEMBERS(ZENUM_DECLARE) };                                  \
  namespace enum_rows_##Enum {                                                 \
    using enum Enum;                                                           \
    inline constexpr ::enum_table::Entry<Enum> kRows[] = {MEMBERS(ZENUM_ROW)}; \
    inline constexpr auto kOrder = [] {                                        \
      std::array<Enum, std::size(kRows)> out{};                                \
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = kRows[i].member;   \
      return out;                                                              \
    }();                                                                       \
  }                                                                            \
  inline constexpr const auto& k##Enum##Table = enum_rows_##Enum::kRows;       \
  inline constexpr const auto& k##Enum##Members = enum_rows_##Enum::kOrder;    \
  qint64 value(Enum member);                                                   \
  QString enumText(Enum member);

#define ZANTRO_ENUM_DEFINE(Enum)                                                            \
  qint64 value(Enum member) { return ::enum_table::byMember(k##Enum##Table, member).code; } \
  QString enumText(Enum member) {                                                           \
    return ::enum_table::text(#Enum, ::enum_table::byMember(k##Enum##Table, member).name);  \
  }
