#pragma once
// The editing-state entry of the table kind: a table element's decoded
// model as the element list holds it, its cell selection included (never
// stored). It replaces the generic entry once, at load time.
#include "app/model/ribbons/table_ribbon_model.h"
#include "app/pages/edit/state/ribbon_kinds.h"

class TableContent final : public RibbonContent {
 public:
  explicit TableContent(TableRibbonModel model) : model_(std::move(model)) {}
  const TableRibbonModel& model() const { return model_; }
  RibbonType ribbonType() const override { return RibbonType::table; }
  // The box is the cells' whatever the stored width and height say.
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override;
  QString toJson(const EditRibbonLocationModel& stored) const override;
  std::optional<CombinedModel> combined(const CombinedModel& current) const override;
  QList<QList<qint64>> cellSelection() const override { return model_.selectList; }

 private:
  TableRibbonModel model_;
};

// The model of a table element's content, or nothing for another kind.
const TableRibbonModel* tableModelOf(const RibbonContent& content);

// Registers the kind with the editing state (idempotent; also done when
// the library loads).
void registerTableKind();
