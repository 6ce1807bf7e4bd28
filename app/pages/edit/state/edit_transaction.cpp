/*
 * Gathers nested edits of one list into a single step: the constructor raises the list's count of
 * open edits and hands over the step's options, the destructor has the list close the edit.
 */
#include "app/pages/edit/state/edit_transaction.h"

#include "app/pages/edit/state/edit_all_ribbon.h"

#include <utility>

EditTransaction::EditTransaction(EditAllRibbon* list, EditStepOptions options) : list_(list) {
  if (!list) return;
  // From here every step asked of the list joins the open edit.
  std::optional<QList<EditRibbonBaseModel>> before;
  // Only the outermost edit takes this copy, before its change runs.
  if (list->openEdits_ == 0) before = list->getAllRibbonModel();
  ++list->openEdits_;
  list->takeStep({options.settleMs, std::move(options.background), options.evenUnchanged, std::move(before)});
}

EditTransaction::~EditTransaction() {
  if (list_) list_->closeEdit();
}

void finishEdit(EditAllRibbon* list, EditStepOptions options) {
  // The change is already made, so there is no earlier copy to compare with and evenUnchanged is
  // set whatever the caller passed.
  if (list) list->takeStep({options.settleMs, std::move(options.background), true, std::nullopt});
}

void editStep(EditAllRibbon* list, const std::function<void()>& change, EditStepOptions options) {
  const EditTransaction step(list, std::move(options));
  if (change) change();
}
