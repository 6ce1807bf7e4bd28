#pragma once
// The spreadsheet dialogs joined to an open board: the import chain (file
// picker, import dialog, bind-data dialog), editing the binding, changing
// the data source, unbinding (asked, or on its own when the last bound
// element goes), the new-element toolbar's spreadsheet button and the top
// bar's row navigator with its menu.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "app/pages/edit/chrome/editor_services.h"

#include <qcoro/qcorotask.h>
#include <QList>

class EditAllRibbon;
class OpenBoard;
class QMenu;
class QWidget;

namespace OpenBoardExcel {

// Waits between the chain's dialogs, in ms.
inline constexpr qint64 kAfterPickMs = 500;
inline constexpr qint64 kBeforeBindDataMs = 400;
inline constexpr qint64 kBackToPickerMs = 300;
inline constexpr qint64 kBeforeRecordMs = 500;

void showImportExcelDialog(OpenBoard& board);
void showEditExcelDialog(OpenBoard& board, const ExcelRibbonModel& binding, bool firstImport,
                         const TemplateModel& templateModel);
// The dialog's result replaces the board's elements; one undo step 500 ms
// later, the selection cleared.
QCoro::Task<void> importExcelBind(OpenBoard& board, ExcelRibbonModel binding, QList<EditRibbonBaseModel> wrappers);
void unbindExcelDialog(OpenBoard& board);
void unbindExcel(OpenBoard& board);
void checkNeedUnbindExcel(OpenBoard& board, const QList<RibbonType>& removed);
// The three commands of a bound board: edit, change data source, unbind.
QMenu* excelMenu(OpenBoard& board, QWidget* parent);

}  // namespace OpenBoardExcel

// A property panel's column binding of one text, barcode or 2-D code
// element: 100 ms later the column dialog opens (with the element's column
// chosen when `change`); its choice binds the element in place or by a
// replacing one, and 150 ms later one undo step is recorded and the row
// the board shows is put into the elements.
void excelBindElementColumn(EditAllRibbon& list, qint64 tag, bool change);

class ExcelEditorSpreadsheet final : public EditorSpreadsheet {
 public:
  void checkNeedUnbindExcel(OpenBoard& board, const QList<RibbonType>& removed) override;
  void indexFirst(OpenBoard& board) override;
  void showImportExcelDialog(OpenBoard& board) override;
  QWidget* excelTopToolBar(OpenBoard& board) override;
  QWidget* excelToolButton(OpenBoard& board, const QString& icon, const QString& key) override;
};

// Installs the spreadsheet pages into the editor (once per run).
void installExcelEditor();
