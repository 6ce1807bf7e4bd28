#pragma once
// One typed value in a panel's number field is one change, however many keys
// made it. The field reports a value when the entry ends (Enter, a tap
// outside) and again when it then loses the focus; a panel that records an
// undo step per report recorded two, the second changing nothing. This
// passes on the first report of each entry only: an entry begins when the
// field takes the focus. An entry that ends with the focus nowhere (Enter)
// gives it back to the editor's shortcut listener, so Ctrl+Z undoes it.
#include "app/controls/input_qty.h"

#include <memory>

class InputNumWidget;

class NumberEntryOnce {
 public:
  explicit NumberEntryOnce(QtyDoneCallback report);
  // For the field's finish and outside-tap reports.
  QtyDoneCallback callback() const;
  // The field, once it is made: its focus begins each entry.
  void watch(InputNumWidget* field) const;

 private:
  struct State {
    QtyDoneCallback report;
    bool reported = false;
  };
  std::shared_ptr<State> state_;
};
