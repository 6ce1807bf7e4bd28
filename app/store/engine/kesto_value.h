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
class KestoListImpl;

QString kestoDemangle(const std::type_info& info);

// The name a value type goes by in messages; specialised for the types the
// store names itself.
template <class T>
struct KestoTypeName {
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
  bool insert(const T& item) {
    if (m_seen.contains(item)) return false;
    m_seen.insert(item);
    m_items.append(item);
    return true;
  }
  bool contains(const T& item) const { return m_seen.contains(item); }
  const QList<T>& items() const { return m_items; }
  qsizetype size() const { return m_items.size(); }
  bool isEmpty() const { return m_items.isEmpty(); }
  bool operator==(const KestoOrderedSet& other) const { return m_items == other.m_items; }

 private:
  QList<T> m_items;
  QSet<T> m_seen;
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
  const QList<QPair<KestoValue, KestoValue>>& entries() const { return m_entries; }
  const KestoValue* value(const KestoValue& key) const;
  qsizetype size() const { return m_entries.size(); }
  bool operator==(const KestoMap& other) const;

 private:
  QList<QPair<KestoValue, KestoValue>> m_entries;
  QHash<KestoValue, qsizetype> m_index;
};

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

template <class T>
constexpr KestoKind kestoKindOf() {
  if constexpr (std::is_same_v<T, QByteArray>) return KestoKind::Bytes;
  else if constexpr (std::is_same_v<T, QList<qint64>>) return KestoKind::IntList;
  else if constexpr (std::is_same_v<T, QList<double>>) return KestoKind::DoubleList;
  else if constexpr (std::is_same_v<T, QList<bool>>) return KestoKind::BoolList;
  else if constexpr (std::is_same_v<T, QStringList>) return KestoKind::StringList;
  else if constexpr (std::is_same_v<T, KestoValueList>) return KestoKind::List;
  else if constexpr (std::is_same_v<T, KestoMap>) return KestoKind::Map;
  else if constexpr (std::is_same_v<T, KestoListImpl>) return KestoKind::ObjectList;
  else if constexpr (std::is_same_v<T, KestoIntSet>) return KestoKind::IntSet;
  else if constexpr (std::is_same_v<T, KestoDoubleSet>) return KestoKind::DoubleSet;
  else if constexpr (std::is_same_v<T, KestoStringSet>) return KestoKind::StringSet;
  else if constexpr (std::is_same_v<T, KestoValueSet>) return KestoKind::Set;
  else return KestoKind::Object;
}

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
    return fromBases(wanted, static_cast<typename KestoBases<T>::type*>(nullptr));
  }
  bool equals(const KestoHolderBase& other) const override {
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
  template <class... B>
  const void* fromBases([[maybe_unused]] std::type_index wanted, std::tuple<B...>*) const {
    const void* found = nullptr;
    ((found = found ? found : (wanted == typeid(B) ? static_cast<const B*>(&value) : nullptr)), ...);
    return found;
  }
};

template <class T>
concept KestoHeldType =
    !std::is_same_v<std::remove_cvref_t<T>, KestoValue> && !std::is_arithmetic_v<std::remove_cvref_t<T>> &&
    !std::is_same_v<std::remove_cvref_t<T>, QString> && !std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t> &&
    !std::is_same_v<std::remove_cvref_t<T>, QList<int>> && !std::is_pointer_v<std::decay_t<T>> &&
    !std::is_array_v<std::remove_cvref_t<T>>;

class KestoValue {
 public:
  KestoValue() noexcept = default;
  KestoValue(std::nullptr_t) noexcept {}
  KestoValue(bool b) : m_kind(KestoKind::Bool), m_data(b) {}
  KestoValue(int i) : KestoValue(qint64(i)) {}
  KestoValue(unsigned i) : KestoValue(qint64(i)) {}
  KestoValue(long i) : KestoValue(qint64(i)) {}
  KestoValue(long long i) : m_kind(KestoKind::Int), m_data(qint64(i)) {}
  KestoValue(unsigned long i) : KestoValue(qint64(i)) {}
  KestoValue(double d) : m_kind(KestoKind::Double), m_data(d) {}
  KestoValue(float d) : KestoValue(double(d)) {}
  KestoValue(const QString& s) : m_kind(KestoKind::String), m_data(s) {}
  KestoValue(QString&& s) : m_kind(KestoKind::String), m_data(std::move(s)) {}
  KestoValue(const char* s) : KestoValue(QString::fromUtf8(s)) {}
  KestoValue(const QList<int>& list);
  template <KestoHeldType T>
  KestoValue(T&& v)
      : m_kind(kestoKindOf<std::remove_cvref_t<T>>()),
        m_data(std::shared_ptr<const KestoHolderBase>(
            std::make_shared<KestoHolder<std::remove_cvref_t<T>>>(std::forward<T>(v)))) {}

