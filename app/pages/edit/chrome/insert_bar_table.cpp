/*
 * Looks up and orders the insert bar's entries; the program's own table is built on first use,
 * over the program's kinds.
 */
#include "app/pages/edit/chrome/insert_bar_table.h"

#include "app/pages/edit/chrome/chrome_icons.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/open_boards.h"

#include <algorithm>

namespace {
InsertBarTable* insertBarStandIn = nullptr;
}  // namespace

InsertBarTable& InsertBarTable::instance() {
  if (insertBarStandIn) return *insertBarStandIn;
  static InsertBarTable table(programRibbonKinds());
  return table;
}

void InsertBarTable::setStandIn(InsertBarTable* standIn) { insertBarStandIn = standIn; }

QList<const InsertBarEntry*> InsertBarTable::ordered() const {
  QList<const InsertBarEntry*> out;
  // The kinds table's order first, so that equal places keep it.
  for (RibbonType type : kinds_->types())
    if (const InsertBarEntry* e = find(type)) out.push_back(e);
  // With orders 20, 10, 20 for kinds A, B, C the result is B, A, C.
  std::stable_sort(out.begin(), out.end(),
                   [](const InsertBarEntry* a, const InsertBarEntry* b) { return a->order < b->order; });
  return out;
}

const InsertBarEntry* InsertBarTable::find(RibbonType type) const {
  const std::optional<InsertBarEntry>* own = entries_.find(type);
  // An unregistered kind and one registered with nullopt both give null.
  return own && *own ? &**own : nullptr;
}

QString insertBarIconPath(const QString& stem) { return chromeIconPath(stem); }

void addToBoard(OpenBoard* board, const EditRibbonBaseModel& wrapper) {
  if (board && board->allRibbon()) board->allRibbon()->addNewRibbon({wrapper});
}
