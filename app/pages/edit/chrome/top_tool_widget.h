#pragma once
// The top menu bar of one board: the file group (new, save, save as,
// print, template settings), the edit group (copy, lock, rotate, mirror,
// delete, undo, redo), the guides and grid switches and the spreadsheet
// data area. It keeps no state: it rebuilds from the selection, the undo
// history and the element list whenever one of them changes.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include "app/model/template_model.h"

class ChromeBoardView;
class OpenBoard;
class QHBoxLayout;
#include <QMenu>

// "(Ctrl+C)": the modifier word is never localised.
QString shortcutHint(const QString& key);

// The buttons' captions: font size and the room kept on each side, in
// design units.
inline constexpr double kTopMenuCaptionUnits = 13;
inline constexpr double kTopMenuCaptionInsetUnits = 4;
// A button's width: 70 units, or wider when its caption needs it.
double topMenuButtonWidth(const QString& caption);

class TopToolWidget : public QWidget {
  Q_OBJECT
 public:
  TopToolWidget(OpenBoard& board, ChromeBoardView* view, QWidget* parent = nullptr);
  ~TopToolWidget() override;

  // The caption key of the lock button as the rule gives it now.
  QString lockCaption() const;
  bool mirrorEnabled() const;
  // The save-as menu while it is open (it opens on hover).
  QMenu* saveAsMenu() const { return menu_; }
  void openSaveAsMenu();

  // The commands, as the buttons run them.
  void newLabel();
  void save();
  QCoro::Task<void> saveAsNewTemplate(QString name);
  void templateSettings();
  // Steps 2-8 of the template settings with the dialog's record.
  void applyTemplateSettings(const TemplateModel& fromDialog);
  QCoro::Task<void> mirror();
  void deleteSelected();
  void undoRedo(bool undo);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void rebuild();

  OpenBoard& board_;
  QPointer<ChromeBoardView> view_;
  QWidget* content_ = nullptr;
  QPointer<QMenu> menu_;
};

namespace EditorChromeParts {
TopToolWidget* topToolWidget(OpenBoard& board, ChromeBoardView* view);
}  // namespace EditorChromeParts
