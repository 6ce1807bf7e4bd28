/*
 * Manages the open label documents: which one is shown, how it is saved and closed, and what the
 * editing shortcuts do to it. Boards are found by the id in their current template state, and a
 * change of board is announced by publishing that id, with "-1" meaning that none is shown.
 * Closing goes through the question about unsaved changes, whose buttons call back into closing
 * with the question skipped. A save runs as a coroutine, during which the user may edit or close
 * the board, so it holds what it needs and checks the board before touching it again.
 */
#include "app/pages/edit/state/open_boards.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/rounded_box.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbon_kinds.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_record.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The failure toast of a save: the catalog has no save-specific text.
const QString kBoardsSaveFailedKey = QStringLiteral("tips_changeFailed");
// The buttons dismiss the question by this tag, so it must be the one the dialog is shown with.
const QString kBoardsQuestionTag = QStringLiteral("checkNeedSave");

// Scales a design size by the interface ratio and rounds it, since layout margins take whole
// pixels.
int boardsPx(double units) { return qRound(uiRatio(units)); }

}  // namespace

// ---- OpenBoard -------------------------------------------------------------------------

OpenBoard::OpenBoard(const TemplateModel& model, EditGlobalScope& global,
                     std::optional<ExcelRibbonModel> excelRibbonModel, QObject* parent)
    : QObject(parent), global_(global), scope_(model, global, std::move(excelRibbonModel)) {}

OpenBoard::~OpenBoard() = default;

EditRecord* OpenBoard::record() const { return allRibbon() ? &allRibbon()->recordProvider() : nullptr; }

// Falls back to the board's own template model when the template's view model is absent.
TemplateModel OpenBoard::getLastState() const {
  return templateViewModel() ? templateViewModel()->getLastState() : templateModel();
}

QString OpenBoard::id() const { return getLastState().localUUID; }

// A template without such an id gives -1, which getLabelEditBoard refuses to search for, so two
// unsaved documents are not taken for each other.
qint64 OpenBoard::cloudTemplateId() const { return getLastState().localTemplateID.value_or(-1); }

// True means the caller must not close now: the question is on screen and its buttons carry on.
// False means there is nothing unsaved to ask about.
bool OpenBoard::checkNeedSave() {
  const TemplateModel t = getLastState();
  EditRecord* history = record();
  if (!history || !history->isDirty()) return false;
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) {
    llog().e(QStringLiteral("checkNeedSave: no dialog layer"));
    // With no way to ask, the answer keeps the board open rather than dropping its changes.
    return true;
  }
  const QString localUUID = t.localUUID;
  QPointer<OpenBoard> self(this);
  // The button actions run later, possibly after this board is gone, so they capture the scope and
  // a copy of the id instead of the board's members.
  EditGlobalScope* global = &global_;

  auto* body = new RoundedBox(kWhiteColor, 0);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(boardsPx(30), boardsPx(20), boardsPx(30), boardsPx(20));
  column->addStretch(1);
  column->addWidget(new TextLocalize(QStringLiteral("needSaveTemplate"),
                                     {.color = kBlackColor282828, .fontSize = 18, .textAlign = Qt::AlignCenter}));
  column->addStretch(1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  // Puts a stretch before each button; with the one added after the last, the free width is shared
  // evenly around them.
  auto add = [&](const QString& title, const QColor& ground, const QColor& ink, std::optional<double> fontSize,
                 std::function<void()> action) {
    auto* button = appButton({.bgColor = ground,
                              .fontSize = fontSize,
                              .height = 40,
                              .onTap = std::move(action),
                              .title = title,
                              .titleColor = ink,
                              .width = 140});
    button->setObjectName(title);
    row->addStretch(1);
    row->addWidget(button);
  };
  add(QStringLiteral("button_cancel"), kColorGreyEBEBEB, kBlackColor282828, std::nullopt,
      [] { dismissDialog(kBoardsQuestionTag); });
  add(QStringLiteral("button_noSave"), kColorGreyEBEBEB, kBlackColor282828, std::nullopt, [global, localUUID] {
    dismissDialog(kBoardsQuestionTag);
    // The board still has unsaved changes here, so without the skip flag closing would ask the
    // same question again.
    editorBoards(*global).closeBoard(localUUID, std::nullopt, true);
  });
  add(QStringLiteral("button_save"), kThemeColor, kWhiteColor, 16.0, [self, global, localUUID] {
    if (!self) return;
    // The coroutine takes its values as parameters, which are copied into its frame. Captures
    // would live in the local closure, which is destroyed as soon as the tap handler returns,
    // while the save is still waiting.
    auto run = [](QPointer<OpenBoard> board, EditGlobalScope* scope, QString id) -> QCoro::Task<void> {
      // The first callback is the one for the end of the capture, the second the one for its
      // start, hence false before true.
      const bool ok = co_await board->saveTemplate([scope] { scope->editTemplateSave().setState(false); },
                                                   [scope] { scope->editTemplateSave().setState(true); });
      dismissDialog(kBoardsQuestionTag);
      // A failed save keeps the board open: nothing may be lost.
      if (!ok) co_return;
      co_await appDelay(300);
      editorBoards(*scope).closeBoard(id, std::nullopt, true);
    };
    run(self, global, localUUID);
  });
  row->addStretch(1);
  column->addLayout(row);

  auto* frame = publicDialogWidget(body, QStringLiteral("tips"),
                                   {.bgColor = kWhiteColor,
                                    .dialogBgColor = kClearColor,
                                    .height = 200,
                                    .onTapClose = [] { dismissDialog(kBoardsQuestionTag); },
                                    .width = 550});
  // A click beside the dialog does not dismiss it, so the question is left through a button or the
  // frame's close.
  layer->showDialog(frame, {.tag = kBoardsQuestionTag, .clickMaskDismiss = false});
  return true;
}

