/*
 * Shows the recently opened templates as a grid of cells and runs what a click or the cell menu
 * asks for. The list comes from a shared view model: its change signal refreshes the paging
 * controller, whose loader reads the model's state again, and the grid builds its cells from that.
 * Opening and sharing first ask whether the template still exists and otherwise offer to delete
 * the entry. The actions are coroutines that can outlast the page, so they keep their own copy of
 * the entry and test a guarded pointer before using page members.
 */
#include "app/pages/library/last_open_page.h"

#include "app/controls/image_btn_widget.h"
#include "app/controls/paged_grid.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/library/cell_menu.h"
#include "app/pages/library/last_open_view_model.h"
#include "app/pages/library/library_dialog.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/share_template.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_fetch.h"
#include "app/pages/library/template_grids.h"
#include "app/pages/library/template_opener.h"

#include <QPointer>
#include <QVBoxLayout>

namespace file_local {

// The whole state goes out as one page, so the loader ignores the page number it is given. The
// model comes in by value, which keeps it alive in the coroutine's frame.
QCoro::Task<PagingController<LastOpenModel>::PageOutcome> lastOpenEntries(std::shared_ptr<LastOpenViewModel> model) {
  co_return PagingController<LastOpenModel>::Page{model->state(), std::nullopt};
}

// A system entry is one kept from the cloud lists without a user.
bool isSystemEntry(const LastOpenModel& entry) { return entry.localStorageType == 2 && entry.userId == 0; }

}  // namespace file_local

LastOpenPage::LastOpenPage(TemplateLibraryScope& ref, double width, double height, QWidget* parent)
    : QWidget(parent), ref_(ref), model_(ref.lastOpen()), pages_(new PagingController<LastOpenModel>(1, this)) {
  resize(qRound(width), qRound(height));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(uiRatio(15)));
  auto* refresh = new ImageBtnWidget(
      QStringLiteral(":/assets/icons/refresh@2x.png"), QString(), [this] { model_->reloadData(); }, 30, 30, this);
  refresh->setObjectName(QStringLiteral("lastOpenRefresh"));
  column->addWidget(refresh, 0, Qt::AlignLeft);

  // The loader holds the model itself and not the page, so a load doesn't depend on the page still
  // being there.
  std::shared_ptr<LastOpenViewModel> held = model_;
  pages_->setLoader([held](qint64) { return file_local::lastOpenEntries(held); });
  PagedGridOptions options = templateGridOptions();
  options.padding = QMarginsF(10, 10, 10, 10);
  grid_ = pagedGrid(
      this, pages_,
      [this](int index, QWidget* host) -> QWidget* {
        // A copy, because the callbacks below run later, when the list may have been reordered and
        // the same index may mean another entry.
        const LastOpenModel e = pages_->items().value(index);
        auto* cell =
            new TemplateCell({.name = e.name,
                              .height = e.height,
                              .width = e.width,
                              .imageUrl = e.preview,
                              .isHistory = e.localHistoryPrintDevice.has_value(),
                              .localDirectoryName = e.localDirectoryName,
                              .onMenuTap =
                                  [self = QPointer<LastOpenPage>(this), e](TemplateCellMenuType type) {
                                    // Put off until the current event is done, since an action
                                    // such as remove changes the model and so rebuilds the very
                                    // cell whose menu is being handled. The page can be gone by
                                    // then, hence the guarded pointer.
                                    afterThisEvent([self, e, type] {
                                      if (!self) return;
                                      switch (type) {
                                        case TemplateCellMenuType::edit: self->openEntry(e); break;
                                        case TemplateCellMenuType::print: self->printEntry(e); break;
                                        case TemplateCellMenuType::share: self->shareEntry(e); break;
                                        // Removes the entry at once, without asking first; the
                                        // model's reload then refreshes the grid.
                                        case TemplateCellMenuType::remove: self->model_->deleteLastOpenModel(e); break;
                                        default: break;
                                      }
                                    });
                                  },
                              .printNum = e.printNum,
                              .rightMenuTitleList = {TemplateCellMenuType::edit, TemplateCellMenuType::print,
                                                     TemplateCellMenuType::share, TemplateCellMenuType::remove},
                              .templateDir = ref_.services().templateDir(),
                              .historyDir = ref_.services().historyDir()},
                             host);
        // Opening renews the entry, which rebuilds the cells.
        onLeftClick(cell, [self = QPointer<LastOpenPage>(this), e] {
          afterThisEvent([self, e] {
            if (self) self->openEntry(e);
          });
        });
        return cell;
      },
      options);
  // Leaves room for the refresh button and the column spacing above the grid. At a ratio of 1 a
  // height of 400 gives 350, and a height below 50 gives 0 and not a negative value.
  grid_->setFixedHeight(qMax(0, qRound(height - uiRatio(50))));
  column->addWidget(grid_, 1);
  // The first load needs no signal, as the model fills its state when it is constructed. With the
  // controller as context, the connection ends when the controller is destroyed, even if the model
  // lives on elsewhere.
  connect(model_.get(), &LastOpenViewModel::changed, pages_, [this] { pages_->refresh(); });
}

