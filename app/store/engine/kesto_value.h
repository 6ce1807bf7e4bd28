/*
 * Defines a variant type for values, the containers it can hold, and the key type for boxes. A
 * scalar sits directly in the variant; other types are wrapped in a KestoHolder, reached through
 * KestoHolderBase, and labelled with a KestoKind at compile time. Reading goes the other way: as()
 * and getIf() take a scalar from the variant or ask the holder for the wanted type, which it also
 * matches against the bases listed in KestoBases.
 */
#pragma once
// The values a box can hold: null, integers, reals, booleans, texts, byte
// lists, typed and general lists, maps, sets, object lists and records of
// registered adapters. Values are immutable and cheap to copy; everything
// beyond the scalars is shared behind one pointer.
#include "app/store/engine/kesto_error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <variant>

namespace kesto {

class KestoValue;
// Only the name is needed here, for the comparison in kestoKindOf; the header that defines it
// includes this one.
class KestoListImpl;

QString kestoDemangle(const std::type_info& info);

// The name a value type goes by in messages; specialised for the types the
// store names itself.
template <class T>
struct KestoTypeName {
  // Fallback for types without a specialisation: the demangled C++ name.
  static QString name() { return kestoDemangle(typeid(T)); }
};

// Base types a record type counts as an instance of (for adapter lookup).
template <class T>
struct KestoBases {
  using type = std::tuple<>;
};

// A set that keeps the first occurrence of each element in insertion order.
template <class T>
class KestoOrderedSet {
 public:
  KestoOrderedSet() = default;
  KestoOrderedSet(std::initializer_list<T> items) {
    for (const T& t : items) insert(t);
  }
  // Returns false for an element already present and leaves its position alone: inserting 3, 1, 3
  // keeps 3, 1.
  bool insert(const T& item) {
    if (seen_.contains(item)) return false;
    seen_.insert(item);
    items_.append(item);
    return true;
  }
  bool contains(const T& item) const { return seen_.contains(item); }
  const QList<T>& items() const { return items_; }
  qsizetype size() const { return items_.size(); }
  bool isEmpty() const { return items_.isEmpty(); }
  // Order counts, so sets with the same elements inserted in a different order are unequal.
  bool operator==(const KestoOrderedSet& other) const { return items_ == other.items_; }

 private:
  QList<T> items_;
  // Holds the same elements as items_, for lookup by hash; insert() must add to both or contains()
  // and items() disagree.
  QSet<T> seen_;
};

using KestoValueList = QList<KestoValue>;
using KestoIntSet = KestoOrderedSet<qint64>;
using KestoDoubleSet = KestoOrderedSet<double>;
using KestoStringSet = KestoOrderedSet<QString>;
using KestoValueSet = KestoOrderedSet<KestoValue>;

// A map that keeps its keys in insertion order; keys are values of any kind.
class KestoMap {
 public:
  KestoMap() = default;
  KestoMap(std::initializer_list<QPair<KestoValue, KestoValue>> entries);
  // Replaces the value of an existing key in place.
  void insert(const KestoValue& key, const KestoValue& value);
  const QList<QPair<KestoValue, KestoValue>>& entries() const { return entries_; }
  // Null when the key is absent, which differs from a pointer to a value that is itself null.
  const KestoValue* value(const KestoValue& key) const;
  qsizetype size() const { return entries_.size(); }
  bool operator==(const KestoMap& other) const;

