/*
 * Shares one row index per board through a table of weak pointers, so callers that ask with the
 * same localUUID get the same object.
 */
#include "app/pages/edit/excel/excel_row_index.h"

#include <QHash>

std::shared_ptr<ExcelRowIndexVM> ExcelRowIndexVMFamily::get(const QString& localUUID) {
  static QHash<QString, std::weak_ptr<ExcelRowIndexVM>> held;
  if (auto existing = held.value(localUUID).lock()) return existing;
  // Expired entries are swept only here, when a new index is about to be made.
  for (auto it = held.begin(); it != held.end();) it = it->expired() ? held.erase(it) : std::next(it);
  auto made = std::make_shared<ExcelRowIndexVM>(localUUID);
  held.insert(localUUID, made);
  return made;
}
