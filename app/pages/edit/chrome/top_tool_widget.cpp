/*
 * Builds the toolbar along the top of the editor and carries out its commands. Any change of the
 * selection, the undo record, the element list or the view's switches runs rebuild(), which throws
 * the whole button row away and makes a new one with fresh captions, enabled states and selected
 * tags. The actions then go to the element list, the board or one of the editor services, which
 * may be absent. The save-as menu is made on first use and outlives the rows, so it finds its
 * button by object name. The slow commands are coroutines that take what they need from the board
 * before their first wait.
 */
#include "app/pages/edit/chrome/top_tool_widget.h"
#include "app/controls/dialog_layer.h"

#include "app/controls/control_bases.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/toggle_buttons.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbon_kinds.h"
#include "app/pages/edit/chrome/chrome_board_view.h"
#include "app/pages/edit/chrome/chrome_icons.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_record.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/element_commands.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

// The result is the larger of 70 units and the caption with an inset on both sides. If 70 units
// are 70 pixels, a caption needing 85 with its insets gives 85, and one needing 50 gives 70.
// Rounding the text width up keeps a fraction of a pixel from being cut off.
double topMenuButtonWidth(const QString& caption) {
  // The caption is one line in the button's own font: the box widens to
  // hold it whole, in every language.
  const double needed = std::ceil(QFontMetricsF(appFont(kTopMenuCaptionUnits)).horizontalAdvance(caption));
  return std::max(uiRatio(70), needed + 2 * uiRatio(kTopMenuCaptionInsetUnits));
}

// Gives only the text for the tip, for example "(Ctrl+N)" for "N"; it binds no key.
QString shortcutHint(const QString& key) { return QStringLiteral("(") + QStringLiteral("Ctrl") + "+" + key + ")"; }

namespace {

QWidget* topSeparator(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedSize(1, qRound(uiRatio(48)));
  // A plain QWidget paints its palette's window colour by itself only with this switched on;
  // without it the line would not show.
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, kBoardColor);
  line->setPalette(p);
  return line;
}

// The transparent strip over the lower part of the Save As button: the
// pointer over it opens the save-as entries.
class SaveAsHoverArea : public QWidget {
 public:
  SaveAsHoverArea(QWidget* parent, std::function<void()> onHover) : QWidget(parent), onHover_(std::move(onHover)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("saveAsMenuArea"));
  }

 protected:
  // Comes once per entry, not per movement. Entering again while the menu is open is harmless,
  // because openSaveAsMenu() returns early then.
  void enterEvent(QEnterEvent*) override {
    if (onHover_) onHover_();
  }

 private:
  std::function<void()> onHover_;
};

// Closes the save-as menu once the pointer has left both the menu and the
// Save As button: while open the menu holds the pointer, so it sees every
// movement, also those outside it.
class SaveAsMenuCloser : public QObject {
 public:
  // As a child of the menu, the closer is destroyed with it, so the plain menu_ pointer stays
  // valid for as long as events can arrive.
  SaveAsMenuCloser(QMenu* menu, std::function<QRect()> anchor)
      : QObject(menu), menu_(menu), anchor_(std::move(anchor)) {
    menu->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == menu_ && e->type() == QEvent::MouseMove && menu_->isVisible()) {
      const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
      // The anchor is asked for at every movement because a rebuild may have replaced the button.
      // An empty rectangle contains no point, so without a button only the menu's own area keeps
      // it open.
      const QRect anchor = anchor_ ? anchor_() : QRect();
      if (!menu_->geometry().contains(at) && !anchor.contains(at)) menu_->close();
    }
    // The movement is only watched; the menu still has to see it to highlight its entries.
    return false;
  }

 private:
  QMenu* menu_;
  std::function<QRect()> anchor_;
};

}  // namespace

