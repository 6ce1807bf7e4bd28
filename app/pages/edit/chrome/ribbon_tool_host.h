#pragma once
// The property panel host on the right of the editor page: the panel of the
// one selected element's kind (from RibbonPanelRegistry), an empty panel
// for a kind without one, or the help tips when nothing or several
// elements are selected. Built afresh on every change of the selection.
// The panel keeps one width whether its scroll bar shows or not: the bar's
// room is always kept free.
#include "app/pages/edit/chrome/ribbon_panel_registry.h"

#include <QPointer>
#include <QWidget>

class OpenBoard;
class QScrollArea;
class QVBoxLayout;

class RibbonToolHost : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { help, empty, panel };

  explicit RibbonToolHost(OpenBoard& board, QWidget* parent = nullptr);
  Shown shown() const { return shown_; }
  // The widget now shown (the help panel, the empty panel or the kind's).
  QWidget* currentPanel() const { return current_; }
  OpenBoard& board() const { return board_; }
  // What a panel for that element gets.
  RibbonPanelContext contextFor(const RibbonElementPtr& ribbon) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void rebuild();
  void reserveScrollBar();

  OpenBoard& board_;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> current_;
  Shown shown_ = Shown::help;
};

namespace EditorChromeParts {
RibbonToolHost* getRibbonToolWidget(OpenBoard& board);
}  // namespace EditorChromeParts