// The entry is taken by value: the view model's static coroutines receive it by reference and need
// it alive until they finish.
QCoro::Task<void> LastOpenPage::openEntry(LastOpenModel entry) {
  llog().d(entry.name);
  const QPointer<LastOpenPage> self(this);
  TemplateLibraryScope* scope = &ref_;
  auto looking = LastOpenViewModel::entryExists(entry, scope->services());
  const bool exists = co_await looking;
  // The existence check may wait for the network, and the page can be destroyed meanwhile; the
  // dialog below reads the page's model.
  if (!self) co_return;
  if (!exists) co_return showInvalidEntryDialog(entry);
  // A refusal now is the open-board limit, whose notice the opening shows.
  auto opening = LastOpenViewModel::openLastTemplate(entry, scope->opener());
  // Only locals are used from here on, so the opening can run to its end without the page.
  co_await opening;
}

QCoro::Task<void> LastOpenPage::printEntry(LastOpenModel entry) {
  TemplateLibraryScope* scope = &ref_;
  // Unlike opening and sharing, printing makes no separate existence check: an empty result ends
  // it without a dialog. No page member is read after the first wait, so no guarded pointer is
  // needed.
  auto fetching =
      getTemplateModel(scope->services(), file_local::isSystemEntry(entry), entry.localDirectoryName, entry.kestoID);
  const std::optional<TemplateModel> found = co_await fetching;
  if (!found) co_return;
  // No print history and no last-opened entry from this page.
  auto printing = printTemplateFromList(*scope, *found, false);
  co_await printing;
}

QCoro::Task<void> LastOpenPage::shareEntry(LastOpenModel entry) {
  const QPointer<LastOpenPage> self(this);
  TemplateLibraryScope* scope = &ref_;
  auto looking =
      checkTemplateExist(scope->services(), file_local::isSystemEntry(entry), entry.localDirectoryName, entry.id);
  const bool exists = co_await looking;
  if (!self) co_return;
  if (!exists) co_return showInvalidEntryDialog(entry);
  // Every way out after this must take the loading notice down again, the early return below
  // included. The steps that follow use only locals, so that happens even when the page has gone.
  showLoadingLocalize();
  const QString folder = entry.localDirectoryName;
  // The template is looked for by folder when there is one, and by key only without a folder. An
  // entry with id 42 and no folder is fetched with the key "42".
  auto fetching = getTemplateModel(scope->services(), file_local::isSystemEntry(entry), folder,
                                   folder.isEmpty() ? entry.kestoID : QString());
  const std::optional<TemplateModel> found = co_await fetching;
  if (!found) {
    dismissTopDialog();
    co_return;
  }
  auto sharing = shareTemplateProvider(scope->services(), *found);
  const QString text = co_await sharing;
  // The notice has to go before the share code appears, because this call closes whichever dialog
  // is on top. An empty text means there is no code to show.
  dismissTopDialog();
  if (!text.isEmpty()) showShareCodeDialog(text);
}

// The message is translated here, since the dialog shows its text as given, while the title and
// the buttons are passed as keys. Cancel has no action and just closes the dialog. The delete
// action holds the model, not the page, so it still works if the page is destroyed while the
// dialog is open.
void LastOpenPage::showInvalidEntryDialog(const LastOpenModel& entry) {
  std::shared_ptr<LastOpenViewModel> held = model_;
  showLibraryDialog(QStringLiteral("fileNoExies"), controlsMessage(QStringLiteral("deleteInvalidContent")),
                    {{QStringLiteral("button_cancel"), kColorGreyEBEBEB, std::nullopt, kBlackColor},
                     {QStringLiteral("deleteInvalidRecords"), Qt::white, QColor(Qt::red), QColor(Qt::red),
                      [held, entry] {
                        held->deleteLastOpenModel(entry);
                        held->reloadData();
                      },
                      true}},
                    180);
}