TopToolWidget::TopToolWidget(OpenBoard& board, ChromeBoardView* view, QWidget* parent)
    : QWidget(parent), board_(board), view_(view) {
  setObjectName(QStringLiteral("topToolWidget"));
  setFixedHeight(qRound(kTopToolHeight()));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* divider = new QWidget(this);
  divider->setFixedHeight(qMax(1, qRound(uiRatio(1))));
  divider->setAutoFillBackground(true);
  QPalette dp = divider->palette();
  dp.setColor(QPalette::Window, kCutOffRuleColor);
  divider->setPalette(dp);
  column->addWidget(divider);
  // Whatever a button's caption, enabled state or captured tags depend on must trigger rebuild()
  // through one of these signals, or the row goes stale.
  if (EditTapRibbonViewModel* s = board_.selection())
    connect(s, &EditTapRibbonViewModel::changed, this, &TopToolWidget::rebuild);
  if (EditRecord* r = board_.record()) connect(r, &EditRecord::changed, this, &TopToolWidget::rebuild);
  if (EditAllRibbon* l = board_.allRibbon()) connect(l, &EditAllRibbon::changed, this, &TopToolWidget::rebuild);
  if (view_) connect(view_, &ChromeBoardView::switchesChanged, this, &TopToolWidget::rebuild);
  rebuild();
}

TopToolWidget::~TopToolWidget() {
  // The menu is created without a parent, so nothing else deletes it. Deferring this lets an event
  // that the menu is still handling finish first.
  if (menu_) menu_->deleteLater();
}

// The rebuild is queued so that the row is not replaced while the language event is still being
// handled. The call is dropped if the toolbar is destroyed before it runs.
void TopToolWidget::changeEvent(QEvent* e) {
  // The buttons take their captions' widths in the new language.
  if (e->type() == QEvent::LanguageChange)
    QMetaObject::invokeMethod(this, &TopToolWidget::rebuild, Qt::QueuedConnection);
  QWidget::changeEvent(e);
}

// One locked element in a mixed selection is enough for the unlock caption. With elements A
// unlocked and B locked, the loop passes A and returns unlock at B. Tags without an element are
// skipped, and with nothing selected the caption is lock.
QString TopToolWidget::lockCaption() const {
  const QString lock = QStringLiteral("eidtor_toolLock"), unlock = QStringLiteral("eidtor_toolUnLock");
  EditTapRibbonViewModel* s = board_.selection();
  EditAllRibbon* list = board_.allRibbon();
  if (!s || !list || s->state().isEmpty()) return lock;
  for (const RibbonTag& t : s->state()) {
    const RibbonElementPtr v = list->getTapRibbon(t.tag);
    if (v && v->location().state().isLock) return unlock;
  }
  return lock;
}

bool TopToolWidget::mirrorEnabled() const {
  EditTapRibbonViewModel* s = board_.selection();
  // The check for an empty selection is needed because all_of() is true for an empty range, which
  // would enable Mirror with nothing selected.
  if (!s || s->state().isEmpty()) return false;
  return std::all_of(s->state().begin(), s->state().end(),
                     [](const RibbonTag& t) { return ribbonTraits(t.ribbonType).picture; });
}