 private:
  QList<QPair<KestoValue, KestoValue>> entries_;
  // Maps each key to its position in entries_, so a lookup need not scan the list.
  QHash<KestoValue, qsizetype> index_;
};

// Null to String are the kinds kept directly in the variant; from Bytes on the value sits in a
// holder, and the kind tells the containers apart without asking it.
enum class KestoKind : quint8 {
  Null,
  Int,
  Double,
  Bool,
  String,
  Bytes,
  IntList,
  DoubleList,
  BoolList,
  StringList,
  List,
  Map,
  ObjectList,
  IntSet,
  DoubleSet,
  StringSet,
  Set,
  Object,
};

// Matches the exact type only: QList<float>, for one, is not DoubleList but falls through to
// Object.
template <class T>
constexpr KestoKind kestoKindOf() {
  if constexpr (std::is_same_v<T, QByteArray>)
    return KestoKind::Bytes;
  else if constexpr (std::is_same_v<T, QList<qint64>>)
    return KestoKind::IntList;
  else if constexpr (std::is_same_v<T, QList<double>>)
    return KestoKind::DoubleList;
  else if constexpr (std::is_same_v<T, QList<bool>>)
    return KestoKind::BoolList;
  else if constexpr (std::is_same_v<T, QStringList>)
    return KestoKind::StringList;
  else if constexpr (std::is_same_v<T, KestoValueList>)
    return KestoKind::List;
  else if constexpr (std::is_same_v<T, KestoMap>)
    return KestoKind::Map;
  else if constexpr (std::is_same_v<T, KestoListImpl>)
    return KestoKind::ObjectList;
  else if constexpr (std::is_same_v<T, KestoIntSet>)
    return KestoKind::IntSet;
  else if constexpr (std::is_same_v<T, KestoDoubleSet>)
    return KestoKind::DoubleSet;
  else if constexpr (std::is_same_v<T, KestoStringSet>)
    return KestoKind::StringSet;
  else if constexpr (std::is_same_v<T, KestoValueSet>)
    return KestoKind::Set;
  else
    return KestoKind::Object;
}

// Hides the held type behind virtual calls, so the variant in KestoValue needs one alternative for
// every type that is not a scalar.
class KestoHolderBase {
 public:
  virtual ~KestoHolderBase() = default;
  virtual std::type_index type() const = 0;
  // The held value as T when it is a T or has T among its bases, else null.
  virtual const void* get(std::type_index wanted) const = 0;
  virtual bool equals(const KestoHolderBase& other) const = 0;
  virtual size_t hash() const = 0;
  virtual QString toString() const = 0;
  virtual QString typeName() const = 0;
  virtual bool isEnum() const = 0;
};

template <class T>
class KestoHolder final : public KestoHolderBase {
 public:
  explicit KestoHolder(T v) : value(std::move(v)) {}
  std::type_index type() const override { return typeid(T); }
  const void* get(std::type_index wanted) const override {
    if (wanted == typeid(T)) return &value;
    // The null tuple pointer is never read; it only lets the compiler deduce the list of base
    // types.
    return fromBases(wanted, static_cast<typename KestoBases<T>::type*>(nullptr));
  }
  bool equals(const KestoHolderBase& other) const override {
    // The type check makes the cast below valid. A type without operator== is equal only to the
    // very same holder.
    if (other.type() != type()) return false;
    if constexpr (std::equality_comparable<T>)
      return value == static_cast<const KestoHolder&>(other).value;
    else
      return this == &other;
  }
  size_t hash() const override;
  QString toString() const override;
  QString typeName() const override { return KestoTypeName<T>::name(); }
  bool isEnum() const override { return std::is_enum_v<T>; }

  T value;

