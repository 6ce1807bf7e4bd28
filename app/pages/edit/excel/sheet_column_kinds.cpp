#include "app/pages/edit/excel/sheet_column_kinds.h"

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
