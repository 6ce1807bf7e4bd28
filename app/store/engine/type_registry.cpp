/*
 * Turns the ids that adapters declare into the ids box files store, and finds the adapter for a
 * stored id, a C++ type or a value. Registration puts the adapter in a list and keeps its index
 * under the stored id. Lookup by id goes through that index, while lookup by type or value scans
 * the list in order, so the earlier of two entries for one type wins. Lookups return pointers into
 * the list, which a later registration can leave dangling.
 */
#include "app/store/engine/type_registry.h"

#include "app/store/engine/kesto_logger.h"

namespace kesto {

QString TypeAdapterBase::className() const { return kestoDemangle(typeid(*this)).section(QStringLiteral("::"), -1); }

// Stored ids alternate between internal 0 to 31, external 32 to 255, internal 256 to 319 and
// external 320 to 65535. External 5 becomes 37, 223 becomes 255, and 224 jumps over the second
// internal range to 320; internal 32 becomes 256. Internal ids are not checked and must stay
// within 0 to 95. Box files hold the results, so changed arithmetic would no longer match existing
// files.
int TypeRegistryImpl::calculateTypeId(int typeId, bool internal) {
  if (internal) return typeId < 32 ? typeId : typeId - 32 + maxTypeId + 1;
  if (typeId >= 0 && typeId <= maxTypeId - 32) return typeId + 32;
  if (typeId > maxTypeId - 32 && typeId <= maxExtendedExternalTypeId) return typeId + 96;
  throw KestoError(QStringLiteral("TypeId %1 not allowed. Type ids must be in the range 0 <= typeId <= %2.")
                       .arg(typeId)
                       .arg(maxExtendedExternalTypeId));
}

bool TypeRegistryImpl::isInternalTypeId(int typeId) {
  return (typeId >= 0 && typeId <= 31) || (typeId >= 256 && typeId <= 319);
}

void TypeRegistryImpl::registerResolved(std::type_index type, const QString& typeName,
                                        std::shared_ptr<const TypeAdapterBase> adapter, bool internal, bool universal) {
  if (universal) {
    KestoLogger::info(QStringLiteral(
        "Registering type adapters for dynamic type must be avoided, otherwise all the write requests to "
        "Kesto will be handled by given adapter. Please explicitly provide adapter type on registerAdapter "
        "method to avoid this kind of issues. For example if you want to register MyTypeAdapter for MyType "
        "class you can call like this: registerAdapter<MyType>(MyTypeAdapter())"));
  }
  const int stored = calculateTypeId(adapter->typeId(), internal);
  // Internal adapters skip both checks, so one whose stored id is taken replaces the earlier
  // entry.
  if (!internal) {
    if (byTypeId_.count(stored))
      throw KestoError(QStringLiteral("There is already a TypeAdapter for typeId %1.").arg(adapter->typeId()));
    if (const ResolvedAdapter* existing = findAdapterForType(type);
        existing && existing->adapter->typeId() != adapter->typeId()) {
      const QString a = QStringLiteral("%1 (typeId %2)").arg(adapter->className()).arg(adapter->typeId());
      const QString b =
          QStringLiteral("%1 (typeId %2)").arg(existing->adapter->className()).arg(existing->adapter->typeId());
      KestoLogger::info(QStringLiteral("WARNING: You are trying to register %1 for type %2 but there is already a "
                                       "TypeAdapter for this type: %3. Note that %1 will have no effect as %3 "
                                       "takes precedence. If you want to override the existing adapter, set "
                                       "override: true.")
                            .arg(a, typeName, b));
    }
  }
  // A replacement keeps the old index and with it the place in the search order.
  ResolvedAdapter resolved{type, typeName, std::move(adapter), stored};
  auto it = byTypeId_.find(stored);
  if (it != byTypeId_.end()) {
    adapters_[it->second] = std::move(resolved);
  } else {
    // The size before push_back is the index the new entry is about to get.
    byTypeId_.emplace(stored, adapters_.size());
    adapters_.push_back(std::move(resolved));
  }
}

const ResolvedAdapter* TypeRegistryImpl::findAdapterForTypeId(int typeId) const {
  auto it = byTypeId_.find(typeId);
  return it == byTypeId_.end() ? nullptr : &adapters_[it->second];
}

const ResolvedAdapter* TypeRegistryImpl::findAdapterForType(std::type_index type) const {
  for (const ResolvedAdapter& r : adapters_)
    if (r.type == type) return &r;
  return nullptr;
}

// An exact type match beats what the holder can offer under another registered type, and an
// adapter for KestoValue itself comes last, so it cannot take values from a more specific adapter
// registered after it.
const ResolvedAdapter* TypeRegistryImpl::findAdapterForValue(const KestoValue& value) const {
  const std::type_index own = value.type();
  for (const ResolvedAdapter& r : adapters_)
    if (r.type == own) return &r;
  if (const KestoHolderBase* holder = value.holder()) {
    for (const ResolvedAdapter& r : adapters_)
      if (holder->get(r.type)) return &r;
  }
  for (const ResolvedAdapter& r : adapters_)
    if (r.type == typeid(KestoValue)) return &r;
  return nullptr;
}

// Expects the declared external id, so 5 looks for stored id 37; an id out of range throws instead
// of giving false.
bool TypeRegistryImpl::isAdapterRegistered(int typeId) const {
  return byTypeId_.count(calculateTypeId(typeId, false)) > 0;
}

}  // namespace kesto
