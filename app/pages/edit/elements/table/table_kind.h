#pragma once
// The editing-state entry of the table kind: a table element's decoded
// model as the element list holds it, its cell selection included (never
// stored).
#include "app/model/ribbons/table_ribbon_model.h"
#include "app/pages/edit/elements/common/framed_content.h"

class TableContent final : public FramedContent<TableRibbonModel, RibbonType::table> {
 public:
  using FramedContent::FramedContent;
  // The box is the cells' whatever the stored width and height say.
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override;
  QList<QList<qint64>> cellSelection() const override { return model().selectList; }
};

// The model of a table element's content, or nothing for another kind.
const TableRibbonModel* tableModelOf(const RibbonContent& content);

// The kind's editing-state entry, for its registration.
std::shared_ptr<const RibbonKindEdit> tableEditKind();