 private:
  // Tries the listed bases in order and keeps the first match. The cast to const B* must come
  // before the conversion to void*, because a base may lie at another address than the whole
  // object, and getIf() casts the result straight back to the wanted type.
  template <class... B>
  const void* fromBases([[maybe_unused]] std::type_index wanted, std::tuple<B...>*) const {
    const void* found = nullptr;
    ((found = found ? found : (wanted == typeid(B) ? static_cast<const B*>(&value) : nullptr)), ...);
    return found;
  }
};

// Keeps the forwarding constructor away from arguments that have constructors of their own.
// Without it, copying a non-const KestoValue would pick the template and wrap a value inside a
// value, and a QList<int> would not be widened.
template <class T>
concept KestoHeldType =
    !std::is_same_v<std::remove_cvref_t<T>, KestoValue> && !std::is_arithmetic_v<std::remove_cvref_t<T>> &&
    !std::is_same_v<std::remove_cvref_t<T>, QString> && !std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t> &&
    !std::is_same_v<std::remove_cvref_t<T>, QList<int>> && !std::is_pointer_v<std::decay_t<T>> &&
    !std::is_array_v<std::remove_cvref_t<T>>;

class KestoValue {
 public:
  // The default members already describe null: kind Null with an empty variant.
  KestoValue() noexcept = default;
  KestoValue(std::nullptr_t) noexcept {}
  KestoValue(bool b) : kind_(KestoKind::Bool), data_(b) {}
  KestoValue(int i) : KestoValue(qint64(i)) {}
  KestoValue(unsigned i) : KestoValue(qint64(i)) {}
  KestoValue(long i) : KestoValue(qint64(i)) {}
  KestoValue(long long i) : kind_(KestoKind::Int), data_(qint64(i)) {}
  KestoValue(unsigned long i) : KestoValue(qint64(i)) {}
  KestoValue(double d) : kind_(KestoKind::Double), data_(d) {}
  KestoValue(float d) : KestoValue(double(d)) {}
  KestoValue(const QString& s) : kind_(KestoKind::String), data_(s) {}
  KestoValue(QString&& s) : kind_(KestoKind::String), data_(std::move(s)) {}
  // Without this overload a string literal would convert to bool, since pointer to bool is a
  // built-in conversion and is preferred to building a QString.
  KestoValue(const char* s) : KestoValue(QString::fromUtf8(s)) {}
  KestoValue(const QList<int>& list);
  // The holder is shared as const, so copies of the value point at one object that none of them
  // can change through it.
  template <KestoHeldType T>
  KestoValue(T&& v)
      : kind_(kestoKindOf<std::remove_cvref_t<T>>()),
        data_(std::shared_ptr<const KestoHolderBase>(
            std::make_shared<KestoHolder<std::remove_cvref_t<T>>>(std::forward<T>(v)))) {}

  KestoKind kind() const { return kind_; }
  bool isNull() const { return kind_ == KestoKind::Null; }
  bool isInt() const { return kind_ == KestoKind::Int; }
  bool isDouble() const { return kind_ == KestoKind::Double; }
  bool isNumber() const { return isInt() || isDouble(); }
  bool isBool() const { return kind_ == KestoKind::Bool; }
  bool isString() const { return kind_ == KestoKind::String; }

  // Scalar access; a value of another kind is a type error.
  qint64 toInt() const;
  double toDouble() const;  // integers too
  bool toBool() const;
  const QString& text() const;

  template <class T>
  const T* getIf() const {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, KestoValue>)
      return this;
    else if constexpr (std::is_same_v<U, qint64>)
      return std::get_if<qint64>(&data_);
    else if constexpr (std::is_same_v<U, double>)
      return std::get_if<double>(&data_);
    else if constexpr (std::is_same_v<U, bool>)
      return std::get_if<bool>(&data_);
    else if constexpr (std::is_same_v<U, QString>)
      return std::get_if<QString>(&data_);
    else {
      const auto* holder = std::get_if<std::shared_ptr<const KestoHolderBase>>(&data_);
      if (!holder) return nullptr;
      return static_cast<const U*>((*holder)->get(typeid(U)));
    }
  }
  // True for every value when T is KestoValue, null included.
  template <class T>
  bool is() const {
    return getIf<T>() != nullptr;
  }
  // The value as T; a type error when it is not one.
  template <class T>
  const T& as() const {
    // No return is needed after the throw below, because throwCastError is declared noreturn.
    if (const T* p = getIf<T>()) return *p;
    throwCastError(KestoTypeName<std::remove_cvref_t<T>>::name());
  }

  std::type_index type() const;
  QString typeName() const;
  const KestoHolderBase* holder() const;
  bool isEnum() const;

