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
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/open_boards.h"

#include <QHash>
#include <QPointer>
#include <QTransform>

namespace {

OpenBoard* tableHooksBoard(board::BoardCanvas& canvas) {
  auto* doc = qobject_cast<StateBoardDocument*>(canvas.document());
  return doc ? doc->editorBoard() : nullptr;
}

std::shared_ptr<EditTableRibbonViewModel> tableHooksViewModel(board::BoardCanvas& canvas, qint64 tag) {
  OpenBoard* b = tableHooksBoard(canvas);
  EditAllRibbon* list = b ? b->allRibbon() : nullptr;
  const RibbonElementPtr element = list ? list->getTapRibbon(tag) : nullptr;
  return element ? tableViewModel(b->scope(), element) : nullptr;
}

// One open cell field: its text goes into its cell once (Enter, focus
// loss, or a press on another cell of the table); leaving in-place editing
// after a focus loss waits for the event that took the focus, since a press
// on another cell moves the field there instead.
struct CellSession {
  std::function<void()> commit;
  bool stay = false;
};
QHash<const EditTableRibbonViewModel*, std::weak_ptr<CellSession>>& cellSessions() {
  static QHash<const EditTableRibbonViewModel*, std::weak_ptr<CellSession>> sessions;
  return sessions;
}

void tableHooksTap(board::BoardCanvas& canvas, qint64 tag, const QPointF& local) {
  const auto vm = tableHooksViewModel(canvas, tag);
  if (!vm) return;
  const std::shared_ptr<CellSession> open = cellSessions().value(vm.get()).lock();
  const bool moveField = open && canvas.inPlaceEditor(tag) && canvas.document()->isEditingInPlace(tag);
  if (moveField) {
    open->commit();  // into the cell it was opened on, before the tap picks another
    open->stay = true;
  }
  // The frame reaches half a handle beyond the element on every side.
  const double half = kBoardPointsize() / canvas.zoom() / 2;
  vm->updateSelect(local - QPointF(half, half), vm->element()->location().state().rotation);
  if (moveField) {
    // A new field at the picked cell: editing ends for the old one and
    // starts again at once.
    vm->element()->onDoubleTap(false);
    canvas.document()->setInPlaceEditing({}, {tag});
  }
}

void tableHooksPanEnd(board::BoardCanvas& canvas, qint64 tag) {
  if (const auto vm = tableHooksViewModel(canvas, tag)) vm->updateStateDataArray();
}

QObject* tableHooksEditor(board::BoardCanvas& canvas, qint64 tag) {
  OpenBoard* b = tableHooksBoard(canvas);
  const auto vm = tableHooksViewModel(canvas, tag);
  if (!b || !vm) return nullptr;
  const EZITableCell cell = vm->cellAt(vm->tapRow, vm->tapColumn);
  if (!cell) return nullptr;  // the tapped cell went with a deletion
  TableTool::spanMergedCells(vm->cellGrid);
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
  auto session = std::make_shared<CellSession>();
  auto committed = std::make_shared<bool>(false);
  auto commit = [weak, list, committed, typed = QPointer<TextEditingController>(controller)](const QString& line) {
    const auto model = weak.lock();
    if (*committed || !model || !typed) return;
    *committed = true;
    model->updateContent(typed->text());
    finishEdit(list.data());
    llog().d(line, QStringLiteral("表格"));
  };
  session->commit = [commit] { commit(QStringLiteral("  文字编辑结束")); };
  const auto end = [weak] {
    if (const auto model = weak.lock()) model->element()->onDoubleTap(false);
  };
  auto* field = new board::TableCellInputField(
      &canvas, controller,
      [weak](const QString& text) {
        if (const auto model = weak.lock()) model->updateContent(text, false);
      },
      [commit, end, session](const QString&) {
        commit(QStringLiteral("  文字编辑结束"));
        if (!session->stay) end();
      },
      [commit, end, session, shownOn = QPointer<board::BoardCanvas>(&canvas)](const QString&) {
        commit(QStringLiteral("onLostFocus 文字编辑结束"));
        if (shownOn)
          QMetaObject::invokeMethod(
              shownOn.data(),
              [end, session] {
                if (!session->stay) end();
              },
              Qt::QueuedConnection);
      },
      target->textItem.fontSize * 203 / 25.4);
  cellSessions().insert(vm.get(), session);
  QObject::connect(field, &QObject::destroyed, [key = vm.get(), w = std::weak_ptr<CellSession>(session)] {
    if (cellSessions().value(key).lock() == w.lock()) cellSessions().remove(key);
  });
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
