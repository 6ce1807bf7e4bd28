#pragma once
// A board's spreadsheet binding on its element list: the hidden
// spreadsheet element (kind excel) holds the binding and the opened sheets;
// text, barcode and 2-D code elements are bound to one column each by the
// column's letters. Queries, row stepping, unbinding, and binding columns
// to existing or new elements.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

class EditAllRibbon;
class EditRibbonElement;

// One spreadsheet column offered for new bound elements.
struct NewColumnCellModel {
  bool select = false;
  QString columnTitle;
  QString firstValue;  // the sample shown by the new element
  qint64 colIndex = 0;
  qint64 columnNumber = 1;
  BindDataTypeModel bindDataTypeModel;
  QList<qint64> newRibbonTags;  // the elements made for the column
};

namespace EditAllRibbonExcel {

// ---- queries
std::optional<ExcelRibbonModel> getExcelModel(const EditAllRibbon& list);
std::optional<ExcelSheetModel> getExcelSelectSheetModel(const EditAllRibbon& list);
ExcelCellModel getExcelRowModel(const EditAllRibbon& list, std::optional<qint64> colIndex, qint64 index,
                                const std::optional<QString>& columnCoordinate = std::nullopt);
QString getExcelRowContent(const EditAllRibbon& list, const QString& columnCoordinate, qint64 index);
QList<ExcelCellModel> getColumnList(const EditAllRibbon& list, qint64 colIndex);
// Bound by file name (any kind): counted, marked, not edited in place.
qint64 getExcelBindCount(const EditAllRibbon& list);
bool ribbonHasBindExcel(const EditAllRibbon& list, qint64 tag);
bool anyOneBindExcel(const EditAllRibbon& list);
// Bound as the element's own view model tells: a text by file name, a
// barcode or 2-D code by column title. Only these follow the rows.
bool checkHasAnyRibbonBindExcel(const EditAllRibbon& list);

// ---- changes
// Every bound element shows the cell of output row `index` (0: the header
// row when there is one); no undo step, the document stays unchanged.
void indexExcelRow(EditAllRibbon& list, qint64 index);
// Back to the first data row (the row index of the board set to 1).
void reloadRibbonBindContent(EditAllRibbon& list);
void updateExcel(EditAllRibbon& list, const ExcelRibbonModel& model);
// Every element loses its binding and keeps what it shows; the spreadsheet
// element goes; one undo step.
void unBindExcel(EditAllRibbon& list);
void checkNeedUnBindExcel(EditAllRibbon& list);
// Unbinds the elements of `tags` without an undo step; the list is
// republished either way.
void cancelBindExcel(EditAllRibbon& list, const QList<qint64>& tags);

// ---- column binding
bool checkBindTypeEqual(const BindDataTypeModel& choice, const EditRibbonElement& element);
// Binds column `colIndex` to the element `tag`: in place when its kind and
// code match the choice, else a new element of the chosen kind takes its
// tag and top-left corner.
void bindExcelToRibbon(EditAllRibbon& list, const BindDataTypeModel& choice, qint64 colIndex, bool isPreview,
                       qint64 tag, bool newExcelPreview = false);

struct AddNewOptions {
  std::optional<QRectF> eEffectivePrintingRect{};  // label coordinates, board dots
  bool needColName = false;
  bool newExcelPreview = true;
  std::optional<QRectF> rect{};  // millimetres
};
// New bound elements for `cells`, stacked top to bottom below the lowest
// element (or at the printable area's top), each optionally behind a title
// label; added without an undo step. Gives the new elements' tags in order.
QList<qint64> addExcelBoundElements(EditAllRibbon& list, bool isPreview, const QRectF& labelBgRect,
                                    const QList<NewColumnCellModel>& cells, const AddNewOptions& options);

// The pending elements a binding dialog added (labels and bound elements),
// the pending labels, the pending bound elements.
QList<EditRibbonBaseModel> getExcelNewColNameRibbons(const EditAllRibbon& list);
QList<qint64> getNewAddExcelColumnNameRibbon(const EditAllRibbon& list);
QList<qint64> getNewAddExcelBindRibbon(const EditAllRibbon& list);
// Deletes every pending element in one undo step.
void clearNewAddExcelRibbon(EditAllRibbon& list);
// Toggles the title label of each selected column's pending element,
// moving the element right of a new label or back to the printable left.
// Gives the new labels' tags.
QList<qint64> checkAddColNameRibbon(EditAllRibbon& list, const QRectF& eEffectivePrintingRect,
                                    const QRectF& labelBgRect, const QList<NewColumnCellModel>& cells);
// Another kind for a pending column: its element is replaced, then the
// pending elements are stacked without gaps and the labels follow them.
QCoro::Task<void> changeNewRibbonType(EditAllRibbon& list, NewColumnCellModel cell);

// Widths and heights of a text in the new-element font, in millimetres.
QSizeF excelMeasureText(const QString& text, double pixelSize);

}  // namespace EditAllRibbonExcel