// Takes the picture, writes the template and reports the outcome. False covers a failed save as
// well as one refused because another is running or the board is closed.
QCoro::Task<bool> OpenBoard::saveTemplate(std::function<void()> onCaptureDone, std::function<void()> onCaptureStart) {
  // A second save of the same document while one runs would make a second
  // folder for the same template.
  if (saving_ || isClosed()) co_return false;
  saving_ = true;
  QPointer<OpenBoard> self(this);
  // These shared handles keep the template and the element list alive across the waits, even if
  // the board is closed meanwhile; the history reference depends on the list handle in the same
  // way.
  std::shared_ptr<EditTemplateViewModel> templateVm = scope_.templateHandle();
  std::shared_ptr<EditAllRibbon> list = scope_.allRibbonHandle();
  EditRecord& history = list->recordProvider();
  // Read before the first wait, so an edit made during the save is noticed: with 7 at the start
  // and 8 at the end, the document stays unsaved.
  const quint64 changesAtStart = history.changeCount();

  if (onCaptureStart) onCaptureStart();
  showLoadingLocalize(QStringLiteral("tips_saving"));
  // The selection is emptied before the capture, so the picture is taken with nothing selected.
  if (EditTapRibbonViewModel* selection = scope_.selection()) selection->cancelTap();
  QByteArray capture;
  bool ok = true;
  try {
    if (view_) capture = co_await view_->capturePng();
  } catch (const std::exception& e) {
    // A failed capture costs only the picture: the save goes on without image data.
    llog().e(QStringLiteral("capture failed: ") + QString::fromUtf8(e.what()));
  }
  // Runs after a failed capture too, so whatever the start callback switched on is switched off
  // again.
  if (onCaptureDone) onCaptureDone();
  llog().d(QStringLiteral("保存模板2"));
  EditTemplateViewModel::SaveArgs args{.allRibbonProvider = list.get()};
  if (!capture.isEmpty()) args.imageData = capture;
  auto saving = templateVm->saveTemplateToDB(args);
  if (const TemplateSaveResult<TemplateModel> saved = co_await saving; !saved) {
    llog().e(QStringLiteral("保存模板失败: ") + failureText(saved.failure()));
    ok = false;
  } else {
    llog().d(QStringLiteral("保存模板3"));
  }
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (ok) {
    history.clearDirtyIfUnchangedSince(changesAtStart);
    showToastLocalize(QStringLiteral("tips_saveSuccess"));
  } else {
    showToastLocalize(kBoardsSaveFailedKey);
  }
  // The board may have been destroyed during the waits. Up to here only locals and parameters were
  // used since the first one; members need this check.
  if (self) {
    saving_ = false;
    emit saveFinished(ok);
  }
  co_return ok;
}

