#pragma once
// The bind-data dialog: on a private copy of the document, the table of
// the label's text, barcode and 2-D code elements (bind, change, unbind)
// or the table of the spreadsheet's columns (new bound elements), with a
// preview of the label. Nothing reaches the board until OK, which hands
// the binding and the whole element list to the caller.
#include "app/core/content_mode.h"
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/model/template_model.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppButton;
class DocumentScope;
class EditAllRibbon;
class ExcelAddNewBindRibbonViewModel;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class SwitchButton;

class ExcelBindDataViewModel : public QObject {
  Q_OBJECT
 public:
  explicit ExcelBindDataViewModel(ExcelRibbonModel opening, QObject* parent = nullptr);

  const ExcelRibbonModel& state() const { return state_; }
  ExcelRibbonModel getLastState() const { return state_; }
  void reload();
  // The opening binding with these rows (not the current state).
  void updateSelectIndex(const QList<qint64>& rows);
  std::optional<ExcelSheetModel> getSelectSheetModel() const;
  // Column titles: the first row's cells, or "Column n" without a header.
  QList<ExcelCellModel> getFirstRowData() const;
  // The cells of the first chosen row.
  QList<ExcelCellModel> getSecondRowData() const;
  // The cell with these letters in the sheet's second row.
  ExcelCellModel getExcelRowModel(const QString& letters) const;

 signals:
  void changed();

 private:
  ExcelRibbonModel opening_;
  ExcelRibbonModel state_;
};

// The wrappers with every bound text, barcode and 2-D code element moved
// onto the data source `vm` describes: re-bound with the new file name and
// the new sheet's second row, or unbound when its column is gone (or, for
// codes, has an empty cell).
QList<EditRibbonBaseModel> updateRibbonContent(const QList<EditRibbonBaseModel>& wrappers, const QString& fileName,
                                               const ExcelBindDataViewModel& vm);

class ExcelBindDataWidget : public QWidget {
  Q_OBJECT
 public:
  using Done = std::function<void(ExcelRibbonModel, QList<EditRibbonBaseModel>)>;
  ExcelBindDataWidget(TemplateModel templateModel, bool firstImport, ExcelRibbonModel binding, Done onDone,
                      QWidget* parent = nullptr);
  ~ExcelBindDataWidget() override;

  ExcelBindDataViewModel& viewModel() const { return *vm_; }
  ExcelAddNewBindRibbonViewModel& addNew() const { return *addNew_; }
  EditAllRibbon& previewList() const;
  ContentMode mode() const { return mode_; }
  bool otherElements() const { return otherElements_; }
  void setLayerTag(const QString& tag) { tag_ = tag; }

  // What the header shows: "Edit template content(n)" (empty without other
  // elements) and "Add bound content(k)".
  QStringList headerTexts() const;
  QList<AppButton*> modeButtons() const { return modeButtons_; }
  // The element table's rows: their tags, in order.
  QList<qint64> elementRows() const { return elementTags_; }
  QWidget* elementRow(int i) const { return elementRowViews_.value(i); }
  QWidget* columnRow(int i) const { return columnRowViews_.value(i); }
  QWidget* selectAllMark() const { return selectAll_; }
  SwitchButton* columnNameSwitch() const { return colNameSwitch_; }
  AppButton* selectDataButton() const { return selectData_; }
  AppButton* resetButton() const { return reset_; }
  AppButton* cancelButton() const { return cancel_; }
  AppButton* okButton() const { return ok_; }
  QLabel* preview() const { return preview_; }

  // The commands, as the controls run them.
  void setMode(ContentMode mode);
  void bindOrEdit(qint64 tag, bool edit);
  void unBindRibbon(qint64 tag);
  void tapColumn(qint64 position);
  void tapSelectAll();
  void switchColumnNames();
  void chooseColumnKind(qint64 position, const BindDataTypeModel& choice);
  void selectData();
  void reset();
  void ok();
  void cancel();

 private:
  void buildHeader();
  void rebuildElementTable();
  void rebuildColumnTable();
  void rebuildPreview();
  void rebuildButtons();
  void refreshAll();
  void previewBoundColumns(const QList<qint64>& positions);
  QList<qint64> newColumnTags() const;
  QRectF labelRect() const;
  QRectF printableRect() const;

  Done onDone_;
  bool otherElements_ = false;
  ContentMode mode_ = ContentMode::addNew;
  QString tag_;
  std::unique_ptr<ExcelBindDataViewModel> vm_;
  std::unique_ptr<DocumentScope> scope_;
  QList<EditRibbonBaseModel> saved_;
  std::unique_ptr<ExcelAddNewBindRibbonViewModel> addNew_;

  QWidget* header_ = nullptr;
  QList<AppButton*> modeButtons_;
  QStackedWidget* tables_ = nullptr;
  QWidget* elementTable_ = nullptr;
  QWidget* columnTable_ = nullptr;
  QList<qint64> elementTags_;
  QList<QWidget*> elementRowViews_;
  QList<QWidget*> columnRowViews_;
  QWidget* selectAll_ = nullptr;
  SwitchButton* colNameSwitch_ = nullptr;
  QLabel* preview_ = nullptr;
  QWidget* buttons_ = nullptr;
  AppButton* selectData_ = nullptr;
  AppButton* reset_ = nullptr;
  AppButton* cancel_ = nullptr;
  AppButton* ok_ = nullptr;
  bool closed_ = false;
};

// Shows the dialog on the dialog layer and returns at once.
ExcelBindDataWidget* excelBindDataDialog(const TemplateModel& templateModel, bool firstImport,
                                         const ExcelRibbonModel& binding, ExcelBindDataWidget::Done onDone);
