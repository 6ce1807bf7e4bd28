/*
 * Lets the user fetch a template by its share code and lists the templates received so far.
 * getTemplate() asks the service for the code, stores the result locally and has the share view
 * model reload. The view model's changed signal then refreshes the paging controller, whose loader
 * hands the view model's list to the grid. Grid cells never change the list themselves: opening
 * goes through the scope's opener and removal through the share view model, which leads back to
 * the same signal.
 */
#include "app/pages/library/share_page.h"

#include "app/controls/image_btn_widget.h"
#include "app/controls/paged_grid.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_input_fields.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/share_template.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_grids.h"
#include "app/pages/library/template_opener.h"
#include "app/store/kesto_manager.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace file_local {
// Hands over the whole received list as a single page; the missing next key tells the controller
// that nothing follows.
QCoro::Task<PagingController<TemplateModel>::PageOutcome> receivedTemplates(TemplateLibraryScope* ref) {
  co_return PagingController<TemplateModel>::Page{ref->share().state(), std::nullopt};
}
}  // namespace file_local

SharePage::SharePage(TemplateLibraryScope& ref, double width, double height, QWidget* parent)
    : QWidget(parent),
      ref_(ref),
      field_(new TextEditingController({}, this)),
      pages_(new PagingController<TemplateModel>(1, this)) {
  resize(qRound(width), qRound(height));
  auto* column = new QVBoxLayout(this);
  // The page is made for the centre area's width but shown inside the centre
  // frame's margins: the field and the list take the width it is given, less
  // 20 at the right (at a fixed width their right edges were cut off).
  column->setContentsMargins(0, 0, qRound(uiRatio(20)), 0);
  column->setSpacing(qRound(uiRatio(15)));
  column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // No action of its own is asked of the refresh icon; it reads the box again.
  auto* refresh = new ImageBtnWidget(
      QStringLiteral(":/assets/icons/refresh@2x.png"), QString(), [this] { ref_.share().reloadData(); }, 30, 30, this);
  refresh->setObjectName(QStringLiteral("shareRefresh"));
  column->addWidget(refresh, 0, Qt::AlignLeft);

  // The editor board gives up the keyboard while the code field has focus, so that typing a code
  // does not also reach the board, and gets it back when the field loses focus.
  KeyboardInEditorBoardFocus* keys = &ref_.services().edit().keyboardFocus();
  QFont font;
  font.setPixelSize(qRound(uiRatio(14)));
  auto* input = new TextInputBox({.controller = field_,
                                  .padding = uiRatio(5),
                                  .placeholder = QStringLiteral("inputShareCode"),
                                  .font = font,
                                  .textColor = Qt::black,
                                  .autofocus = false,
                                  .onChanged = {},
                                  .onFocusGained = [keys] { keys->unfocus(); },
                                  .onFocusLost = [keys] { keys->requestFocus(); },
                                  .onEditingComplete = {},
                                  .onTapOutside = {},
                                  .cursorWidth = 1,
                                  .borderColor = kColorGreyEBEBEB},
                                 this);
  input->setObjectName(QStringLiteral("shareCodeField"));
  input->setFixedHeight(qRound(uiRatio(100)));
  input->setMinimumWidth(0);
  // The limit comes from the width given to the constructor and is not computed again. The field
  // can shrink with the page but never grows past it: for a width of 500 at a ratio of 1, the
  // limit is 480.
  input->setMaximumWidth(qRound(width - uiRatio(20)));
  input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addWidget(input);

  get_ = appButton({.bgColor = kThemeColor,
                    .fontSize = 15,
                    .height = 40,
                    .onTap = [this] { getTemplate(); },
                    .radius = 6,
                    .title = QStringLiteral("getTemplate"),
                    .titleColor = Qt::white,
                    .width = 140},
                   this);
  get_->setObjectName(QStringLiteral("getTemplate"));
  column->addWidget(get_, 0, Qt::AlignLeft);

  TemplateLibraryScope* scope = &ref_;
  // The page number is ignored, since there is only one page.
  pages_->setLoader([scope](qint64) { return file_local::receivedTemplates(scope); });
  PagedGridOptions options = templateGridOptions();
  // Drops the padding of the shared template grid options, so the cards start at the same left
  // edge as the field and the button.
  options.padding = {};
  grid_ = pagedGrid(
      this, pages_,
      [this](int index, QWidget* host) -> QWidget* {
        // Taken by value, because the handlers below run later, when the list may have changed and
        // the index may point to another template. An index out of range gives a default template.
        const TemplateModel t = pages_->items().value(index);
        auto* cell =
            new TemplateCell({.name = t.name,
                              .height = t.height,
                              .width = t.width,
                              .imageUrl = t.preview,
                              .onMenuTap =
                                  [scope = &ref_, t](TemplateCellMenuType type) {
                                    // Put off until the current event is done: removing a template
                                    // refreshes the grid, which may take away the very cell whose
                                    // menu is still handling the tap. The deferred action holds
                                    // the scope and its own copy of the template, not the cell or
                                    // the page.
                                    afterThisEvent([scope, t, type] {
                                      if (type == TemplateCellMenuType::edit) scope->opener().openTemplate(false, t);
                                      if (type == TemplateCellMenuType::remove) scope->share().deleteModel(t);
                                    });
                                  },
                              .rightMenuTitleList = {TemplateCellMenuType::edit, TemplateCellMenuType::remove}},
                             host);
        // A click on the card opens a copy with id 0, while the edit entry of the menu passes the
        // template with its id unchanged.
        onLeftClick(cell, [this, t] { ref_.opener().openTemplate(false, t.copyWith({.id = 0})); });
        return cell;
      },
      options);
  grid_->setFixedHeight(qRound(uiRatio(500)));
  grid_->setMinimumWidth(0);
  grid_->setMaximumWidth(qRound(width - uiRatio(20)));
  grid_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addWidget(grid_);
  column->addStretch(1);
  // The controller is the context object, so the connection ends with it and no refresh reaches a
  // deleted controller.
  connect(&ref_.share(), &ShareTemplateViewModel::changed, pages_, [this] { pages_->refresh(); });
}

QCoro::Task<void> SharePage::getTemplate() {
  showLoadingLocalize(QStringLiteral("loadingTemplate"));
  // The page may be closed while the request is out. The guarded pointer tells whether its field
  // still exists, and the scope is fetched now because ref_ cannot be read through a deleted page.
  // The scope itself has to outlive the request.
  const QPointer<SharePage> self(this);
  TemplateLibraryScope* scope = &ref_;
  auto fetch = getShareTemplate(ref_.services(), field_->text());
  const std::optional<TemplateModel> received = co_await fetch;
  if (received) {
    // Under its code: a second import of the same code replaces the first.
    scope->services().kesto().addTemplateShareModel(*received);
    // Must follow the store call, or the reload would miss the new template.
    scope->share().reloadData();
    // Cleared only after success; when nothing was received the code stays in the field to be
    // corrected or tried again.
    if (self) self->field_->clear();
  }
  // Reached with or without a template, so the loading notice does not stay up after a failed
  // fetch.
  dismissTopDialog();
}
