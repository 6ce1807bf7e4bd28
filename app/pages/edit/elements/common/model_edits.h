#pragma once
// How the element view models change their kind's model: take the last
// state, change a copy, hand it back as one update (the board, undo and
// saving see one change).
#include <utility>

template <class ViewModel, class Edit>
void editLastState(ViewModel& vm, Edit&& edit) {
  auto model = vm.getLastState();
  std::forward<Edit>(edit)(model);
  vm.updateModel(model);
}

// Unbinding a spreadsheet column forgets the file, the column and the
// cell together.
template <class ViewModel>
void unbindSpreadsheetColumn(ViewModel& vm) {
  editLastState(vm, [](auto& m) {
    m.excelFileName.clear();
    m.excelColumnName.clear();
    m.excelColumnCoordinate.clear();
  });
}