// ---- OpenBoardsViewModel ----------------------------------------------------------

OpenBoardsViewModel::OpenBoardsViewModel(EditGlobalScope& global) : global_(global) {}

// Creates the boards object on first use and leaves it with the global scope, so later calls with
// that scope get the same one.
OpenBoardsViewModel& editorBoards(EditGlobalScope& global) {
  if (!global.keptBoards()) global.keepBoards(std::make_shared<OpenBoardsViewModel>(global));
  return *global.keptBoards();
}

// Boards are created without a parent, so this list owns them.
OpenBoardsViewModel::~OpenBoardsViewModel() { qDeleteAll(boards_); }

QList<OpenBoard*> OpenBoardsViewModel::openBoards() const { return boards_; }

void OpenBoardsViewModel::publish(const QString& id) {
  state_ = id;
  emit changed(id);
}

void OpenBoardsViewModel::addEditorModel(const TemplateModel& model, std::optional<ExcelRibbonModel> excelRibbonModel) {
  auto* board = new OpenBoard(model, global_, std::move(excelRibbonModel));
  currentId_ = model.localUUID;
  boards_.push_back(board);
  // The board must be in the list already, as it is looked up there by id. Publishing comes last
  // so that listeners find it current.
  showLabelEditBoard(model.localUUID);
  publish(model.localUUID);
}

void OpenBoardsViewModel::refreshUI() {
  // Saved first because publishing overwrites the state. Passing through "-1" makes listeners see
  // a change although the same board returns.
  const QString previous = state_;
  publish(QStringLiteral("-1"));
  publish(previous);
}

QList<TemplateModel> OpenBoardsViewModel::getAllEditorModel() const {
  QList<TemplateModel> models;
  for (OpenBoard* b : boards_) models.push_back(b->getLastState());
  return models;
}

OpenBoard* OpenBoardsViewModel::getLabelEditBoard(const QString& id, qint64 templateId) const {
  for (OpenBoard* b : boards_)
    if (b->id() == id) return b;
  // An exact id on any board wins over a template id; 0 and -1 stand for no template id and match
  // nothing.
  if (templateId == 0 || templateId == -1) return nullptr;
  for (OpenBoard* b : boards_)
    if (b->cloudTemplateId() == templateId) return b;
  return nullptr;
}

void OpenBoardsViewModel::tapShowEditor(const QString& id, qint64 templateId) {
  OpenBoard* board = getLabelEditBoard(id, templateId);
  if (!board) return;
  // A caller that knows only the template id passes an empty id, and the board found supplies its
  // own.
  const QString shown = id.isEmpty() ? board->id() : id;
  currentId_ = shown;
  showLabelEditBoard(shown);
  publish(shown);
}

void OpenBoardsViewModel::showLabelEditBoard(const QString& id) {
  OpenBoard* board = nullptr;
  for (OpenBoard* b : boards_)
    if (b->id() == id) {
      board = b;
      break;
    }
  if (!board) return;
  current_ = {id, board};
  QPointer<OpenBoard> shown(board);
  // Publishes the selection again after 200 ms without changing it; a board closed by then is
  // skipped.
  AppTimer::instance().singleShot(200, [shown] {
    if (shown && shown->selection()) shown->selection()->notice();
  });
}

bool OpenBoardsViewModel::isBoardOfCurrentUUID(const OpenBoard* board) const {
  return board && board->id() == currentId_;
}

void OpenBoardsViewModel::removeBoard(OpenBoard* board) {
  boards_.removeAll(board);
  // The scope is released at once, but the object itself goes later through the event loop, so a
  // call still running on the board can return first.
  board->scope().release();
  board->deleteLater();
}

