/*
 * Lets typed adapters be kept and called without knowing their value type. TypeAdapter<T> converts
 * between KestoValue and T, KestoFunctionAdapter fills it in with two functions, and
 * TypeRegistryImpl stores the result behind the lookup interface TypeRegistry. Adapters are
 * registered first; after that, values are matched to adapters for writing and stored ids for
 * reading.
 */
#pragma once
// Record adapters and the registry that maps their declared type ids to the
// ids stored in box files.
#include "app/store/engine/kesto_value.h"

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kesto {

class BinaryReader;
class BinaryWriter;

// Adapters read and write the fields of one value type. They must not touch
// anything but the reader or writer: boxes are decoded on a worker thread.
class TypeAdapterBase {
 public:
  virtual ~TypeAdapterBase() = default;
  // The declared id, before calculateTypeId shifts it.
  virtual int typeId() const = 0;
  virtual KestoValue readValue(BinaryReader& reader) const = 0;
  virtual void writeValue(BinaryWriter& writer, const KestoValue& value) const = 0;
  virtual QString className() const;

  // Compares the adapter's class and declared id, nothing more: two KestoFunctionAdapter<T> with
  // the same id are equal even when their functions differ.
  bool operator==(const TypeAdapterBase& other) const {
    return typeid(*this) == typeid(other) && typeId() == other.typeId();
  }
};

template <class T>
class TypeAdapter : public TypeAdapterBase {
 public:
  virtual T read(BinaryReader& reader) const = 0;
  virtual void write(BinaryWriter& writer, const T& value) const = 0;

  KestoValue readValue(BinaryReader& reader) const final { return KestoValue(read(reader)); }
  void writeValue(BinaryWriter& writer, const KestoValue& value) const final { write(writer, value.as<T>()); }
};

// An adapter made of two functions, for records whose layout is a field list.
template <class T>
class KestoFunctionAdapter final : public TypeAdapter<T> {
 public:
  using Reader = std::function<T(BinaryReader&)>;
  using Writer = std::function<void(BinaryWriter&, const T&)>;
  // Both functions must be set, since calling an empty std::function throws
  // std::bad_function_call.
  KestoFunctionAdapter(int typeId, Reader reader, Writer writer, QString name = {})
      : typeId_(typeId), reader_(std::move(reader)), writer_(std::move(writer)), name_(std::move(name)) {}
  int typeId() const override { return typeId_; }
  T read(BinaryReader& reader) const override { return reader_(reader); }
  void write(BinaryWriter& writer, const T& value) const override { writer_(writer, value); }
  // Without a given name, a T named "Foo" yields "FooAdapter"; the base version would name the
  // template instance instead.
  QString className() const override {
    return name_.isEmpty() ? KestoTypeName<T>::name() + QStringLiteral("Adapter") : name_;
  }

 private:
  int typeId_;
  Reader reader_;
  Writer writer_;
  QString name_;
};

// T has to be spelled out by the caller, because it cannot be deduced from the nested Reader and
// Writer types.
template <class T>
std::shared_ptr<TypeAdapter<T>> makeTypeAdapter(int typeId, typename KestoFunctionAdapter<T>::Reader reader,
                                                typename KestoFunctionAdapter<T>::Writer writer, QString name = {}) {
  return std::make_shared<KestoFunctionAdapter<T>>(typeId, std::move(reader), std::move(writer), std::move(name));
}

// One registration. Its typeId can differ from adapter->typeId(): a declared external 5 appears
// here as 37.
struct ResolvedAdapter {
  std::type_index type;
  QString typeName;
  std::shared_ptr<const TypeAdapterBase> adapter;
  int typeId;  // the stored id
};

// The lookup side alone. A storage backend keeps a pointer to it for later writes, so the registry
// must outlive the backends that use it.
class TypeRegistry {
 public:
  virtual ~TypeRegistry() = default;
  virtual const ResolvedAdapter* findAdapterForValue(const KestoValue& value) const = 0;
  virtual const ResolvedAdapter* findAdapterForTypeId(int typeId) const = 0;
};

inline constexpr int maxTypeId = 255;
inline constexpr int maxExtendedTypeId = 65535;
// The 96 are the 32 + 64 stored ids set aside for internal adapters, which makes 65439 the highest
// external id; it is stored as 65535.
inline constexpr int maxExtendedExternalTypeId = maxExtendedTypeId - 96;

class TypeRegistryImpl : public TypeRegistry {
 public:
  TypeRegistryImpl() = default;
  TypeRegistryImpl(const TypeRegistryImpl&) = delete;
  TypeRegistryImpl& operator=(const TypeRegistryImpl&) = delete;

  // Registers an adapter for T. KestoValue as T means every value (warned).
  template <class T>
  void registerAdapter(std::shared_ptr<const TypeAdapter<T>> adapter, bool internal = false) {
    registerResolved(typeid(T), KestoTypeName<T>::name(), std::move(adapter), internal, std::is_same_v<T, KestoValue>);
  }

  const ResolvedAdapter* findAdapterForValue(const KestoValue& value) const override;
  const ResolvedAdapter* findAdapterForTypeId(int typeId) const override;
  template <class T>
  const ResolvedAdapter* findAdapterForType() const {
    return findAdapterForType(typeid(T));
  }
  const ResolvedAdapter* findAdapterForType(std::type_index type) const;
  bool isAdapterRegistered(int typeId) const;
  int registeredCount() const { return int(adapters_.size()); }
  const std::vector<ResolvedAdapter>& registrations() const { return adapters_; }

  static int calculateTypeId(int typeId, bool internal);
  static bool isInternalTypeId(int typeId);

 private:
  void registerResolved(std::type_index type, const QString& typeName, std::shared_ptr<const TypeAdapterBase> adapter,
                        bool internal, bool universal);

  // The order decides which entry wins for a type. Entries are replaced but not removed, so the
  // indices in byTypeId_ stay valid.
  std::vector<ResolvedAdapter> adapters_;  // registration order
  std::unordered_map<int, size_t> byTypeId_;
};

}  // namespace kesto
