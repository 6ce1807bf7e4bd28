// The table's board hooks: a press on the selected table picks its cell,
// the end of a drag writes the spread cells back, and while the table is
// typed in on the board a field stands over the tapped cell (or its merged
// area). Typing changes the grid only; finishing the field publishes it,
// records one undo step at once and leaves in-place editing.
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/board/in_place_field.h"
#include "app/pages/edit/editor/state_board_document.h"
#include "app/pages/edit/elements/table/table_panel.h"
#include "app/pages/edit/elements/table/table_view_model.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/editor_boards.h"

#include <QPointer>
#include <QTransform>

namespace {

EditorBoard* tableHooksBoard(board::BoardCanvas& canvas) {
  auto* doc = qobject_cast<StateBoardDocument*>(canvas.document());
  return doc ? doc->editorBoard() : nullptr;
}

std::shared_ptr<EditTableRibbonViewModel> tableHooksViewModel(board::BoardCanvas& canvas, qint64 tag) {
  EditorBoard* b = tableHooksBoard(canvas);
  EditAllRibbon* list = b ? b->allRibbon() : nullptr;
  const RibbonElementPtr element = list ? list->getTapRibbon(tag) : nullptr;
  return element ? tableViewModel(b->scope(), element) : nullptr;
}

void tableHooksTap(board::BoardCanvas& canvas, qint64 tag, const QPointF& local) {
  const auto vm = tableHooksViewModel(canvas, tag);
  if (!vm) return;
  // The frame reaches half a handle beyond the element on every side.
  const double half = kBoardPointsize() / canvas.zoom() / 2;
  vm->updateSelect(local - QPointF(half, half), vm->element()->location().state().rotation);
}

void tableHooksPanEnd(board::BoardCanvas& canvas, qint64 tag) {
  if (const auto vm = tableHooksViewModel(canvas, tag)) vm->updateStateDataArray();
}

QObject* tableHooksEditor(board::BoardCanvas& canvas, qint64 tag) {
  EditorBoard* b = tableHooksBoard(canvas);
  const auto vm = tableHooksViewModel(canvas, tag);
  if (!b || !vm) return nullptr;
  const EZITableCell cell = vm->cellAt(vm->tapRow, vm->tapColumn);
  if (!cell) return nullptr;  // the tapped cell went with a deletion
  TableTool::spanMergedCells(vm->widgetDataArray);
  QRectF rect = vm->getTableCellSize()[vm->tapRow][vm->tapColumn];
  EZITableCell target = cell;
  if (cell->isJoined && cell->joinModel) {
    target = cell->joinModel;
    rect = QRectF(rect.topLeft(), QSizeF(target->width, target->height));
  }
  // The cell's rectangle on the board, the table turned about its centre.
  const EditRibbonLocationModel& g = vm->element()->location().state();
  const QSizeF table = vm->getTableSize(0).size();
  QTransform toBoard;
  toBoard.translate(g.getRect().center().x(), g.getRect().center().y());
  toBoard.rotate(g.rotation);
  toBoard.translate(-table.width() / 2, -table.height() / 2);
  const QRectF onBoard = toBoard.mapRect(rect);

  auto* controller = new TextEditingController(target->text);
  const std::weak_ptr<EditTableRibbonViewModel> weak = vm;
  const QPointer<EditAllRibbon> list(b->allRibbon());
  auto finished = std::make_shared<bool>(false);
  auto finish = [weak, list, finished](const QString& text, const QString& line) {
    const auto model = weak.lock();
    if (*finished || !model) return;
    *finished = true;
    model->updateContent(text);
    if (list) list->record();
    model->element()->onDoubleTap(false);
    llog().d(line, QStringLiteral("表格"));
  };
  auto* field = new board::TableCellInputField(
      &canvas, controller,
      [weak](const QString& text) {
        if (const auto model = weak.lock()) model->updateContent(text, false);
      },
      [finish](const QString& text) { finish(text, QStringLiteral("  文字编辑结束")); },
      [finish](const QString& text) { finish(text, QStringLiteral("onLostFocus 文字编辑结束")); },
      target->textItem.fontSize * 203 / 25.4);
  controller->setParent(field);
  field->placeAt(onBoard);
  return field;
}

}  // namespace

board::ElementHooks tableBoardHooks() {
  board::ElementHooks hooks;
  hooks.onTapSelf = &tableHooksTap;
  hooks.onPanEnd = &tableHooksPanEnd;
  hooks.inPlaceEditor = &tableHooksEditor;
  return hooks;
}