// Closes the board with the given id, or else the current one, or else the one at the given index,
// and then picks the board to show.
void OpenBoardsViewModel::closeBoard(const QString& id, std::optional<int> index, bool skipTipsSave) {
  auto positionOf = [this](const QString& wanted) {
    for (int i = 0; i < boards_.size(); ++i)
      if (boards_[i]->id() == wanted) return i;
    return -1;
  };
  if (boards_.isEmpty()) return;
  const int a0 = positionOf(id);
  const int b = positionOf(currentId_);
  int a = a0 >= 0 ? a0 : b;
  if (a < 0) a = index.value_or(0);
  if (a < 0 || a >= boards_.size()) return;
  OpenBoard* x = boards_[a];
  // A raised question ends this call; its answer starts another one with the skip flag set.
  if (!skipTipsSave && x->checkNeedSave()) return;

  if (boards_.size() == 1) {
    removeBoard(x);
    publish(QStringLiteral("-1"));
    global_.homeSwitch().showHome(true);
    return;
  }
  const int last = int(boards_.size()) - 1;
  // With A, B, C open: closing the current B shows C, closing A while B is current stays on B, and
  // closing C shows B.
  int next = b;
  if (a == b && a != last)
    next = a + 1;
  else if (a == last)
    next = a - 1;
  // Read before the removal, which shifts the positions after the closed board.
  const QString nextId = next >= 0 ? boards_[next]->id() : boards_.front()->id();
  removeBoard(x);
  publish(QStringLiteral("-1"));
  publish(nextId);
  currentId_ = nextId;
  QPointer<OpenBoardsViewModel> self(this);
  AppTimer::instance().singleShot(300, [self] {
    // The id is read when the timer fires, so a board chosen during the 300 ms is the one shown.
    if (self) self->tapShowEditor(self->currentId_);
  });
}

// ---- keyboard actions ----------------------------------------------------------------------

void OpenBoardsViewModel::keyboardSelectAllRibbon() {
  OpenBoard* board = currentBoard();
  if (currentId_ == QStringLiteral("-1") || !board || !board->allRibbon()) return;
  RibbonList views;
  // Spreadsheet kinds are left out of selecting everything.
  for (const auto& v : board->allRibbon()->getAllRibbonElements())
    if (!ribbonTraits(v->typeEnum()).sheet) views.push_back(v);
  board->allRibbon()->updateTapRibbonUI(views);
}

void OpenBoardsViewModel::selectRibbonMoveLRTD(double dx, double dy) {
  OpenBoard* board = currentBoard();
  if (!board || !board->allRibbon()) return;
  const QList<qint64> tags = board->selection()->getTapRibbonsTags();
  // Nothing selected ends here, before a step is opened.
  if (tags.isEmpty()) return;
  EditAllRibbon* list = board->allRibbon();
  // One key press is one step, however many elements it moved.
  editStep(list,
           [&] {
             for (const auto& v : list->getAllRibbonElements(tags)) {
               const EditRibbonLocationModel& now = v->location().state();
               // Both coordinates go in one state, so each element signals once. Calling updateDX
               // and then updateDY would signal twice, the first time with only half the move.
               v->location().setState(now.copyWith({.x = now.x + dx, .y = now.y + dy}));
             }
           },
           {.settleMs = 100});
}

// In-place editing is ended before the selection it belongs to is emptied, and the list's own
// selection data is cleaned last.
void OpenBoardsViewModel::cancelSelectRibbon() {
  OpenBoard* board = currentBoard();
  if (!board || !board->allRibbon()) return;
  board->allRibbon()->setInPlaceEditing({}, {});
  board->selection()->cancelTap();
  board->allRibbon()->cleanSelectRibbonData();
}

void OpenBoardsViewModel::deleteSelectRibbon() {
  OpenBoard* board = currentBoard();
  if (!board || !board->allRibbon()) return;
  const QList<qint64> tags = board->selection()->getTapRibbonsTags();
  if (!tags.isEmpty()) board->allRibbon()->deleteRibbon(tags);
}

