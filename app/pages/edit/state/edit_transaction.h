#pragma once
// The ways an edit reaches the undo history: editStep() makes the change
// and records its step, or an EditTransaction opened at the top of a scope
// records, when the scope ends, what the scope changed. Transactions opened
// while another is open join it, so an edit made of other edits is one
// step, taken after the longest wait any of them asked for. When the
// outermost ends and the board is as it was at its start, there is no
// step, unless a new background, a change made during the wait, or the
// edit itself asks for one (the list's own commands and the controls that
// step also on an unchanged value do).
//
// A change spread over several events (typing, a drag, a picture fetched)
// is made as it comes; finishEdit() at its end records its step.
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class EditAllRibbon;

struct EditStepOptions {
  // What the change sets going in later turns of the loop (a refit, a
  // picture read) settles within this wait and is part of the step.
  qint64 settleMs = 0;
  // The background the edit put in force; a new one alone is a change.
  std::optional<QString> background = std::nullopt;
  // A control that reports its current value again still makes a step.
  bool evenUnchanged = false;
};

class EditTransaction {
 public:
  // Without a list the scope's changes are made and nothing is recorded.
  explicit EditTransaction(EditAllRibbon* list, EditStepOptions options = {});
  explicit EditTransaction(EditAllRibbon& list, EditStepOptions options = {})
      : EditTransaction(&list, std::move(options)) {}
  ~EditTransaction();
  EditTransaction(const EditTransaction&) = delete;
  EditTransaction& operator=(const EditTransaction&) = delete;

 private:
  QPointer<EditAllRibbon> list_;  // the change may close the document
};

// The step of an edit made over several events, taken as the board is
// once the wait is over.
void finishEdit(EditAllRibbon* list, EditStepOptions options = {});
inline void finishEdit(EditAllRibbon& list, EditStepOptions options = {}) { finishEdit(&list, std::move(options)); }

// Makes change (also without a list) as one step of list.
void editStep(EditAllRibbon* list, const std::function<void()>& change, EditStepOptions options = {});
inline void editStep(EditAllRibbon& list, const std::function<void()>& change, EditStepOptions options = {}) {
  editStep(&list, change, std::move(options));
}
