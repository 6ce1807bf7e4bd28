#pragma once
// The new-element toolbar on the left of the editor page: one icon button
// per element kind; each adds one element (most at once with the kind's
// defaults, three after a catalog or picker dialog) through addNewRibbon.
#include <QWidget>

class EditorBoard;

class NewRibbonToolWidget : public QWidget {
  Q_OBJECT
 public:
  explicit NewRibbonToolWidget(EditorBoard& board, QWidget* parent = nullptr);
  // The caption keys of the buttons, top to bottom.
  static const QStringList& buttonKeys();

 private:
  void rebuild();
  void run(int index);

  EditorBoard& board_;
  QWidget* content_ = nullptr;
  int excelElements_ = -1;
};

namespace EditorBoardTool {
NewRibbonToolWidget* getNewRibbonToolWidget(EditorBoard& board);
}  // namespace EditorBoardTool
