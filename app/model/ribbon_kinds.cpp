// The kinds table: its rows and the program's one table.
#include "app/model/ribbon_kinds.h"

#include <algorithm>

namespace {

RibbonKindTable& programKinds() {
  // Created on the first call and never deleted, so the kind pointers inside models stay valid
  // until the process ends.
  static RibbonKindTable* const table =
      new RibbonKindTable;  // lives for the run: element models may outlive static destruction
  return *table;
}

// Not owned: whoever sets it must keep the table alive until it is set back to null.
const RibbonKindTable* kindsStandIn = nullptr;

}  // namespace

// ---- RibbonModel ------------------------------------------------------------------
const RibbonKind* ribbonKindOfModel(std::type_index modelType) { return ribbonKinds().findByModel(modelType); }

const RibbonKind* RibbonModel::requireKind(const RibbonKind& kind, std::type_index modelType) {
  // Checked before the model is stored, because getIf later casts the untyped pointer on the
  // strength of the kind's modelType alone.
  if (kind.modelType != modelType)
    throw std::logic_error(std::string("a model of another type given to the kind of ") + kind.modelName);
  return &kind;
}

const RibbonKind* RibbonModel::requireKind(std::type_index modelType) {
  const RibbonKind* kind = ribbonKindOfModel(modelType);
  if (!kind) throw std::logic_error(std::string("no element kind is registered for ") + modelType.name());
  return kind;
}

RibbonType RibbonModel::type() const { return kind_->type; }

std::type_index RibbonModel::modelType() const { return kind_->modelType; }

QString RibbonModel::toJson() const { return kind_->encode(*this); }

bool RibbonModel::operator==(const RibbonModel& other) const {
  // Kinds are compared by address, so equal models made from rows of two different tables are not
  // equal. It also ensures that both sides hold the same model type before equal casts them.
  if (kind_ != other.kind_) return false;
  // Copies share one model, so the pointer test spares them the comparison field by field.
  return model_ == other.model_ || kind_->equal(*this, other);
}

// ---- RibbonKindTable ----------------------------------------------------------------
void RibbonKindTable::add(RibbonKind kind) {
  for (const auto& k : kinds_) {
    // Type, code and model type are each a lookup key, so a clash in just one is refused. The
    // throw comes before the insertion and leaves the table as it was.
    if (k->type == kind.type || k->code == kind.code || k->modelType == kind.modelType)
      throw std::logic_error(std::string("element kind registered twice: ") + kind.modelName);
  }
  // Each row has its own allocation, so its address holds when the vector grows; models and
  // callers of find keep raw pointers to it.
  kinds_.push_back(std::make_unique<const RibbonKind>(std::move(kind)));
}

void RibbonKindTable::remove(RibbonType type) {
  // Destroys the row, so models that still point to it must not be used afterwards. A type without
  // a row changes nothing.
  std::erase_if(kinds_, [type](const auto& k) { return k->type == type; });
}

const RibbonKind* RibbonKindTable::find(RibbonType type) const {
  for (const auto& k : kinds_)
    if (k->type == type) return k.get();
  return nullptr;
}

const RibbonKind* RibbonKindTable::findByCode(qint64 code) const {
  for (const auto& k : kinds_)
    if (k->code == code) return k.get();
  return nullptr;
}

const RibbonKind* RibbonKindTable::findByModel(std::type_index modelType) const {
  for (const auto& k : kinds_)
    if (k->modelType == modelType) return k.get();
  return nullptr;
}

QList<RibbonType> RibbonKindTable::types() const {
  QList<RibbonType> out;
  out.reserve(qsizetype(kinds_.size()));
  for (const auto& k : kinds_) out.push_back(k->type);
  return out;
}

const RibbonKindTable& ribbonKinds() { return kindsStandIn ? *kindsStandIn : programKinds(); }

void setRibbonKindsStandIn(const RibbonKindTable* standIn) { kindsStandIn = standIn; }

RibbonKindTable& programRibbonKinds() { return programKinds(); }

RibbonType ribbonTypeOfCode(qint64 code) {
  const RibbonKind* kind = ribbonKinds().findByCode(code);
  return kind ? kind->type : RibbonType::empty;
}

RibbonKindTraits ribbonTraits(RibbonType type) {
  const RibbonKind* kind = ribbonKinds().find(type);
  return kind ? kind->traits : RibbonKindTraits{};
}

// An unknown code gives the same all-false traits as a kind that sets none, so the result cannot
// tell the two apart.
RibbonKindTraits ribbonTraitsOfCode(qint64 code) {
  const RibbonKind* kind = ribbonKinds().findByCode(code);
  return kind ? kind->traits : RibbonKindTraits{};
}
