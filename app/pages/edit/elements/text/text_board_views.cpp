// The board's side of the text, serial-number and date/time elements: a
// view per shown element that links the element's view model to its
// geometry and brings its size to its text after each change the drawing
// follows, and the text's field for typing on the board. A font that
// arrives after the board drew its text (the opening asks for a template's
// fonts without waiting for the files) redraws the board.
#include "app/pages/edit/elements/text/text_board_views.h"
#include "app/core/app_timer.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/board/in_place_field.h"
#include "app/pages/edit/editor/state_board_document.h"
#include "app/pages/edit/elements/text/font_view_models.h"
#include "app/pages/edit/elements/text/text_kinds.h"
#include "app/pages/edit/elements/text/text_view_models.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"

#include <QPointer>

namespace {

QPointer<FontDownViewModel> textBoardDownloads;

FontDownViewModel& textBoardFonts() { return textBoardDownloads ? *textBoardDownloads : FontDownViewModel::instance(); }

OpenBoard* textBoardOf(board::BoardCanvas& canvas) {
  auto* doc = qobject_cast<StateBoardDocument*>(canvas.document());
  return doc ? doc->editorBoard() : nullptr;
}

EditAllRibbon* textBoardList(board::BoardCanvas& canvas) {
  OpenBoard* board = textBoardOf(canvas);
  return board ? board->allRibbon() : nullptr;
}

// Follows one element of the canvas. An undo step may put a new element
// object under the same tag: the view then starts over with it, as a view
// made for it would.
class TextBoardView : public QObject {
 public:
  TextBoardView(board::BoardCanvas& canvas, qint64 tag) : QObject(&canvas), canvas_(&canvas), tag_(tag) {
    connect(canvas.document(), &board::BoardDocument::changed, this, &TextBoardView::bind);
    connect(&textBoardFonts(), &FontDownViewModel::fontRegistered, this, [this](const QString& family) {
      if (canvas_ && vm_ && vm_->look().font == family) canvas_->update();
    });
    bind();
  }

 private:
  void bind() {
    OpenBoard* board = canvas_ ? textBoardOf(*canvas_) : nullptr;
    EditAllRibbon* list = board ? board->allRibbon() : nullptr;
    RibbonElementPtr element = list ? list->getTapRibbon(tag_) : nullptr;
    if (element == element_) return;
    for (const QMetaObject::Connection& c : watches_) disconnect(c);
    watches_.clear();
    element_ = std::move(element);
    vm_ = element_ ? textLikeViewModel(board->scope(), element_) : nullptr;
    firstBuilt_ = verticalFit_ = false;
    if (!vm_) return;
    shape_ = element_->location().state();
    watches_ << connect(element_.get(), &EditRibbonElement::contentChanged, this, &TextBoardView::build);
    // Moving the element redraws nothing: only its size and turn count.
    watches_ << connect(&element_->location(), &RibbonLocationViewModel::changed, this, [this] {
      const EditRibbonLocationModel now = element_->location().state();
      if (now.width == shape_.width && now.height == shape_.height && now.rotation == shape_.rotation) return;
      shape_ = now;
      build();
    });
    build();
  }

  // Runs an action later while this view still follows the same element.
  void later(qint64 ms, std::function<void()> action) {
    QPointer<TextBoardView> self(this);
    std::weak_ptr<EditRibbonElement> was = element_;
    AppTimer::instance().singleShot(ms, [self, was, action = std::move(action)] {
      if (self && !was.expired() && self->element_ == was.lock()) action();
    });
  }

  void build() {
    later(100, [this] {
      vm_->setLocationProvider(&element_->location());
      element_->tapSelf();
    });
    if (vm_->look().textDir == 1) {
      later(100, [this] {
        if (verticalFit_ || vm_->look().textDir != 1) return;
        verticalFit_ = true;
        vm_->fitVerticalSize(element_->location().state().rotation, true);
      });
    } else {
      verticalFit_ = false;
    }
    if (std::exchange(firstBuilt_, true)) return;
    later(200, [this] { vm_->circularInfoConfig(); });
    later(300, [this] {
      const EditRibbonLocationModel g = element_->location().state();
      vm_->checkWH(g.width, g.height, g.rotation);
    });
  }

  QPointer<board::BoardCanvas> canvas_;
  qint64 tag_;
  RibbonElementPtr element_;
  std::shared_ptr<EditTextLikeViewModel> vm_;
  QList<QMetaObject::Connection> watches_;
  EditRibbonLocationModel shape_;
  bool firstBuilt_ = false;
  bool verticalFit_ = false;
};

QObject* textBoardView(board::BoardCanvas& canvas, qint64 tag) {
  if (!textBoardList(canvas)) return nullptr;
  return new TextBoardView(canvas, tag);
}

// Typing on the board: every change goes into the content and refits (an
// arc later than in the panel, so fast typing lands once); finishing the
// input records one undo step at once. A bound text gets no field.
QObject* textInPlaceField(board::BoardCanvas& canvas, qint64 tag) {
  EditAllRibbon* list = textBoardList(canvas);
  const RibbonElementPtr element = list ? list->getTapRibbon(tag) : nullptr;
  if (!element || !textLikeModelOf<TextRibbonModel>(*element->content()) || element->content()->hasBindExcel())
    return nullptr;
  auto* vm = new EditTextRibbonViewModel(element);
  auto* controller = new TextEditingController(vm->getContent());
  const auto apply = [vm](const QString& text) {
    vm->updateContent(text);
    updateSizeAfterChangeContent(*vm, vm->element()->location().state(), kTextInPlaceArcRefitMs);
  };
  QPointer<EditAllRibbon> steps(list);
  auto* field = new board::ElementInputField(
      &canvas, tag, controller, apply,
      [apply, steps](const QString& text) {
        apply(text);
        finishEdit(steps.data());
      },
      inPlaceFontSizeDots(vm->getLastState().fontSize));
  vm->setParent(field);
  controller->setParent(field);
  return field;
}

}  // namespace

void setTextBoardFontDownloads(FontDownViewModel* downloads) { textBoardDownloads = downloads; }

double inPlaceFontSizeDots(double fontSizeMm) { return fontSizeMm * 0.7 * 7.9921259842519685; }

board::ElementHooks textBoardHooks() {
  board::ElementHooks hooks;
  hooks.elementView = &textBoardView;
  hooks.inPlaceEditor = &textInPlaceField;
  return hooks;
}

board::ElementHooks textLikeBoardHooks() {
  board::ElementHooks hooks;
  hooks.elementView = &textBoardView;
  return hooks;
}
