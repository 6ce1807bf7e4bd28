/*
 * Keeps one page per open board and makes each page act as its board's view. The boards list's
 * changed signal drives rebuild(), which first drops the pages of closed or missing boards, then
 * builds the new ones, then stacks them all with the current one on top. A page entry owns its
 * document, its page widget and the view adapter, and their teardown order matters because the
 * board holds a plain pointer to the view. The saving flag and resizes are passed on to the pages
 * separately, without a rebuild.
 */
#include "app/pages/edit/editor/open_board_stack.h"

#include "app/core/llog.h"
#include "app/core/qt_owned.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/chrome/editor_chrome.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/editor/state_board_document.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/edit/state/keyboard_commands.h"
#include "app/pages/edit/state/open_boards.h"

#include <QResizeEvent>

// The canvas as the editing state asks for it.
class OpenBoardCanvasView final : public OpenBoardView {
 public:
  OpenBoardCanvasView(board::BoardPage* page, OpenBoard* board) : page_(page), board_(board) {}
  QCoro::Task<QByteArray> capturePng() override {
    // The pointer is copied into the coroutine's frame, so resuming after the capture reads no
    // member of this view. A page already gone gives empty bytes at once.
    const QPointer<board::BoardPage> page = page_;
    if (!page) co_return QByteArray();
    co_return co_await page->widgetToImg();
  }
  double zoom() const override { return page_ ? page_->canvas()->zoom() : 1; }
  double maxZoom() const override { return page_ ? page_->canvas()->placement().zoom().maxZoom() : 1; }
  double minZoom() const override { return page_ ? page_->canvas()->placement().zoom().minZoom() : 1; }
  void zoomTemplate(double z) override {
    if (page_) page_->canvas()->zoomTemplate(z);
  }
  void dragLabelY(bool up) override {
    if (page_) page_->canvas()->dragLabelY(up);
  }
  void printTemplate() override {
    // The log branch is also taken when the service exists but the board is gone.
    if (EditorPrintExport* p = editorServices().printExport(); p && board_)
      p->printTemplate(*board_);
    else
      logMissingService("print");
  }
  void showAddNewLabel() override {
    if (EditorLibraryDialogs* lib = editorServices().library())
      lib->showAddNewLabel();
    else
      logMissingService("library");
  }
  std::optional<render::LabelScene> labelScene() const override {
    if (!page_) return std::nullopt;
    return page_->canvas()->scene();
  }

 private:
  QPointer<board::BoardPage> page_;
  QPointer<OpenBoard> board_;
};

struct OpenBoardStack::Page {
  QPointer<OpenBoard> board;
  std::unique_ptr<StateBoardDocument> document;
  QtOwned<board::BoardPage> page;  // a child of the stack, which may go first
  std::unique_ptr<OpenBoardCanvasView> view;

  // The page goes before the view it draws.
  ~Page() {
    // The board's pointer is cleared only while it still names this view, so a view set by someone
    // else stays. Members die in reverse order, view before page, hence the explicit reset of the
    // page below.
    if (board && board->view() == view.get()) board->setView(nullptr);
    page.reset();
  }
};

OpenBoardStack::OpenBoardStack(EditGlobalScope& global, QWidget* parent) : QWidget(parent), global_(global) {
  setObjectName(QStringLiteral("openBoardStack"));
  connect(&editorBoards(global_), &OpenBoardsViewModel::changed, this, &OpenBoardStack::rebuild);
  // A save or export capture hides the printable-area outline.
  connect(&global_.editTemplateSave(), &BoolViewModel::changed, this, [this](bool saving) {
    for (const auto& p : pages_)
      if (p->page) p->page->canvas()->setSaving(saving);
  });
  rebuild();
}

OpenBoardStack::~OpenBoardStack() = default;

board::BoardPage* OpenBoardStack::pageOf(const OpenBoard* board) const {
  for (const auto& p : pages_)
    if (p->board == board) return p->page;
  return nullptr;
}

QList<board::BoardPage*> OpenBoardStack::pagesInPaintOrder() const {
  QList<board::BoardPage*> pages;
  for (QObject* child : children())
    if (auto* page = qobject_cast<board::BoardPage*>(child)) pages << page;
  return pages;
}

void OpenBoardStack::rebuild() {
  OpenBoardsViewModel& boards = editorBoards(global_);
  const QList<OpenBoard*> open = boards.openBoards();
  // The null test comes first, because the board may have been deleted before the list reported
  // its loss.
  std::erase_if(pages_, [&](const std::unique_ptr<Page>& p) {
    return !p->board || p->board->isClosed() || !open.contains(p->board.data());
  });
  QStringList ids;
  QList<board::BoardPage*> order;
  for (OpenBoard* b : open) {
    board::BoardPage* page = pageOf(b);
    if (!page && !b->isClosed()) {
      auto p = std::make_unique<Page>();
      p->board = b;
      p->document = std::make_unique<StateBoardDocument>(*b);
      // The board is laid out for the home page's size when it opens.
      QSizeF windowSize = global_.homeSize().state();
      // A home size with no width or height, as before the first layout, falls back to the stack's
      // own size.
      if (windowSize.isEmpty()) windowSize = size();
      page = new board::BoardPage(p->document.get(), windowSize, this);
      page->canvas()->setShortcutsElsewhere(true);
      // The constructor's connection reports later changes only, so a page built during a capture
      // must read the flag here.
      page->canvas()->setSaving(global_.editTemplateSave().state());
      p->page = page;
      p->view = std::make_unique<OpenBoardCanvasView>(page, b);
      // The view is set before the chrome is installed, so code run by the installation already
      // finds it on the board.
      b->setView(p->view.get());
      // Menus, toolbars, the property panel and the status bar around it.
      installEditorChrome(*page, *b);
      pages_.push_back(std::move(p));
    }
    if (!page) continue;
    // Both lists grow together, since the order computed below is a list of indexes into ids used
    // on the pages. A board without a page is skipped in both.
    ids << b->id();
    order << page;
  }
  // The others in open order, then the current one, painted last.
  for (int i : board::openBoardStackOrder(ids, boards.state())) {
    order[i]->setGeometry(rect());
    order[i]->show();
    // raise() also moves the page to the end of the stack's children, which is the order
    // pagesInPaintOrder() reads.
    order[i]->raise();
  }
}

void OpenBoardStack::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  for (const auto& p : pages_)
    if (p->page) p->page->setGeometry(rect());
}

KeyboardListenerWidget* buildEditorArea(EditGlobalScope& global) {
  // Lock, copy, cut and paste over the one clipboard that all boards share.
  return new KeyboardListenerWidget(new OpenBoardStack(global), global, editorShortcutHooks(editorBoards(global)));
}
