#pragma once
// The open boards: one OpenBoard per open template (its DocumentScope and
// the save command), the list of them with the current one
// (OpenBoardsViewModel, one for the run: editorBoards() makes it and
// hands it to the global scope to keep), closing with the save question, and
// the keyboard actions that work on the current board.
//
// The board's canvas implements OpenBoardView and attaches it with
// OpenBoard::setView(); the editing state calls it for the capture, the
// zoom, the Alt-wheel move, printing and the new-label dialog. The board
// stack watches OpenBoardsViewModel::changed() and openBoards().
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/template_model.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/render/label_scene.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class EditAllRibbon;
class EditRecord;
class EditTapRibbonViewModel;
class EditTemplateViewModel;
class QWidget;

// What the board's canvas does for the editing state.
class OpenBoardView {
 public:
  virtual ~OpenBoardView() = default;
  // The whole editing canvas as PNG bytes at pixel ratio 1, after the
  // board's settling wait; empty when it cannot be rendered.
  virtual QCoro::Task<QByteArray> capturePng() = 0;
  virtual double zoom() const = 0;
  virtual double maxZoom() const = 0;
  virtual double minZoom() const = 0;
  // Applies a zoom already clamped to the limits.
  virtual void zoomTemplate(double zoom) = 0;
  // Alt+wheel: true moves the board's vertical position by +20, false by -20.
  virtual void dragLabelY(bool up) = 0;
  virtual void printTemplate() = 0;
  virtual void showAddNewLabel() = 0;
  // The label as the canvas draws it now, its paper and background
  // pictures included; none when the view cannot tell.
  virtual std::optional<render::LabelScene> labelScene() const { return std::nullopt; }
};

class OpenBoard : public QObject {
  Q_OBJECT
 public:
  OpenBoard(const TemplateModel& model, EditGlobalScope& global,
            std::optional<ExcelRibbonModel> excelRibbonModel = std::nullopt, QObject* parent = nullptr);
  ~OpenBoard() override;

  DocumentScope& scope() { return scope_; }
  // The template it was opened with.
  const TemplateModel& templateModel() const { return scope_.openedWith(); }
  // Null once the board was closed.
  EditTemplateViewModel* templateViewModel() const { return scope_.templateViewModel(); }
  EditAllRibbon* allRibbon() const { return scope_.allRibbon(); }
  EditTapRibbonViewModel* selection() const { return scope_.selection(); }
  EditRecord* record() const;

  // The template state's localUUID (the board's id) and cloud id (-1 none).
  QString id() const;
  qint64 cloudTemplateId() const;
  TemplateModel getLastState() const;
  bool isClosed() const { return scope_.isReleased(); }

  void setView(OpenBoardView* view) { view_ = view; }
  OpenBoardView* view() const { return view_; }

  // True when it showed the save question (the caller stops).
  bool checkNeedSave();
  // The save command: capture, then saveTemplateToDB. True when the record
  // and its files were written. A second call while one runs does nothing
  // (returns false).
  QCoro::Task<bool> saveTemplate(std::function<void()> onCaptureDone, std::function<void()> onCaptureStart);
  bool isSaving() const { return saving_; }

 signals:
  void saveFinished(bool ok);

 private:
  EditGlobalScope& global_;
  DocumentScope scope_;
  OpenBoardView* view_ = nullptr;
  bool saving_ = false;
};

class OpenBoardsViewModel : public QObject {
  Q_OBJECT
 public:
  explicit OpenBoardsViewModel(EditGlobalScope& global);
  ~OpenBoardsViewModel() override;

  // The current board's id, "-1" when none.
  const QString& state() const { return state_; }
  const QString& currentId() const { return currentId_; }
  QList<OpenBoard*> openBoards() const;
  QList<EditRibbonBaseModel>& clipboard() { return clipboard_; }

  void addEditorModel(const TemplateModel& model, std::optional<ExcelRibbonModel> excelRibbonModel = std::nullopt);
  void refreshUI();
  QList<TemplateModel> getAllEditorModel() const;
  OpenBoard* getLabelEditBoard(const QString& id, qint64 templateId = 0) const;
  void tapShowEditor(const QString& id, qint64 templateId = 0);
  void showLabelEditBoard(const QString& id);
  void closeBoard(const QString& id, std::optional<int> index = std::nullopt, bool skipTipsSave = true);
  // Null until a board was shown, or after the current one was closed.
  OpenBoard* currentBoard() const { return current_.board; }
  bool isBoardOfCurrentUUID(const OpenBoard* board) const;

  // ---- keyboard actions on the current board
  void keyboardSelectAllRibbon();
  void selectRibbonMoveLRTD(double dx = 0, double dy = 0);
  void cancelSelectRibbon();
  void deleteSelectRibbon();
  void redoAndUndo(bool undo);
  void rotationSelectRibbon();
  void keyboardTextStyleRibbon(bool bold = false, bool italic = false, bool underline = false);
  void saveTemplate();
  void printTemplate();
  void zoomTemplate(bool zoomIn, std::optional<double> scale = std::nullopt);

 signals:
  void changed(const QString& state);

 private:
  void publish(const QString& id);
  void removeBoard(OpenBoard* board);

  struct EditCurrentLabelProviderModel {
    QString localUUID;
    QPointer<OpenBoard> board;
  };
  EditGlobalScope& global_;
  QString state_ = QStringLiteral("-1");
  QString currentId_ = QStringLiteral("-1");
  EditCurrentLabelProviderModel current_;
  QList<EditRibbonBaseModel> clipboard_;
  QList<OpenBoard*> boards_;
};

// The run's open-board list over `global`, made on first ask; the global
// scope keeps it and ends it before itself.
OpenBoardsViewModel& editorBoards(EditGlobalScope& global = EditGlobalScope::instance());

// The frame of a property panel: light grey, 20 design units of padding
// (or the given one), named by `key` so a panel for another element is
// built afresh.
QWidget* toolWidget(QWidget* child, const QString& key, std::optional<double> padding = std::nullopt);
