#include "app/pages/edit/elements/table/table_kind.h"

#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/state/element_state.h"

namespace {

class TableKindEdit final : public RibbonKindEdit {
 public:
  RibbonType ribbonType() const override { return RibbonType::table; }
  RibbonContentPtr decode(const EditRibbonBaseModel& wrapper) const override {
    TableRibbonModel m = tableRibbonModelFromJson(wrapper.data);
    checkStoredCodes(RibbonModel(m));  // an alignment the enumeration does not know is refused
    m.isVip = wrapper.isVip;
    if (!wrapper.ribbonUUID.isEmpty()) m.ribbonUUID = wrapper.ribbonUUID;
    return std::make_shared<TableContent>(std::move(m));
  }
};

const bool tableKindRegistered = (registerTableKind(), true);

}  // namespace

EditRibbonLocationModel TableContent::storedLocation(qint64 position, qint64 tag) const {
  return ribbonTransformTool().loadLocationDataFrom(RibbonModel(model_), position, tag);
}

QString TableContent::toJson(const EditRibbonLocationModel& g) const {
  TableRibbonModel m = model_;
  m.x = g.x;
  m.y = g.y;
  m.width = g.width;
  m.height = g.height;
  m.rotation = g.rotation;
  m.isLock = g.isLock;
  return tableRibbonModelToJson(m);
}

std::optional<CombinedModel> TableContent::combined(const CombinedModel& current) const {
  CombinedModel next = current;
  next.ribbonType = RibbonType::table;
  return next;
}

const TableRibbonModel* tableModelOf(const RibbonContent& content) {
  const auto* own = dynamic_cast<const TableContent*>(&content);
  return own ? &own->model() : nullptr;
}

void registerTableKind() {
  RibbonKindRegistry& registry = RibbonKindRegistry::instance();
  if (!dynamic_cast<const TableKindEdit*>(registry.find(RibbonType::table)))
    registry.registerKind(std::make_shared<TableKindEdit>());
}
