/*
 * Resolves a kind to the entry that paints it and chooses its handles. Lookups fall from the
 * kind's own entry to a placeholder chosen by its frame, and to a neutral entry for types outside
 * the table, so callers get a usable painter and policy without null checks.
 */
#include "app/render/kind_painters.h"

namespace render {

namespace {
KindRegistry* registryStandIn = nullptr;
HandleSet allHandles(const HandleFacts&, double, bool) { return {true, true, true, true, true}; }
HandleSet noHandles(const HandleFacts&, double, bool) { return {}; }
}  // namespace

KindRegistry::KindRegistry(const RibbonKindTable& kinds) : kinds_(&kinds) {
  const auto placeholder = std::make_shared<PlaceholderPainter>();
  framedPlaceholder_ = {RibbonType::empty, placeholder, allHandles, true};
  fallback_ = {RibbonType::empty, placeholder, noHandles, false};
}

KindRegistry& KindRegistry::instance() {
  if (registryStandIn) return *registryStandIn;
  static KindRegistry registry(programRibbonKinds());
  return registry;
}

void KindRegistry::setStandIn(KindRegistry* standIn) { registryStandIn = standIn; }

void KindRegistry::add(RibbonType type, KindEntry entry) {
  // The key overrides whatever type the entry carried.
  entry.type = type;
  if (!entry.painter) entry.painter = framedPlaceholder_.painter;
  if (!entry.handles) entry.handles = noHandles;
  entries_.add(type, std::move(entry));
}

const KindEntry& KindRegistry::placeholderOf(RibbonType type) const {
  const RibbonKind* kind = kinds_->find(type);
  // Both placeholder entries keep type empty, so a caller must not read the requested kind from
  // the result.
  return kind && kind->framed ? framedPlaceholder_ : fallback_;
}

const KindEntry& KindRegistry::entry(RibbonType type) const {
  if (!has(type)) return fallback_;
  const KindEntry* own = entries_.find(type);
  return own ? *own : placeholderOf(type);
}

bool KindRegistry::has(RibbonType type) const { return kinds_->find(type) != nullptr; }

QList<RibbonType> KindRegistry::kinds() const { return kinds_->types(); }

HandleSet handleSetFor(const HandleFacts& facts, double rotation, bool isFreeDrag) {
  return kindEntry(facts.type).handles(facts, rotation, isFreeDrag);
}

HandleFacts handleFactsOf(RibbonType type, const std::optional<RibbonModel>& model) {
  HandleFacts f;
  f.type = type;
  if (const KindEntry& e = kindEntry(type); e.readFacts && model) e.readFacts(f, *model);
  return f;
}

bool cornersFree(bool isFreeDrag) { return isFreeDrag; }

}  // namespace render