  KestoKind kind() const { return m_kind; }
  bool isNull() const { return m_kind == KestoKind::Null; }
  bool isInt() const { return m_kind == KestoKind::Int; }
  bool isDouble() const { return m_kind == KestoKind::Double; }
  bool isNumber() const { return isInt() || isDouble(); }
  bool isBool() const { return m_kind == KestoKind::Bool; }
  bool isString() const { return m_kind == KestoKind::String; }

  // Scalar access; a value of another kind is a type error.
  qint64 toInt() const;
  double toDouble() const;  // integers too
  bool toBool() const;
  const QString& text() const;

  template <class T>
  const T* getIf() const {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, KestoValue>) return this;
    else if constexpr (std::is_same_v<U, qint64>) return std::get_if<qint64>(&m_data);
    else if constexpr (std::is_same_v<U, double>) return std::get_if<double>(&m_data);
    else if constexpr (std::is_same_v<U, bool>) return std::get_if<bool>(&m_data);
    else if constexpr (std::is_same_v<U, QString>) return std::get_if<QString>(&m_data);
    else {
      const auto* holder = std::get_if<std::shared_ptr<const KestoHolderBase>>(&m_data);
      if (!holder) return nullptr;
      return static_cast<const U*>((*holder)->get(typeid(U)));
    }
  }
  template <class T>
  bool is() const {
    return getIf<T>() != nullptr;
  }
  // The value as T; a type error when it is not one.
  template <class T>
  const T& as() const {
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

  KestoKind m_kind = KestoKind::Null;
  std::variant<std::monostate, qint64, double, bool, QString, std::shared_ptr<const KestoHolderBase>> m_data;
};

size_t qHash(const KestoValue& value, size_t seed = 0);

template <class T>
size_t KestoHolder<T>::hash() const {
  // Qualified, so that nothing converts to KestoValue and recurses here.
  if constexpr (requires(const T& t) { ::qHash(t); })
    return ::qHash(value);
  else
    return std::hash<std::string_view>{}(typeid(T).name());
}

template <class T>
QString KestoHolder<T>::toString() const {
  if constexpr (requires(const T& t) { { t.toString() } -> std::convertible_to<QString>; })
    return value.toString();
  else
    return QStringLiteral("Instance of '%1'").arg(typeName());
}

// A box key: an integer (0 to 4,294,967,295 in a file) or a text.
class KestoKey {
 public:
  KestoKey() : m_data(qint64(0)) {}
  KestoKey(int i) : m_data(qint64(i)) {}
  KestoKey(unsigned i) : m_data(qint64(i)) {}
  KestoKey(long i) : m_data(qint64(i)) {}
  KestoKey(long long i) : m_data(qint64(i)) {}
  KestoKey(unsigned long i) : m_data(qint64(i)) {}
  KestoKey(const QString& s) : m_data(s) {}
  KestoKey(const char* s) : m_data(QString::fromUtf8(s)) {}

  bool isInt() const { return std::get_if<qint64>(&m_data) != nullptr; }
  bool isString() const { return !isInt(); }
  qint64 toInt() const { return std::get<qint64>(m_data); }
  const QString& text() const { return std::get<QString>(m_data); }
  QString toString() const { return isInt() ? QString::number(toInt()) : text(); }
  KestoValue toValue() const { return isInt() ? KestoValue(toInt()) : KestoValue(text()); }

  bool operator==(const KestoKey& other) const { return m_data == other.m_data; }
  friend size_t qHash(const KestoKey& key, size_t seed = 0) {
    return key.isInt() ? ::qHash(key.toInt(), seed) : ::qHash(key.text(), seed ^ 0x9e37u);
  }

 private:
  std::variant<qint64, QString> m_data;
};

// Key order: integers first in numerical order, then texts by UTF-16 code
// units. Negative when a comes first.
int defaultKeyComparator(const KestoKey& a, const KestoKey& b);

template <>
struct KestoTypeName<KestoValue> {
  static QString name() { return QStringLiteral("dynamic"); }
};

}  // namespace kesto

Q_DECLARE_METATYPE(kesto::KestoValue)
Q_DECLARE_METATYPE(kesto::KestoKey)
