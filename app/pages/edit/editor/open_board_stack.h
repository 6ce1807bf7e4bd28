#pragma once
// The editor area's board stack: one editing page per open board, built
// when the open-board list gains a board and dropped when it loses it,
// every page as large as the stack, the current one on top. Each page's
// canvas serves its board as the editing state's board view (capture,
// zoom, the Alt wheel), and the whole stack sits inside the editor's
// shortcut listener.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class EditGlobalScope;
class OpenBoard;
class KeyboardListenerWidget;
class StateBoardDocument;
namespace board {
class BoardPage;
}

class OpenBoardStack : public QWidget {
  Q_OBJECT
 public:
  explicit OpenBoardStack(EditGlobalScope& global, QWidget* parent = nullptr);
  ~OpenBoardStack() override;

  // The page of an open board, or null.
  [[nodiscard]] board::BoardPage* pageOf(const OpenBoard* board) const;
  // The pages bottom first; the current board's page is the last.
  [[nodiscard]] QList<board::BoardPage*> pagesInPaintOrder() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Page;
  void rebuild();

  EditGlobalScope& global_;
  std::vector<std::unique_ptr<Page>> pages_;
};

// The editor area: every open board stacked inside the shortcut listener.
KeyboardListenerWidget* buildEditorArea(EditGlobalScope& global);