  // Diagnostic text form ("null", "5", "[1, 2]", "{a: 1}", ...).
  QString toString() const;

  bool operator==(const KestoValue& other) const;
  friend size_t qHash(const KestoValue& value, size_t seed);

 private:
  [[noreturn]] void throwCastError(const QString& wanted) const;

  // Each constructor sets the kind together with data_, and the two must agree: toString() reads
  // the variant alternative that the kind promises.
  KestoKind kind_ = KestoKind::Null;
  // type() and qHash() select by position in this list, so its order is part of their logic.
  std::variant<std::monostate, qint64, double, bool, QString, std::shared_ptr<const KestoHolderBase>> data_;
};

size_t qHash(const KestoValue& value, size_t seed = 0);

// A type without a global qHash gets the hash of its type name. Equal values still hash alike, as
// lookups require, but all values of that type then collide and are told apart by equality alone.
template <class T>
size_t KestoHolder<T>::hash() const {
  // Qualified, so that nothing converts to KestoValue and recurses here.
  if constexpr (requires(const T& t) { ::qHash(t); })
    return ::qHash(value);
  else
    return std::hash<std::string_view>{}(typeid(T).name());
}

// Uses the type's own toString() when its result converts to QString; otherwise the text only
// names the type.
template <class T>
QString KestoHolder<T>::toString() const {
  if constexpr (requires(const T& t) {
                  { t.toString() } -> std::convertible_to<QString>;
                })
    return value.toString();
  else
    return QStringLiteral("Instance of '%1'").arg(typeName());
}

// A box key: an integer (0 to 4,294,967,295 in a file) or a text.
class KestoKey {
 public:
  // A default key is the integer 0, a usable key and not an "unset" mark.
  KestoKey() : data_(qint64(0)) {}
  KestoKey(int i) : data_(qint64(i)) {}
  KestoKey(unsigned i) : data_(qint64(i)) {}
  KestoKey(long i) : data_(qint64(i)) {}
  KestoKey(long long i) : data_(qint64(i)) {}
  KestoKey(unsigned long i) : data_(qint64(i)) {}
  KestoKey(const QString& s) : data_(s) {}
  KestoKey(const char* s) : data_(QString::fromUtf8(s)) {}

  bool isInt() const { return std::get_if<qint64>(&data_) != nullptr; }
  bool isString() const { return !isInt(); }
  // Check isInt() first: on a text key std::get throws std::bad_variant_access, not the
  // KestoTypeError that KestoValue gives. The same holds for text() on an integer key.
  qint64 toInt() const { return std::get<qint64>(data_); }
  const QString& text() const { return std::get<QString>(data_); }
  QString toString() const { return isInt() ? QString::number(toInt()) : text(); }
  KestoValue toValue() const { return isInt() ? KestoValue(toInt()) : KestoValue(text()); }

  // The integer 1 and the text "1" are different keys, although toString() gives "1" for both.
  bool operator==(const KestoKey& other) const { return data_ == other.data_; }
  friend size_t qHash(const KestoKey& key, size_t seed = 0) {
    // Texts use an altered seed, so the two key kinds are hashed differently.
    return key.isInt() ? ::qHash(key.toInt(), seed) : ::qHash(key.text(), seed ^ 0x9e37u);
  }

 private:
  std::variant<qint64, QString> data_;
};

// Key order: integers first in numerical order, then texts by UTF-16 code
// units. Negative when a comes first.
int defaultKeyComparator(const KestoKey& a, const KestoKey& b);

template <>
struct KestoTypeName<KestoValue> {
  static QString name() { return QStringLiteral("dynamic"); }
};

}  // namespace kesto

// These stand outside the namespace because the macro specialises a Qt template at global scope;
// with them QVariant can carry values and keys.
Q_DECLARE_METATYPE(kesto::KestoValue)
Q_DECLARE_METATYPE(kesto::KestoKey)
