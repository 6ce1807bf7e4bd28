/*
 * Takes a board through binding to a spreadsheet: pick a file, import it, edit the binding, then
 * replace the element list with the result. The steps are joined by callbacks and timers, during
 * which the board may close, so they hold it by QPointer and check it again before going on. The
 * same functions serve the row bar, the tool button and their menu, and installExcelEditor
 * registers them with the editor's services. Binding a single element works on the element list
 * alone, without the board.
 */
#include "app/pages/edit/excel/excel_editor.h"
#include "app/controls/dialog_layer.h"

#include "app/controls/image_btn_widget.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_bind_data.h"
#include "app/pages/edit/excel/excel_bind_ribbon.h"
#include "app/pages/edit/excel/excel_file_pick.h"
#include "app/pages/edit/excel/excel_import.h"
#include "app/pages/edit/excel/excel_row_bar.h"
#include "app/pages/edit/excel/excel_row_index.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_ribbon_element.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"

#include <QMenu>
#include <QPointer>

namespace OpenBoardExcel {

namespace {
// The pointer turns null when the board is destroyed, but a board can also be closed while its
// object still exists, or have no element list, so all three are tested.
bool alive(const QPointer<OpenBoard>& b) { return b && !b->isClosed() && b->allRibbon(); }
}  // namespace

void showImportExcelDialog(OpenBoard& board) {
  QPointer<OpenBoard> b(&board);
  excelFilePickDialog([b](QString path) {
    AppTimer::instance().singleShot(kAfterPickMs, [b, path] {
      if (!alive(b)) return;
      excelDataImportWidgetDialog(
          [b](ExcelRibbonModel binding) {
            if (!alive(b)) return;
            // The template as it is now, with the current elements.
            const TemplateModel t = b->templateViewModel()->getTemplateModel(b->allRibbon());
            AppTimer::instance().singleShot(kBeforeBindDataMs, [b, binding, t] {
              if (alive(b)) showEditExcelDialog(*b, binding, true, t);
            });
          },
          path,
          [b] {
            // The import dialog's last callback leads back to the file picker by starting the
            // whole flow again.
            AppTimer::instance().singleShot(kBackToPickerMs, [b] {
              if (alive(b)) showImportExcelDialog(*b);
            });
          });
    });
  });
}

void showEditExcelDialog(OpenBoard& board, const ExcelRibbonModel& binding, bool firstImport,
                         const TemplateModel& templateModel) {
  QPointer<OpenBoard> b(&board);
  excelBindDataDialog(
      templateModel, firstImport, binding, [b](ExcelRibbonModel done, QList<EditRibbonBaseModel> wrappers) {
        if (!alive(b)) return;
        // The coroutine lambda takes its values as parameters, not captures. Parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda at the
        // first suspension. Bound content is reloaded only after the import has finished, with the
        // board checked again.
        [](QPointer<OpenBoard> target, ExcelRibbonModel model, QList<EditRibbonBaseModel> list) -> QCoro::Task<void> {
          co_await importExcelBind(*target, model, list);
          if (alive(target)) EditAllRibbonExcel::reloadRibbonBindContent(*target->allRibbon());
        }(b, done, wrappers);
      });
}

// The caller must have checked that the board has an element list, as it is used at once.
QCoro::Task<void> importExcelBind(OpenBoard& board, ExcelRibbonModel binding, QList<EditRibbonBaseModel> wrappers) {
  QPointer<OpenBoard> b(&board);
  EditAllRibbon& list = *board.allRibbon();
  // The binding travels in the spreadsheet element of the new list.
  for (auto& w : wrappers)
    if (ribbonTraitsOfCode(w.type).sheet) w = w.copyWith({.ribbonModelx = excelRibbonModelRunTimeJson(binding)});
  // Everything on the board is dropped and rebuilt from the wrappers, so the binding has to be
  // written into them before this point.
  list.deleteAll();
  list.updateOrder(list.makeRibbonElements(wrappers));
  co_await appDelay(kBeforeRecordMs);
  // The board may have closed during the wait. From here on the list is fetched again through `b`,
  // because the `list` reference may no longer be valid.
  if (!alive(b)) co_return;
  // The new list has settled; its step ends here.
  finishEdit(b->allRibbon());
  if (EditTapRibbonViewModel* s = b->selection()) s->cancelTap();
}

void unbindExcelDialog(OpenBoard& board) {
  QPointer<OpenBoard> b(&board);
  CustomDialogArgs args;
  args.content = QStringLiteral("confirmUnbind");
  args.width = 400;
  args.height = 240;
  args.onOK = [b] {
    if (alive(b)) unbindExcel(*b);
  };
  customDialog(std::move(args));
}

void unbindExcel(OpenBoard& board) {
  if (EditAllRibbon* list = board.allRibbon()) EditAllRibbonExcel::unBindExcel(*list);
}

// Drops the binding without asking once no bound element is left. It has to run after the removal:
// with two bound texts, deleting the first still finds the other and keeps the binding, and
// deleting the second unbinds. Removing only kinds that cannot be bound ends the check early.
void checkNeedUnbindExcel(OpenBoard& board, const QList<RibbonType>& removed) {
  const bool bindable = std::any_of(removed.begin(), removed.end(), isSpreadsheetBindable);
  EditAllRibbon* list = board.allRibbon();
  if (!bindable || !list || !EditAllRibbonExcel::getExcelModel(*list)) return;
  if (EditAllRibbonExcel::anyOneBindExcel(*list)) return;
  unbindExcel(board);
}

QMenu* excelMenu(OpenBoard& board, QWidget* parent) {
  auto* menu = new QMenu(parent);
  QPointer<OpenBoard> b(&board);
  // The menu is the context of its actions, so they are disconnected when it goes. The binding is
  // read when the entry is tapped, not when the menu is built.
  menu->addAction(controlsMessage(QStringLiteral("editBindData")), menu, [b] {
    if (!alive(b)) return;
    const auto binding = EditAllRibbonExcel::getExcelModel(*b->allRibbon());
    if (!binding) return;
    showEditExcelDialog(*b, *binding, false, b->templateViewModel()->getTemplateModel(b->allRibbon()));
  });
  menu->addAction(controlsMessage(QStringLiteral("changeDataSource")), menu, [b] {
    if (alive(b)) showImportExcelDialog(*b);
  });
  menu->addAction(controlsMessage(QStringLiteral("unbind")), menu, [b] {
    if (alive(b)) unbindExcelDialog(*b);
  });
  return menu;
}

}  // namespace OpenBoardExcel

