#pragma once
// The spreadsheet import dialog: an opened spreadsheet as a grid in which
// the user chooses the rows of a board's batch output. Import mode (no
// model given) reads the file, shows every sheet on a tab and offers the
// header switch and the way back to the file picker; row-selection mode
// shows the binding's sheet and changes only which rows are chosen.
#include "app/model/ribbons/excel_ribbon_model.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppButton;
class QLineEdit;
class QTableView;
class SwitchButton;
class TabContainer;
class ExcelSheetTableModel;

// The grid's scroll offsets (x, y), both 0 at first.
class ExcelDragPosition : public QObject {
  Q_OBJECT
 public:
  double x() const { return x_; }
  double y() const { return y_; }
  void updateX(double x);
  void updateY(double y);

 signals:
  void changed();

 private:
  double x_ = 0;
  double y_ = 0;
};

class ExcelImportDataViewModel : public QObject {
  Q_OBJECT
 public:
  // Reads the file 500 ms later when the key model has no sheets.
  explicit ExcelImportDataViewModel(ExcelRibbonModel key, QObject* parent = nullptr);

  const ExcelRibbonModel& state() const { return state_; }
  const ExcelRibbonModel& excelRibbonModel() const { return key_; }
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }

  std::optional<ExcelSheetModel> getSelectSheetModel() const;
  void searchWord(const QString& text);
  void firstRowSelected(bool value);
  void onTapSelectAll(const QList<qint64>& indexes);
  void clearSelect();
  void selectIndex(const QList<qint64>& indexes, bool removeExists = true);
  void clearAllSelect(const QList<qint64>& indexes);
  static ExcelRibbonModel initSelectAll(const ExcelRibbonModel& model);
  void selectAllx();
  void setSheetName(int position);

 signals:
  void changed();

 private:
  QCoro::Task<void> load();
  void set(ExcelRibbonModel next);

  ExcelRibbonModel key_;
  ExcelRibbonModel state_;
  int index_ = 0;
};

// One sheet's grid: the search bar, the header with the count of chosen
// rows and the column titles, the rows with their choice marks.
class ExcelSheetGrid : public QWidget {
  Q_OBJECT
 public:
  ExcelSheetGrid(ExcelImportDataViewModel& vm, int sheetPosition, bool importMode, QWidget* parent = nullptr);

  QTableView* table() const { return table_; }
  QLineEdit* searchField() const { return search_; }
  ExcelDragPosition& dragPosition() { return drag_; }
  // The sheet row positions shown, in order.
  QList<qint64> shownRows() const;
  bool allShownChosen() const;
  void tapSelectAll();
  // "chosen/data rows", as the header shows it.
  QString counterText() const;
  QString columnTitle(int column) const;
  // The rows as shown: each row's number cell and values.
  QStringList rowTexts(int shownRow) const;

 private:
  void refresh();
  bool searchApplies() const;

  ExcelImportDataViewModel& vm_;
  int sheet_;
  bool importMode_;
  QLineEdit* search_ = nullptr;
  QTableView* table_ = nullptr;
  ExcelSheetTableModel* model_ = nullptr;
  ExcelDragPosition drag_;
};

class ExcelDataImportWidget : public QWidget {
  Q_OBJECT
 public:
  // Row-selection mode: path and title "", a previous step that does nothing, and the model.
  ExcelDataImportWidget(std::function<void(ExcelRibbonModel)> onOk, QString filePath, QString title,
                        std::function<void()> onPrevious, std::optional<ExcelRibbonModel> model = std::nullopt,
                        QWidget* parent = nullptr);

  ExcelImportDataViewModel& viewModel() const { return *vm_; }
  bool importMode() const { return importMode_; }
  QString titleText() const;
  void setLayerTag(const QString& tag) { tag_ = tag; }
  QString layerTag() const { return tag_; }

  AppButton* okButton() const { return ok_; }
  AppButton* backButton() const { return back_; }
  SwitchButton* headerSwitch() const { return switch_; }
  TabContainer* tabs() const { return tabs_; }
  ExcelSheetGrid* grid() const;
  // What the sheet area shows: "error", "loading" or "sheet".
  QString sheetAreaState() const;

  void ok();
  void previous();
  void close();

 private:
  void rebuildArea();
  void rebuildButtons();

  std::function<void(ExcelRibbonModel)> onOk_;
  QString path_;
  QString title_;
  std::function<void()> onPrevious_;
  bool importMode_;
  std::unique_ptr<ExcelImportDataViewModel> vm_;
  QString tag_;
  QWidget* area_ = nullptr;
  QWidget* areaContent_ = nullptr;
  QString areaState_;
  TabContainer* tabs_ = nullptr;
  QPointer<ExcelSheetGrid> single_;
  QWidget* buttons_ = nullptr;
  AppButton* ok_ = nullptr;
  AppButton* back_ = nullptr;
  SwitchButton* switch_ = nullptr;
  bool closed_ = false;
};

// Import mode on the dialog layer; the title is the file's name less its
// digest prefix.
QCoro::Task<ExcelDataImportWidget*> excelDataImportWidgetDialog(std::function<void(ExcelRibbonModel)> onOk,
                                                                QString filePath, std::function<void()> onPrevious);
// Row-selection mode on the dialog layer.
ExcelDataImportWidget* excelRowSelectionDialog(const ExcelRibbonModel& model,
                                               std::function<void(ExcelRibbonModel)> onOk);