void TopToolWidget::rebuild() {
  if (content_) {
    // The sender may be a button of the old content.
    content_->hide();
    // Detaching takes the old row out of the column at once; the deletion itself waits for the
    // event loop, after the sender's handler has returned.
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("topToolContent"));
  // The cast relies on the constructor having installed a QVBoxLayout. The stretch gives the row
  // all the height below the divider.
  static_cast<QVBoxLayout*>(layout())->addWidget(content_, 1);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(qRound(uiRatio(15)), 0, 0, 0);
  row->setSpacing(0);

  const QPointer<TopToolWidget> self(this);
  // Turns a void member function into an action that does nothing once the toolbar is gone.
  auto guarded = [self](void (TopToolWidget::*f)()) {
    return [self, f] {
      if (self) (self->*f)();
    };
  };
  EditTapRibbonViewModel* s = board_.selection();
  // The tags are copied into the actions below. They stay right because a change of the selection
  // builds a new row with new copies.
  const QList<qint64> tags = s ? s->getTapRibbonsTags() : QList<qint64>{};
  const bool any = !tags.isEmpty();
  EditRecord* record = board_.record();
  // Adds one button to the row and returns it. The message key serves as caption, icon key and
  // object name, so code that looks a button up by name depends on the key. An empty hintKey
  // leaves the shortcut out of the tip.
  auto button = [&](const QString& key, std::function<void()> action, bool enabled, const QString& hintKey,
                    bool tips = true, std::optional<QColor> tint = std::nullopt) {
    TopMenuToolBtnOptions o;
    o.enable = enabled;
    o.imageColor = tint;
    o.needTips = tips;
    if (!hintKey.isEmpty()) o.moreTips = shortcutHint(hintKey);
    o.width = topMenuButtonWidth(controlsMessage(key));
    auto* b = topMenuToolBtn(chromeIcon(key), std::move(action), key, o);
    b->setObjectName(QStringLiteral("top:") + key);
    row->addWidget(b);
    return b;
  };

  // File group.
  button(QStringLiteral("eidtor_toolNewTemolate"), guarded(&TopToolWidget::newLabel), true, QStringLiteral("N"));
  button(QStringLiteral("eidtor_toolSave"), guarded(&TopToolWidget::save), true, QStringLiteral("S"));
  // A click on this button does nothing by itself; the hover strip laid over it opens the menu.
  // Its tip is switched off.
  TopMenuToolBtn* saveAs = button(
      QStringLiteral("eidtor_toolSaveOther"), [] {}, true, QString(), false);
  auto* hover = new SaveAsHoverArea(saveAs, [self] {
    if (self) self->openSaveAsMenu();
  });
  // The strip starts 30 units down and is 80 high, so it would end at 110; a child widget is
  // clipped to its parent, so it cannot reach below the button.
  hover->setGeometry(0, qRound(uiRatio(30)), saveAs->width(), qRound(uiRatio(80)));
  // The actions that bypass the toolbar hold the board through this guarded pointer and check it
  // when they run.
  const QPointer<OpenBoard> board(&board_);
  button(
      QStringLiteral("eidtor_toolPrint"),
      [board] {
        if (!board) return;
        if (EditorPrintExport* p = editorServices().printExport())
          p->printTemplate(*board);
        else
          logMissingService("print");
      },
      true, QStringLiteral("P"));
  button(QStringLiteral("eidtor_toolLabeSet"), guarded(&TopToolWidget::templateSettings), true, QString());
  row->addSpacing(qRound(uiRatio(20)));
  row->addWidget(topSeparator(content_));
  row->addSpacing(qRound(uiRatio(10)));

  // Edit group.
  button(
      QStringLiteral("eidtor_toolCopy"),
      [board, tags] {
        if (board && board->allRibbon()) EditAllRibbonCommands::copyRibbon(*board->allRibbon(), tags);
      },
      any, QStringLiteral("C"));
  const QString lockKey = lockCaption();
  TopMenuToolBtn* lock = button(
      lockKey,
      [board, tags] {
        if (board && board->allRibbon()) EditAllRibbonCommands::lockRibbon(*board->allRibbon(), tags);
      },
      any, QStringLiteral("L"));
  // The caption key changes between lock and unlock, so a fixed name replaces the one built from
  // it and the button can be found in both states.
  lock->setObjectName(QStringLiteral("top:lock"));
  button(
      QStringLiteral("eidtor_toolRotation"),
      [board, tags] {
        if (board && board->allRibbon()) board->allRibbon()->rotateRibbon(tags, 90);
      },
      any, QStringLiteral("T"));
  // mirror() returns a task, not void, so guarded() does not accept it and the check on self is
  // written out here.
  button(
      QStringLiteral("eidtor_toolMirror"),
      [self] {
        if (self) self->mirror();
      },
      mirrorEnabled(), QString());
  button(QStringLiteral("eidtor_toolDelete"), guarded(&TopToolWidget::deleteSelected), any,
         QStringLiteral("Backspace"));
  // Without a record both buttons are disabled. The black tint is passed only when there is a step
  // to take.
  const bool canUndo = record && record->hasUndo(), canRedo = record && record->hasRedo();
  button(
      QStringLiteral("eidtor_toolUndo"),
      [self] {
        if (self) self->undoRedo(true);
      },
      canUndo, QStringLiteral("Z"), true, canUndo ? std::optional<QColor>(Qt::black) : std::nullopt);
  button(
      QStringLiteral("eidtor_toolRedo"),
      [self] {
        if (self) self->undoRedo(false);
      },
      canRedo, QStringLiteral("Y"), true, canRedo ? std::optional<QColor>(Qt::black) : std::nullopt);
  row->addSpacing(qRound(uiRatio(20)));
  row->addWidget(topSeparator(content_));
  row->addSpacing(qRound(uiRatio(30)));

  // Switch block: as wide as the wider caption (at most 300) plus 60, at
  // least 200.
  const QStringList captions{QStringLiteral("eidtor_toolAlignedLine"), QStringLiteral("eidtor_toolGridLine")};
  const QFontMetricsF fm(appTextStyle().font());
  double widest = 0;
  for (const QString& c : captions)
    widest = std::max(widest, std::min(fm.horizontalAdvance(controlsMessage(c)), uiRatio(300)));
  auto* block = new QWidget(content_);
  block->setObjectName(QStringLiteral("switchBlock"));
  // Taking one unit as one pixel: captions of 90 and 120 give 120 + 60 = 180, raised to 200; a
  // widest caption of 180 gives 240; one of 400 is first cut to 300 and gives 360.
  block->setFixedWidth(qRound(std::max(widest + uiRatio(60), uiRatio(200))));
  auto* rows = new QVBoxLayout(block);
  rows->setContentsMargins(0, 0, qRound(uiRatio(10)), 0);
  rows->setSpacing(0);
  const QPointer<ChromeBoardView> view = view_;
  auto switchRow = [&](const QString& key, bool value, std::function<void(bool)> onChanged) {
    auto* line = new QHBoxLayout;
    line->addWidget(new TextLocalize(key, {.fontSize = 14}), 1);
    SwitchButton* sw = switchButton(std::move(onChanged), value);
    sw->setObjectName(QStringLiteral("switch:") + key);
    line->addWidget(sw);
    rows->addLayout(line);
  };
  // Without a view the alignment switch shows on and the grid switch off, and flipping either one
  // changes nothing in the editor.
  switchRow(captions[0], view ? view->isOpenAlign() : true, [view](bool v) {
    if (view) view->openAlign(v);
  });
  switchRow(captions[1], view && view->grid(), [view](bool v) {
    if (view) view->setGrid(v);
  });
  row->addWidget(block);
  row->addWidget(topSeparator(content_));
  // The spreadsheet area is optional: with no service, or no widget from it, the row simply ends
  // after the separator.
  if (EditorSpreadsheet* sheet = editorServices().spreadsheet()) {
    if (QWidget* area = sheet->excelTopToolBar(board_)) row->addWidget(area);
  }
  row->addStretch(1);
}