void OpenBoardsViewModel::redoAndUndo(bool undo) {
  OpenBoard* board = currentBoard();
  if (!board || !board->allRibbon()) return;
  EditAllRibbon* list = board->allRibbon();
  // With no step to apply the selection stays. After a step it is dropped, since the selected
  // elements may have been removed by it.
  if (!(undo ? list->applyUndo() : list->applyRedo())) return;
  cancelSelectRibbon();
}

void OpenBoardsViewModel::rotationSelectRibbon() {
  OpenBoard* board = currentBoard();
  if (!board || !board->allRibbon()) return;
  const QList<qint64> tags = board->selection()->getTapRibbonsTags();
  if (!tags.isEmpty()) board->allRibbon()->rotateRibbon(tags);
}

void OpenBoardsViewModel::keyboardTextStyleRibbon(bool bold, bool italic, bool underline) {
  OpenBoard* board = currentBoard();
  if (currentId_ == QStringLiteral("-1") || !board || !board->allRibbon()) return;
  // One style per call: bold goes before italic, and italic before underline.
  const RibbonTextStyle style = bold     ? RibbonTextStyle::bold
                                : italic ? RibbonTextStyle::italic
                                         : RibbonTextStyle::underline;
  if (!bold && !italic && !underline) return;
  RibbonList kept;
  for (const RibbonTag& t : board->selection()->getTapRibbonsTagModel()) {
    if (!ribbonTraits(t.ribbonType).textStyle) continue;
    // Only contents that report this style are kept, which is what allows the unchecked reads of
    // the optional below.
    if (RibbonElementPtr v = board->allRibbon()->getTapRibbon(t.tag); v && v->content()->textStyle(style))
      kept.push_back(v);
  }
  // One element without the style turns it on for all; only when all have it does it go off. On,
  // off, on becomes all on, and the next press turns all three off.
  bool on = false;
  for (const auto& v : kept)
    if (!*v->content()->textStyle(style)) on = true;
  // A style change is a step like any other: undoable and unsaved.
  editStep(board->allRibbon(), [&] {
    // Elements already in the target state keep their content. A kind that answers textStyle must
    // also override withTextStyle, whose default returns null.
    for (const auto& v : kept)
      if (*v->content()->textStyle(style) != on) v->updateContent(v->content()->withTextStyle(style, on));
  });
}

void OpenBoardsViewModel::saveTemplate() {
  OpenBoard* board = currentBoard();
  if (!board) return;
  EditGlobalScope* scope = &global_;
  // The task is not awaited: the outcome reaches the user through the toasts and other code
  // through saveFinished.
  board->saveTemplate([scope] { scope->editTemplateSave().setState(false); },
                      [scope] { scope->editTemplateSave().setState(true); });
}

void OpenBoardsViewModel::printTemplate() {
  if (OpenBoard* board = currentBoard(); board && board->view()) board->view()->printTemplate();
}

void OpenBoardsViewModel::zoomTemplate(bool zoomIn, std::optional<double> scale) {
  OpenBoard* board = currentBoard();
  if (!board || !board->view()) return;
  OpenBoardView& view = *board->view();
  // A scale multiplies the present zoom and makes the direction irrelevant; otherwise the step is
  // 0.2 either way. From 1.0, zooming in gives 1.2 and a scale of 0.5 gives 0.5, before the
  // limits.
  double next = scale ? view.zoom() * *scale : view.zoom() + (zoomIn ? 0.2 : -0.2);
  // Comparisons with NaN are false, so without its own test it would pass both limits and reach
  // the view.
  if (std::isnan(next) || next < view.minZoom()) next = view.minZoom();
  if (next > view.maxZoom()) next = view.maxZoom();
  view.zoomTemplate(next);
}

// Wraps a tool in a padded box, which becomes the child's parent through the layout. The box has
// no parent yet, so the caller must place it or delete it.
QWidget* toolWidget(QWidget* child, const QString& key, std::optional<double> padding) {
  auto* box = new RoundedBox(kEditRibbonToolWidgetBg, 0);
  box->setObjectName(key);
  auto* layout = new QVBoxLayout(box);
  const int p = boardsPx(padding.value_or(20));
  layout->setContentsMargins(p, p, p, p);
  layout->addWidget(child);
  return box;
}
