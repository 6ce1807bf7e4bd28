#include "app/pages/edit/state/edit_transaction.h"

#include "app/pages/edit/state/edit_all_ribbon.h"

#include <utility>

EditTransaction::EditTransaction(EditAllRibbon* list, EditStepOptions options) : list_(list) {
  if (!list) return;
  // From here every step asked of the list joins the open edit.
  ++list->openEdits_;
  list->takeStep({options.settleMs, std::move(options.background), options.evenUnchanged});
}

EditTransaction::~EditTransaction() {
  if (!list_ || --list_->openEdits_ > 0) return;
  list_->takeStep(std::exchange(list_->pending_, {}));
}

void editStep(EditAllRibbon* list, const std::function<void()>& change, EditStepOptions options) {
  const EditTransaction step(list, std::move(options));
  if (change) change();
}