// Builds the menu on the first call and reuses it afterwards, so its entries must not hold on to
// anything that belongs to a single button row.
void TopToolWidget::openSaveAsMenu() {
  if (menu_ && menu_->isVisible()) return;
  if (!menu_) {
    menu_ = new QMenu;
    menu_->setObjectName(QStringLiteral("saveAsMenu"));
    const QPointer<TopToolWidget> self(this);
    // The button is searched by name in the current content_ on each call. A captured pointer
    // would dangle after the next rebuild.
    new SaveAsMenuCloser(menu_, [self]() -> QRect {
      QWidget* b = self && self->content_
                       ? self->content_->findChild<QWidget*>(QStringLiteral("top:eidtor_toolSaveOther"))
                       : nullptr;
      return b ? QRect(b->mapToGlobal(QPoint(0, 0)), b->size()) : QRect();
    });
    const QPointer<OpenBoard> board(&board_);
    auto add = [&](const QString& key, std::function<void()> f) {
      QAction* a = menu_->addAction(controlsMessage(key));
      a->setObjectName(key);
      connect(a, &QAction::triggered, menu_, std::move(f));
    };
    // Held as a plain pointer by the export hooks, so the global scope must live at least as long
    // as an export started from this menu.
    EditGlobalScope* global = &board_.scope().global();
    // Makes a new pair of hooks for each export: the first sets the save state to true, the second
    // back to false.
    auto hooks = [global] {
      return CaptureHooks{[global] { global->editTemplateSave().setState(true); },
                          [global] { global->editTemplateSave().setState(false); }};
    };
    add(QStringLiteral("saveAsNewTemplate"), [self] {
      if (!self) return;
      EditorLibraryDialogs* lib = editorServices().library();
      if (!lib) return logMissingService("library");
      const QPointer<TopToolWidget> top = self;
      // The name comes back through a callback, possibly after the toolbar has gone, so the
      // pointer is checked again there.
      lib->showSaveNewNameDialog(QStringLiteral("eidtor_toolSaveOther"), self->board_.templateModel(),
                                 [top](const QString& name) {
                                   if (top) top->saveAsNewTemplate(name);
                                 });
    });
    add(QStringLiteral("saveAsPNG"), [board, hooks] {
      if (!board) return;
      if (EditorPrintExport* p = editorServices().printExport())
        p->saveAsImage(*board, false, hooks());
      else
        logMissingService("print");
    });
    add(QStringLiteral("saveAsJPG"), [board, hooks] {
      // The export call is the same as for PNG; the flag set to true selects JPG.
      if (!board) return;
      if (EditorPrintExport* p = editorServices().printExport())
        p->saveAsImage(*board, true, hooks());
      else
        logMissingService("print");
    });
    add(QStringLiteral("saveAsPDF"), [board, hooks] {
      if (!board) return;
      if (EditorPrintExport* p = editorServices().printExport())
        p->saveAsPDF(*board, hooks());
      else
        logMissingService("print");
    });
  }
  // If the button is not found, the menu opens under the toolbar as a whole.
  QWidget* saveAs = content_ ? content_->findChild<QWidget*>(QStringLiteral("top:eidtor_toolSaveOther")) : nullptr;
  QWidget* anchor = saveAs ? saveAs : this;
  popupInsideWindow(menu_, anchor, QPoint(0, anchor->height()));
}

