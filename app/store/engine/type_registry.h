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
  virtual int typeId() const = 0;
  virtual KestoValue readValue(BinaryReader& reader) const = 0;
  virtual void writeValue(BinaryWriter& writer, const KestoValue& value) const = 0;
  virtual QString className() const;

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
  KestoFunctionAdapter(int typeId, Reader reader, Writer writer, QString name = {})
      : m_typeId(typeId), m_reader(std::move(reader)), m_writer(std::move(writer)), m_name(std::move(name)) {}
  int typeId() const override { return m_typeId; }
  T read(BinaryReader& reader) const override { return m_reader(reader); }
  void write(BinaryWriter& writer, const T& value) const override { m_writer(writer, value); }
  QString className() const override {
    return m_name.isEmpty() ? KestoTypeName<T>::name() + QStringLiteral("Adapter") : m_name;
  }

 private:
  int m_typeId;
  Reader m_reader;
  Writer m_writer;
  QString m_name;
};

template <class T>
std::shared_ptr<TypeAdapter<T>> makeTypeAdapter(int typeId, typename KestoFunctionAdapter<T>::Reader reader,
                                                typename KestoFunctionAdapter<T>::Writer writer,
                                                QString name = {}) {
  return std::make_shared<KestoFunctionAdapter<T>>(typeId, std::move(reader), std::move(writer), std::move(name));
}

struct ResolvedAdapter {
  std::type_index type;
  QString typeName;
  std::shared_ptr<const TypeAdapterBase> adapter;
  int typeId;  // the stored id
};

class TypeRegistry {
 public:
  virtual ~TypeRegistry() = default;
  virtual const ResolvedAdapter* findAdapterForValue(const KestoValue& value) const = 0;
  virtual const ResolvedAdapter* findAdapterForTypeId(int typeId) const = 0;
};

inline constexpr int maxTypeId = 255;
inline constexpr int maxExtendedTypeId = 65535;
inline constexpr int maxExtendedExternalTypeId = maxExtendedTypeId - 96;

class TypeRegistryImpl : public TypeRegistry {
 public:
  TypeRegistryImpl() = default;
  TypeRegistryImpl(const TypeRegistryImpl&) = delete;
  TypeRegistryImpl& operator=(const TypeRegistryImpl&) = delete;

  // Registers an adapter for T. KestoValue as T means every value (warned).
  template <class T>
  void registerAdapter(std::shared_ptr<const TypeAdapter<T>> adapter, bool internal = false) {
    registerResolved(typeid(T), KestoTypeName<T>::name(), std::move(adapter), internal,
                     std::is_same_v<T, KestoValue>);
  }

  const ResolvedAdapter* findAdapterForValue(const KestoValue& value) const override;
  const ResolvedAdapter* findAdapterForTypeId(int typeId) const override;
  template <class T>
  const ResolvedAdapter* findAdapterForType() const {
    return findAdapterForType(typeid(T));
  }
  const ResolvedAdapter* findAdapterForType(std::type_index type) const;
  bool isAdapterRegistered(int typeId) const;
  int registeredCount() const { return int(m_adapters.size()); }
  const std::vector<ResolvedAdapter>& registrations() const { return m_adapters; }

  static int calculateTypeId(int typeId, bool internal);
  static bool isInternalTypeId(int typeId);

 private:
  void registerResolved(std::type_index type, const QString& typeName,
                        std::shared_ptr<const TypeAdapterBase> adapter, bool internal, bool universal);

  std::vector<ResolvedAdapter> m_adapters;  // registration order
  std::unordered_map<int, size_t> m_byTypeId;
};

}  // namespace kesto
