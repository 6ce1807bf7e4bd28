/*
 * Takes a table's location from its whole decoded model instead of the frame's default, finds the
 * table model in a content and makes the editing-state entry with checkTableCodes.
 */
#include "app/pages/edit/elements/table/table_kind.h"

#include "app/model/ribbon_kind_rules.h"
#include "app/model/ribbon_transform_tool.h"

EditRibbonLocationModel TableContent::storedLocation(qint64 position, qint64 tag) const {
  return ribbonTransformTool().loadLocationDataFrom(RibbonModel(model()), position, tag);
}

const TableRibbonModel* tableModelOf(const RibbonContent& content) { return framedModelOf<TableContent>(content); }

std::shared_ptr<const RibbonKindEdit> tableEditKind() {
  return framedEditKind<TableContent>(RibbonType::table, &tableRibbonModelFromJson, &checkTableCodes);
}
