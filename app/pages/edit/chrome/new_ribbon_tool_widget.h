#pragma once
// The new-element toolbar on the left of the editor page: one button per
// entry of the insert bar's table (insert_bar_table.h), top to bottom; each
// adds one element of its kind (most at once with the kind's defaults, some
// after a catalog or picker dialog).
#include <QWidget>

class OpenBoard;

class NewRibbonToolWidget : public QWidget {
  Q_OBJECT
 public:
  explicit NewRibbonToolWidget(::OpenBoard& board, QWidget* parent = nullptr);

 private:
  void rebuild();

  ::OpenBoard& board_;
  QWidget* content_ = nullptr;
  int excelElements_ = -1;
};

namespace EditorChromeParts {
NewRibbonToolWidget* getNewRibbonToolWidget(::OpenBoard& board);
}  // namespace EditorChromeParts
