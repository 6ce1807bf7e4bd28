/*
 * Keeps the table of how element kinds bind to spreadsheet columns and gives the binding code its
 * element-level operations. boundFieldsOf() and unboundModelOf() look up the model's kind in
 * SheetColumnKinds::instance() and let that entry read or rewrite the fields, so they name no kind
 * themselves. sheetTextModel() and sheetElementWrapper() make the new elements a binding adds.
 */
#include "app/pages/edit/excel/sheet_column_kinds.h"

#include "app/core/identifiers.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"

namespace {
SheetColumnKinds* sheetColumnsStandIn = nullptr;
}  // namespace

SheetColumnKinds& SheetColumnKinds::instance() {
  if (sheetColumnsStandIn) return *sheetColumnsStandIn;
  static SheetColumnKinds table(programRibbonKinds());
  return table;
}

void SheetColumnKinds::setStandIn(SheetColumnKinds* standIn) { sheetColumnsStandIn = standIn; }

QList<RibbonType> SheetColumnKinds::missingKinds() const {
  QList<RibbonType> missing;
  for (RibbonType type : entries_.missingKinds(*kinds_))
    if (kinds_->find(type)->traits.bindable) missing.push_back(type);
  return missing;
}

SheetBinding unboundBinding(SheetBinding b) {
  b.fileName.clear();
  b.columnName.clear();
  b.coordinate.clear();
  return b;
}

std::optional<SheetBinding> boundFieldsOf(const RibbonModel& model) {
  const SheetColumnKind* kind = SheetColumnKinds::instance().find(model.type());
  if (!kind || !kind->binding) return std::nullopt;
  return kind->binding(model);
}

std::optional<RibbonModel> unboundModelOf(const RibbonModel& model) {
  const SheetColumnKind* kind = SheetColumnKinds::instance().find(model.type());
  if (!kind || !kind->binding || !kind->withBinding) return std::nullopt;
  // The fields make a round trip through the entry's binding(), so content and code go back as
  // they were read.
  return kind->withBinding(model, unboundBinding(kind->binding(model)));
}

TextRibbonModel sheetTextModel(const QString& content) {
  TextRibbonModel m = makeTextModel();
  m.fontSize = 3;
  m.content = content;
  m.isLock = false;
  m.font = QString();
  m.isBold = m.isObliqueness = m.isUnderline = m.isStrikethrough = m.antiWhite = false;
  m.textAlignment = 0;
  m.textDir = 0;
  m.rotation = m.wordSpacing = m.lineSpacing = m.angle = 0;
  m.isVip = 0;
  m.ribbonUUID = uuidV4();
  return m;
}

EditRibbonBaseModel sheetElementWrapper(const RibbonModel& model) {
  EditRibbonBaseModel w = ribbonTransformTool().makeBaseModel(ribbonModelToJson(model), model.kind().code);
  w.position = 0;
  w.tag = 0;
  return w;
}
