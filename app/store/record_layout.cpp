/*
 * Converts stored values to the types of a record's fields, with one layoutFromValue overload per
 * target type. A value of the wrong kind goes to layoutFailKind, which names what was found and
 * what was expected, and on to layoutFail, which throws KestoTypeError with the record and field.
 * The target is assigned only after the checks pass, so a failed conversion leaves it as it was.
 * Integer fields also take doubles, cut toward zero.
 */
#include "app/store/record_layout.h"

#include <cmath>
#include <limits>

namespace kesto {

namespace {
namespace file_local {

// Wording for error messages, coarser than the kinds themselves: integers and doubles are both "a
// number", and the typed lists are all "a list".
const char* kindName(const KestoValue& v) {
  switch (v.kind()) {
    case KestoKind::Null: return "null";
    case KestoKind::Int:
    case KestoKind::Double: return "a number";
    case KestoKind::Bool: return "a boolean";
    case KestoKind::String: return "a text";
    case KestoKind::Bytes:
    case KestoKind::IntList:
    case KestoKind::DoubleList:
    case KestoKind::BoolList:
    case KestoKind::StringList:
    case KestoKind::List:
    case KestoKind::ObjectList: return "a list";
    case KestoKind::Map: return "a map";
    case KestoKind::IntSet:
    case KestoKind::DoubleSet:
    case KestoKind::StringSet:
    case KestoKind::Set: return "a set";
    case KestoKind::Object: return "a record";
  }
  return "a value";
}

// Cut toward zero; the 64-bit range's ends stop larger values.
qint64 truncated(double d, const LayoutPlace& at) {
  if (!std::isfinite(d)) layoutFail(at, QStringLiteral("holds %1, which is no integer").arg(d));
  // 2^63 is exact as a double, but the largest qint64, one less, is not, hence >= at the top and <
  // at the bottom. So 2.9 gives 2, -2.9 gives -2 and 1e19 gives 9223372036854775807. Without these
  // limits the cast below would be undefined for such large values.
  constexpr double kTop = 9223372036854775808.0;  // 2^63
  if (d >= kTop) return std::numeric_limits<qint64>::max();
  if (d < -kTop) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(std::trunc(d));
}

qint64 integer(const KestoValue& v, const LayoutPlace& at) {
  if (v.isInt()) return v.toInt();
  if (v.isDouble()) return truncated(v.toDouble(), at);
  layoutFailKind(at, "a number", v);
}

}  // namespace file_local
}  // namespace

// For a record R whose field 3 is named width, the message could read "R: field 3 (width) holds a
// text, expected a number".
void layoutFail(const LayoutPlace& at, const QString& problem) {
  throw KestoTypeError(QStringLiteral("%1: field %2 (%3) %4")
                           .arg(QLatin1String(at.record))
                           .arg(at.number)
                           .arg(QLatin1String(at.field), problem));
}

void layoutFailKind(const LayoutPlace& at, const char* expected, const KestoValue& found) {
  layoutFail(
      at,
      QStringLiteral("holds %1, expected %2").arg(QLatin1String(file_local::kindName(found)), QLatin1String(expected)));
}

void layoutFromValue(const KestoValue& v, qint64& out, const LayoutPlace& at) { out = file_local::integer(v, at); }

void layoutFromValue(const KestoValue& v, double& out, const LayoutPlace& at) {
  if (!v.isNumber()) layoutFailKind(at, "a number", v);
  out = v.toDouble();
}

void layoutFromValue(const KestoValue& v, bool& out, const LayoutPlace& at) {
  if (!v.isBool()) layoutFailKind(at, "a boolean", v);
  out = v.toBool();
}

void layoutFromValue(const KestoValue& v, QString& out, const LayoutPlace& at) {
  if (!v.isString()) layoutFailKind(at, "a text", v);
  out = v.text();
}

void layoutFromValue(const KestoValue& v, QStringList& out, const LayoutPlace& at) {
  // Two stored forms are accepted: a typed list of texts, copied as it is, and a general list
  // whose items are checked one by one.
  if (const QStringList* texts = v.getIf<QStringList>()) {
    out = *texts;
    return;
  }
  const KestoValueList* items = v.getIf<KestoValueList>();
  if (!items) layoutFailKind(at, "a list of texts", v);
  QStringList list;
  list.reserve(items->size());
  for (const KestoValue& item : *items) {
    // One wrong item rejects the whole list, and the message names the item's kind: for "a"
    // followed by 5 it says "holds a number, expected a text".
    if (!item.isString()) layoutFailKind(at, "a text", item);
    list.append(item.text());
  }
  out = std::move(list);
}

void layoutFromValue(const KestoValue& v, QList<qint64>& out, const LayoutPlace& at) {
  if (const QList<qint64>* ints = v.getIf<QList<qint64>>()) {
    out = *ints;
    return;
  }
  QList<qint64> list;
  if (const QList<double>* reals = v.getIf<QList<double>>()) {
    list.reserve(reals->size());
    // Each item is cut like a single value, so 1.0 and 2.7 become 1 and 2; a NaN or infinite item
    // fails the whole list.
    for (double d : *reals) list.append(file_local::truncated(d, at));
  } else if (const KestoValueList* items = v.getIf<KestoValueList>()) {
    list.reserve(items->size());
    for (const KestoValue& item : *items) list.append(file_local::integer(item, at));
  } else {
    layoutFailKind(at, "a list of integers", v);
  }
  out = std::move(list);
}

}  // namespace kesto