void excelBindElementColumn(EditAllRibbon& list, qint64 tag, bool change) {
  QPointer<EditAllRibbon> l(&list);
  AppTimer::instance().singleShot(100, [l, tag, change] {
    if (!l) return;
    const auto binding = EditAllRibbonExcel::getExcelModel(*l);
    // Looked up after the delay, since the element or the binding may have gone in the meantime.
    RibbonElementPtr e = l->getTapRibbon(tag);
    if (!binding || !e) return;
    std::optional<qint64> preselect;
    if (change) {
      QString letters;
      if (const auto m = getRibbonModel(e->getRibbonModel()))
        if (const auto fields = boundFieldsOf(*m)) letters = fields->coordinate;
      // The bound column is stored as letters and the dialog wants an index. With no letters, or
      // when `change` is false, nothing is preselected and the user has to choose a column.
      if (!letters.isEmpty()) preselect = ExcelTool::columnLetterToIndex(letters);
    }
    bindRibbonDialog(
        *binding,
        [l, tag](BindDataTypeModel choice) {
          if (!l) return;
          EditAllRibbonExcel::bindExcelToRibbon(*l, choice, choice.colIndex, false, tag);
          AppTimer::instance().singleShot(150, [l] {
            if (!l) return;
            // Applies the current row again now that the element has its new column; the edit is
            // finished only after that.
            EditAllRibbonExcel::indexExcelRow(*l, ExcelRowIndexVMFamily::get(l->localUUID())->getIndex());
            finishEdit(l.data());
          });
        },
        e->typeEnum(), preselect);
  });
}

void ExcelEditorSpreadsheet::checkNeedUnbindExcel(OpenBoard& board, const QList<RibbonType>& removed) {
  OpenBoardExcel::checkNeedUnbindExcel(board, removed);
}

void ExcelEditorSpreadsheet::indexFirst(OpenBoard& board) {
  if (EditAllRibbon* list = board.allRibbon()) ExcelRowIndexVMFamily::get(list->localUUID())->indexFirst();
}

void ExcelEditorSpreadsheet::showImportExcelDialog(OpenBoard& board) { OpenBoardExcel::showImportExcelDialog(board); }

QWidget* ExcelEditorSpreadsheet::excelTopToolBar(OpenBoard& board) {
  EditAllRibbon* list = board.allRibbon();
  if (!list || !list->hasExcel()) return nullptr;
  auto* bar = new ExcelRowBar(*list);
  bar->setObjectName("excelRowBar");
  QPointer<OpenBoard> b(&board);
  QPointer<ExcelRowBar> guard(bar);
  bar->setEditMenu([b, guard](QWidget* anchor) {
    if (!b || !guard) return;
    QMenu* menu = OpenBoardExcel::excelMenu(*b, guard);
    // A new menu is made at each opening, so it must delete itself on closing or they would pile
    // up under the bar.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    popupInsideWindow(menu, anchor, QPoint(0, anchor->height()));
  });
  return bar;
}

QWidget* ExcelEditorSpreadsheet::excelToolButton(OpenBoard& board, const QString& icon, const QString& key) {
  EditAllRibbon* list = board.allRibbon();
  // Unbound: the toolbar's own button starts the import.
  if (!list || !list->hasExcel()) return nullptr;
  QPointer<OpenBoard> b(&board);
  // The callback needs the button as the menu's anchor, but is passed to the constructor before
  // the button exists. The shared holder is filled in just after, and its QPointer turns null if
  // the button is destroyed.
  auto holder = std::make_shared<QPointer<QWidget>>();
  auto* button = new ImageBtnWidget(icon, key, [b, holder] {
    QWidget* self = *holder;
    if (!b || !self) return;
    QMenu* menu = OpenBoardExcel::excelMenu(*b, self);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    popupInsideWindow(menu, self, QPoint(self->width(), 0), self->height());
  });
  *holder = button;
  return button;
}

void installExcelEditor() {
  // Static because only its address is passed on, so the object has to outlive this call.
  static ExcelEditorSpreadsheet sheet;
  editorServices().setSpreadsheet(&sheet);
}
