/*
 * Shows the property panel that fits the current selection, or the help tips. Each selection
 * change runs rebuild(), which reads the single selected element from the board, asks the registry
 * for its kind's factory and calls it with a context from contextFor(). The old panel is hidden
 * and deleted later, so two panels can exist for a moment. Independently of that, an event filter
 * on the scroll bar keeps the panel's width steady.
 */
#include "app/pages/edit/chrome/ribbon_tool_host.h"

#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/help_tips.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

RibbonToolHost::RibbonToolHost(OpenBoard& board, QWidget* parent) : QWidget(parent), board_(board) {
  setObjectName(QStringLiteral("ribbonToolHost"));
  setFixedWidth(qRound(kRibbonToolWidth()));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kEditRibbonToolWidgetBg);
  setPalette(pal);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = scroll_ = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setPalette(pal);
  auto* inner = new QWidget;
  inner->setAutoFillBackground(true);
  inner->setPalette(pal);
  layout_ = new QVBoxLayout(inner);
  layout_->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(inner);
  outer->addWidget(scroll);
  scroll->verticalScrollBar()->installEventFilter(this);
  // Needs scroll_ and layout_ to be set, and gives the first margin before any Show or Hide event
  // arrives.
  reserveScrollBar();
  if (EditTapRibbonViewModel* selection = board_.selection())
    connect(selection, &EditTapRibbonViewModel::changed, this, &RibbonToolHost::rebuild);
  rebuild();
}

bool RibbonToolHost::eventFilter(QObject* watched, QEvent* e) {
  if (scroll_ && watched == scroll_->verticalScrollBar() && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
    reserveScrollBar();
  return QWidget::eventFilter(watched, e);
}

void RibbonToolHost::reserveScrollBar() {
  // Without the bar its width stays empty on its side (the right, the left
  // in a right-to-left language), so nothing moves or gets cut when it comes.
  QScrollBar* bar = scroll_->verticalScrollBar();
  // isVisibleTo() tells whether the bar shows inside the scroll area even while the window itself
  // is still hidden. With a bar 14 pixels wide, the margin is 14 while it is hidden and 0 while it
  // shows, so the panel gives up 14 pixels either way.
  const int room = bar->isVisibleTo(scroll_) ? 0 : bar->sizeHint().width();
  if (layoutDirection() == Qt::RightToLeft)
    layout_->setContentsMargins(room, 0, 0, 0);
  else
    layout_->setContentsMargins(0, 0, room, 0);
}

void RibbonToolHost::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LayoutDirectionChange) reserveScrollBar();
}

RibbonPanelContext RibbonToolHost::contextFor(const RibbonElementPtr& ribbon) const {
  RibbonPanelContext c;
  c.ribbon = ribbon;
  c.allRibbon = board_.allRibbon();
  c.scope = &board_.scope();
  c.templateViewModel = board_.templateViewModel();
  c.board = &board_;
  c.global = &board_.scope().global();
  c.device = board_.getLastState().device;
  c.localUUID = board_.templateModel().localUUID;
  // The board may close or be destroyed within the 100 ms, so the callback holds a guarded pointer
  // and checks it when the timer fires, not when the panel asks.
  const QPointer<OpenBoard> board(&board_);
  c.importExcel = [board] {
    AppTimer::instance().singleShot(100, [board] {
      if (!board || board->isClosed()) return;
      if (EditorSpreadsheet* sheet = editorServices().spreadsheet())
        sheet->showImportExcelDialog(*board);
      else
        logMissingService("spreadsheet");
    });
  };
  return c;
}

void RibbonToolHost::rebuild() {
  if (current_) {
    // A panel may be the sender of the change that replaces it.
    current_->hide();
    current_->deleteLater();
  }
  QWidget* next = nullptr;
  EditTapRibbonViewModel* selection = board_.selection();
  EditAllRibbon* list = board_.allRibbon();
  RibbonElementPtr ribbon;
  // Exactly one selected tag is needed; if the list yields no element for it, ribbon stays null
  // and the help tips appear.
  if (selection && list && selection->state().size() == 1) ribbon = list->getTapRibbon(selection->state().first().tag);
  if (ribbon) {
    const RibbonType type = selection->state().first().ribbonType;
    if (RibbonPanelFactory factory = RibbonPanelRegistry::instance().find(type)) {
      // A factory that throws a std::exception costs only its own panel: next stays null and the
      // empty panel takes its place, as it does for a factory that returns null.
      try {
        next = factory(contextFor(ribbon));
      } catch (const std::exception& e) {
        llog().e(QStringLiteral("panel not built: %1").arg(QString::fromUtf8(e.what())));
      }
    }
    if (next) {
      shown_ = Shown::panel;
    } else {
      next = new QWidget;
      next->setObjectName(QStringLiteral("emptyPanel"));
      shown_ = Shown::empty;
    }
  } else {
    next = toolWidget(new EditLearningWidget(board_), QStringLiteral("learningPanel"));
    shown_ = Shown::help;
  }
  current_ = next;
  layout_->addWidget(next);
}

RibbonToolHost* EditorChromeParts::getRibbonToolWidget(OpenBoard& board) { return new RibbonToolHost(board); }
