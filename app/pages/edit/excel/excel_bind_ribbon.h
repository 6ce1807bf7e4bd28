#pragma once
// Binding one element to one spreadsheet column: the column binding dialog
// (which column, shown as text, a barcode or a 2-D code, checked against
// the column's data), and the new-element column list behind the
// bind-data dialog's add mode.
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

class AppButton;
class ArrowListButton;
class QMenu;
class TextLocalize;

// Whether every value of the column fits the choice's kind and code (the
// kind's column entry says; a kind without a check takes any value).
bool excelColumnFits(const ExcelRibbonModel& binding, qint64 colIndex, const BindDataTypeModel& choice);
// Whether a spreadsheet column binds to the kind (its trait says).
bool isSpreadsheetBindable(RibbonType type);
// The text a kind choice shows: "Text", or "Barcode / Code128".
QString excelKindText(const BindDataTypeModel& choice);
// Fills a kind menu from the bindable kinds' column entries: an entry per
// kind, or a menu of its symbologies; `chosen` gets the choice (no column).
void addColumnKindChoices(QMenu* menu, QObject* context, const std::function<void(const BindDataTypeModel&)>& chosen);
// The column titles the dialogs offer: one per cell of the first row.
QStringList excelColumnTitles(const ExcelRibbonModel& binding);

class ExcelBindRibbonDialog : public QWidget {
  Q_OBJECT
 public:
  ExcelBindRibbonDialog(RibbonType kind, ExcelRibbonModel binding, std::optional<qint64> selectColIndex,
                        std::function<void(BindDataTypeModel)> onDone, QWidget* parent = nullptr);

  const BindDataTypeModel& choice() const { return choice_; }
  ArrowListButton* columnButton() const { return column_; }
  QWidget* kindButton() const { return kind_; }
  AppButton* okButton() const { return ok_; }
  AppButton* cancelButton() const { return cancel_; }
  QMenu* kindMenu() const { return menu_; }
  void setLayerTag(const QString& tag) { tag_ = tag; }

  // What the list and the menu do when an entry is chosen.
  void chooseColumn(qint64 column);
  // A kind and its symbology (-1: none) for the chosen column; refused with
  // a toast when the column's data does not fit it.
  void chooseKind(RibbonType type, qint64 code);

 private:
  void refresh();
  void toggleMenu();
  void mismatch();

  RibbonType kindOpened_;
  ExcelRibbonModel binding_;
  std::function<void(BindDataTypeModel)> onDone_;
  BindDataTypeModel choice_;
  QStringList titles_;
  ArrowListButton* column_ = nullptr;
  QWidget* kind_ = nullptr;
  TextLocalize* kindText_ = nullptr;
  QMenu* menu_ = nullptr;
  QWidget* buttons_ = nullptr;
  AppButton* ok_ = nullptr;
  AppButton* cancel_ = nullptr;
  QString tag_;
};

// Shows the dialog; on OK it closes first, then onDone gets the choice.
ExcelBindRibbonDialog* bindRibbonDialog(const ExcelRibbonModel& binding, std::function<void(BindDataTypeModel)> onDone,
                                        RibbonType kind, std::optional<qint64> selectColIndex = std::nullopt);

struct AddNewBindRibbonModel {
  QList<NewColumnCellModel> columnCellList;
  bool addColName = false;
  bool allSelected = false;
};

// The columns offered for new bound elements: one entry per title cell.
class ExcelAddNewBindRibbonViewModel : public QObject {
  Q_OBJECT
 public:
  ExcelAddNewBindRibbonViewModel(const QList<ExcelCellModel>& titles, const QList<ExcelCellModel>& firstRow,
                                 QObject* parent = nullptr);

  const AddNewBindRibbonModel& state() const { return state_; }
  qint64 selectCount() const;
  // Flips the column; gives its new choice.
  bool select(qint64 position);
  void selectAll();
  bool isAllSelected() const { return state_.allSelected; }
  void updateAddColName();
  void updateBindModel(qint64 position, const BindDataTypeModel& choice);
  NewColumnCellModel getColumnModel(qint64 position) const;
  void updateCellNewRibbonTags(const QList<EditRibbonBaseModel>& wrappers);
  void clearCellNewRibbonTags(qint64 position);
  void reset();

 signals:
  void changed();

 private:
  NewColumnCellModel* cell(qint64 position);
  AddNewBindRibbonModel state_;
};