void TopToolWidget::newLabel() {
  EditorLibraryDialogs* lib = editorServices().library();
  if (!lib) return logMissingService("library");
  // The dialog for a new label opens only if the service's check on the open templates agrees.
  if (lib->checkOpenTemplateMax()) lib->showAddNewLabel();
}

// Both callbacks capture the global scope and not the toolbar, so they do not depend on this
// widget while the save runs.
void TopToolWidget::save() {
  EditGlobalScope* global = &board_.scope().global();
  board_.saveTemplate([global] { global->editTemplateSave().setState(false); },
                      [global] { global->editTemplateSave().setState(true); });
}

// The name is taken by value because a reference could dangle once the coroutine is suspended.
// After the first wait the function uses only its local handles and no member, so the toolbar may
// be destroyed meanwhile. An empty name ends it before anything has changed.
QCoro::Task<void> TopToolWidget::saveAsNewTemplate(QString name) {
  if (name.isEmpty()) {
    showToastLocalize(QStringLiteral("tips_nameNotNull"));
    co_return;
  }
  const QPointer<OpenBoard> board(&board_);
  EditGlobalScope* global = &board_.scope().global();
  // These shared handles keep the template and the element list alive across the waits, even if
  // the board closes; args below carries only a plain pointer to the list.
  std::shared_ptr<EditTemplateViewModel> vm = board_.scope().templateHandle();
  std::shared_ptr<EditAllRibbon> list = board_.scope().allRibbonHandle();
  if (!vm || !list) co_return;
  showLoadingLocalize(QStringLiteral("tips_saving"));
  // The mark is cleared ahead of the save, so the failure branch has to set it again.
  list->recordProvider().setDirty(false);
  // The selection is dropped before the capture, and the wait lets the event loop run in between.
  if (EditTapRibbonViewModel* s = board_.selection()) s->cancelTap();
  co_await appDelay(200);
  QByteArray capture;
  // A picture is optional: if the view is gone or the capture throws, capture stays empty,
  // imageData is not set and the save goes on.
  try {
    if (board && board->view()) capture = co_await board->view()->capturePng();
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("capture failed: %1").arg(QString::fromUtf8(e.what())));
  }
  // Copied before the save, since afterwards the template state no longer holds the old id that
  // closes the board when the board object is gone.
  const TemplateModel remembered = vm->getLastState();
  EditTemplateViewModel::SaveArgs args{.allRibbonProvider = list.get(), .newName = name};
  if (!capture.isEmpty()) args.imageData = capture;
  auto saving = vm->saveTemplateToDB(args);
  const TemplateSaveResult<TemplateModel> saved = co_await saving;
  // Dismissed before the result is looked at, so the loading box goes away on success and on
  // failure.
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (!saved) {
    llog().e(QStringLiteral("save as new template failed: %1").arg(failureText(saved.failure())));
    // Nothing was stored under the new name; the document is still unsaved.
    list->recordProvider().setDirty(true);
    showToastLocalize(QStringLiteral("tips_changeFailed"));
    co_return;
  }
  OpenBoardsViewModel& boards = editorBoards(*global);
  // The board's template state already carries the new record: close the
  // board object itself, not whatever the remembered id finds.
  if (board)
    boards.closeBoard(board->id());
  else
    boards.closeBoard(remembered.localUUID);
  // The new template has to be among the open boards before its id can be brought to the front.
  boards.addEditorModel(*saved);
  boards.tapShowEditor(saved->localUUID);
  global->homeSwitch().showHome(false);
  if (EditorLibraryDialogs* lib = editorServices().library()) lib->closeSaveNewNameDialog();
  showToastLocalize(QStringLiteral("tips_saveSuccess"));
}

