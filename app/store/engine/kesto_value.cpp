/*
 * Reads, compares, hashes and prints dynamically typed values, and implements the
 * insertion-ordered map. Scalars are handled here straight from the variant, while shared values
 * go through their holder or, for printing, are unpacked by kind and passed item by item through
 * the same toString(). Equality and hashing have to agree, because KestoMap and the ordered sets
 * find values by hash.
 */
#include "app/store/engine/kesto_value.h"

#include <cxxabi.h>

#include <cstdlib>

namespace kesto {

QString kestoDemangle(const std::type_info& info) {
  int status = 0;
  // Given no buffer, __cxa_demangle allocates the name with malloc, so it has to be released with
  // free, which accepts null too. If demangling fails, the raw name is returned.
  char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  QString result = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(info.name());
  std::free(name);
  return result;
}

KestoMap::KestoMap(std::initializer_list<QPair<KestoValue, KestoValue>> entries) {
  for (const auto& e : entries) insert(e.first, e.second);
}

void KestoMap::insert(const KestoValue& key, const KestoValue& value) {
  // Replacing keeps the key's place: inserting a, b and then a again leaves a first, with the new
  // value. Entries are never removed, so the positions held in index_ stay valid.
  auto it = index_.constFind(key);
  if (it != index_.constEnd()) {
    entries_[*it].second = value;
    return;
  }
  // The size is read before the append, so it is the position the new pair is about to take.
  index_.insert(key, entries_.size());
  entries_.append({key, value});
}

const KestoValue* KestoMap::value(const KestoValue& key) const {
  auto it = index_.constFind(key);
  // The pointer leads into entries_, which a later insert may reallocate, so it must not be kept
  // across one.
  return it == index_.constEnd() ? nullptr : &entries_[*it].second;
}

// Order counts: {a: 1, b: 2} and {b: 2, a: 1} are unequal. index_ follows from entries_ and needs
// no comparison.
bool KestoMap::operator==(const KestoMap& other) const { return entries_ == other.entries_; }

// Widening the items gives the list the IntList kind; held as QList<int> it would be an Object.
KestoValue::KestoValue(const QList<int>& list) : KestoValue(QList<qint64>(list.begin(), list.end())) {}

qint64 KestoValue::toInt() const {
  // Nothing is converted, so even the double 2.0 throws.
  if (const qint64* i = std::get_if<qint64>(&data_)) return *i;
  throwCastError(QStringLiteral("int"));
}

double KestoValue::toDouble() const {
  if (const double* d = std::get_if<double>(&data_)) return *d;
  // Integers beyond 2^53 in magnitude can lose their lowest digits here.
  if (const qint64* i = std::get_if<qint64>(&data_)) return double(*i);
  throwCastError(QStringLiteral("num"));
}

bool KestoValue::toBool() const {
  if (const bool* b = std::get_if<bool>(&data_)) return *b;
  throwCastError(QStringLiteral("bool"));
}

const QString& KestoValue::text() const {
  if (const QString* s = std::get_if<QString>(&data_)) return *s;
  throwCastError(QStringLiteral("String"));
}

std::type_index KestoValue::type() const {
  // The case numbers are positions in the variant data_, so reordering its alternatives breaks
  // this switch and the one in qHash.
  switch (data_.index()) {
    case 0: return typeid(std::nullptr_t);
    case 1: return typeid(qint64);
    case 2: return typeid(double);
    case 3: return typeid(bool);
    case 4: return typeid(QString);
    default: return std::get<5>(data_)->type();
  }
}

QString KestoValue::typeName() const {
  switch (kind_) {
    case KestoKind::Null: return QStringLiteral("Null");
    case KestoKind::Int: return QStringLiteral("int");
    case KestoKind::Double: return QStringLiteral("double");
    case KestoKind::Bool: return QStringLiteral("bool");
    case KestoKind::String: return QStringLiteral("String");
    case KestoKind::Bytes: return QStringLiteral("Uint8List");
    case KestoKind::IntList: return QStringLiteral("List<int>");
    case KestoKind::DoubleList: return QStringLiteral("List<double>");
    case KestoKind::BoolList: return QStringLiteral("List<bool>");
    case KestoKind::StringList: return QStringLiteral("List<String>");
    case KestoKind::List: return QStringLiteral("List<dynamic>");
    case KestoKind::Map: return QStringLiteral("Map<dynamic, dynamic>");
    case KestoKind::ObjectList: return QStringLiteral("KestoList");
    case KestoKind::IntSet: return QStringLiteral("Set<int>");
    case KestoKind::DoubleSet: return QStringLiteral("Set<double>");
    case KestoKind::StringSet: return QStringLiteral("Set<String>");
    case KestoKind::Set: return QStringLiteral("Set<dynamic>");
    case KestoKind::Object: return std::get<5>(data_)->typeName();
  }
  return {};
}

const KestoHolderBase* KestoValue::holder() const {
  const auto* h = std::get_if<std::shared_ptr<const KestoHolderBase>>(&data_);
  return h ? h->get() : nullptr;
}

bool KestoValue::isEnum() const {
  const KestoHolderBase* h = holder();
  return h && h->isEnum();
}

namespace {
template <class L>
QString kvJoin(const L& list) {
  QStringList parts;
  // Wrapping each item gives elements, nested ones included, the same text they have as values on
  // their own.
  for (const auto& item : list) parts << KestoValue(item).toString();
  return parts.join(QStringLiteral(", "));
}

QString kvDoubleText(double d) {
  // NaN has to be caught before the search below, since it equals nothing and no candidate would
  // match.
  if (std::isnan(d)) return QStringLiteral("NaN");
  if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  QString s = QString::number(d, 'g', 17);
  // Shortest text that reads back as the same double.
  for (int precision = 1; precision <= 17; ++precision) {
    // For 2.5 one digit does not read back as the same number but two do. Seventeen significant
    // digits are enough for any double.
    QString candidate = QString::number(d, 'g', precision);
    if (candidate.toDouble() == d) {
      s = candidate;
      break;
    }
  }
  // 5.0 comes out as "5", and the suffix tells it apart from the integer 5.
  if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
  return s;
}
}  // namespace

QString KestoValue::toString() const {
  switch (kind_) {
    case KestoKind::Null: return QStringLiteral("null");
    case KestoKind::Int: return QString::number(toInt());
    case KestoKind::Double: return kvDoubleText(std::get<double>(data_));
    case KestoKind::Bool: return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case KestoKind::String: return text();
    case KestoKind::Bytes: {
      const QByteArray& b = as<QByteArray>();
      QStringList parts;
      // Without the cast, a byte of 0xFF would print as -1 where char is signed, instead of 255.
      for (char c : b) parts << QString::number(quint8(c));
      return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    case KestoKind::IntList: return u'[' + kvJoin(as<QList<qint64>>()) + u']';
    case KestoKind::DoubleList: return u'[' + kvJoin(as<QList<double>>()) + u']';
    case KestoKind::BoolList: return u'[' + kvJoin(as<QList<bool>>()) + u']';
    case KestoKind::StringList: return u'[' + kvJoin(as<QStringList>()) + u']';
    case KestoKind::List: return u'[' + kvJoin(as<KestoValueList>()) + u']';
    case KestoKind::IntSet: return u'{' + kvJoin(as<KestoIntSet>().items()) + u'}';
    case KestoKind::DoubleSet: return u'{' + kvJoin(as<KestoDoubleSet>().items()) + u'}';
    case KestoKind::StringSet: return u'{' + kvJoin(as<KestoStringSet>().items()) + u'}';
    case KestoKind::Set: return u'{' + kvJoin(as<KestoValueSet>().items()) + u'}';
    case KestoKind::Map: {
      QStringList parts;
      for (const auto& [k, v] : as<KestoMap>().entries()) parts << k.toString() + QStringLiteral(": ") + v.toString();
      return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    // An object list prints its box name and keys without resolving, so this works with no box
    // open.
    case KestoKind::ObjectList:
    case KestoKind::Object: return holder()->toString();
  }
  return {};
}

bool KestoValue::operator==(const KestoValue& other) const {
  // The integer 1 and the double 1.0 differ in kind, so they are unequal and make two separate map
  // keys.
  if (kind_ != other.kind_) return false;
  const KestoHolderBase* a = holder();
  const KestoHolderBase* b = other.holder();
  // One shared holder settles the matter without looking at the contents. It is also the only way
  // two objects of a type without operator== are equal.
  if (a || b) return a && b && (a == b || a->equals(*b));
  return data_ == other.data_;
}

size_t qHash(const KestoValue& value, size_t seed) {
  switch (value.data_.index()) {
    case 0: return seed;
    case 1: return ::qHash(std::get<1>(value.data_), seed);
    case 2: return ::qHash(std::get<2>(value.data_), seed);
    case 3: return ::qHash(std::get<3>(value.data_), seed);
    case 4: return ::qHash(std::get<4>(value.data_), seed);
    // A holder's hash takes no seed, so the seed is mixed in here.
    default: return std::get<5>(value.data_)->hash() ^ seed;
  }
}

void KestoValue::throwCastError(const QString& wanted) const {
  throw KestoTypeError(QStringLiteral("Expected a value of type '%1', got one of type '%2'.").arg(wanted, typeName()));
}

int defaultKeyComparator(const KestoKey& a, const KestoKey& b) {
  // Keys 2, 10, "10" and "2" sort in just that order: integers by value, then texts, where "10"
  // precedes "2" by its first character. Integers are compared rather than subtracted, since a
  // difference could overflow.
  if (a.isInt()) {
    if (b.isInt()) return a.toInt() < b.toInt() ? -1 : (a.toInt() > b.toInt() ? 1 : 0);
    return -1;
  }
  if (!b.isString()) return 1;
  int c = QStringView(a.text()).compare(QStringView(b.text()), Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace kesto