void TopToolWidget::templateSettings() {
  EditorLibraryDialogs* lib = editorServices().library();
  if (!lib) return logMissingService("library");
  const QPointer<TopToolWidget> self(this);
  lib->showTemplateSettingsDialog(board_.getLastState(), [self](const TemplateModel& edited) {
    if (self) self->applyTemplateSettings(edited);
  });
}

// Starts from the template's present state and copies over only the fields listed here, so
// everything else, such as localUUID, keeps its current value whatever the dialog handed back. A
// new setting in the dialog must be added to this list to take effect.
void TopToolWidget::applyTemplateSettings(const TemplateModel& d) {
  EditTemplateViewModel* vm = board_.templateViewModel();
  EditAllRibbon* list = board_.allRibbon();
  if (!vm || !list) return;
  TemplateModel next = vm->getLastState();
  next.device = d.device;
  next.name = d.name;
  next.width = d.width;
  next.height = d.height;
  next.rotation = d.rotation;
  next.bg = d.bg;
  next.bgColorImgStr = d.bgColorImgStr;
  next.paperCode = d.paperCode;
  next.paperType = d.paperType;
  next.cableLength = d.cableLength;
  next.cableRotation = d.cableRotation;
  next.isCable = d.isCable;
  next.isLengthFixed = d.isLengthFixed;
  // Must come before the steps below, so that the view is fitted and the label rectangle is read
  // with the new settings in place.
  vm->updateModel(next);
  if (view_) {
    view_->setNewZoomAnPosition();
    view_->autoFitSize();
  }
  EditAllRibbonCommands::updateRibbonLocation(*list, vm->getLabelBgRect());
  EditGlobalScope& global = board_.scope().global();
  editorBoards(global).refreshUI();
  list->recordProvider().setDirty(true);
  if (EditorLibraryDialogs* lib = editorServices().library()) lib->closeTemplateSettingsDialog();
}

// The tags are copied before the wait, so a selection changed meanwhile does not alter what is
// mirrored. The shared handle keeps the list alive, and no member is used after the wait. A
// std::exception is logged and the loading box is still dismissed.
QCoro::Task<void> TopToolWidget::mirror() {
  std::shared_ptr<EditAllRibbon> list = board_.scope().allRibbonHandle();
  EditTapRibbonViewModel* s = board_.selection();
  if (!list || !s) co_return;
  const QList<qint64> tags = s->getTapRibbonsTags();
  showLoadingLocalize();
  co_await appDelay(300);
  try {
    co_await EditAllRibbonCommands::mirrorRibbon(*list, tags);
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("mirror failed: %1").arg(QString::fromUtf8(e.what())));
  }
  dismissDialog(QString::fromLatin1(kLoadingTag));
}

void TopToolWidget::deleteSelected() {
  EditAllRibbon* list = board_.allRibbon();
  EditTapRibbonViewModel* s = board_.selection();
  if (!list || !s) return;
  const QList<qint64> tags = s->getTapRibbonsTags();
  // The kinds are gathered before the deletion because the models are looked up in the list by
  // tag; the spreadsheet service needs them afterwards to decide about unbinding.
  QList<RibbonType> types;
  for (const EditRibbonBaseModel& w : list->getAllRibbonModel(tags)) types << fromValue<RibbonType>(w.type);
  list->deleteRibbon(tags);
  if (EditorSpreadsheet* sheet = editorServices().spreadsheet())
    sheet->checkNeedUnbindExcel(board_, types);
  else
    logMissingService("spreadsheet");
}

// True undoes and false redoes. The spreadsheet service is called only after the step has been
// applied.
void TopToolWidget::undoRedo(bool undo) {
  EditGlobalScope& global = board_.scope().global();
  editorBoards(global).redoAndUndo(undo);
  if (EditorSpreadsheet* sheet = editorServices().spreadsheet())
    sheet->indexFirst(board_);
  else
    logMissingService("spreadsheet");
}

TopToolWidget* EditorChromeParts::topToolWidget(OpenBoard& board, ChromeBoardView* view) {
  return new TopToolWidget(board, view);
}
