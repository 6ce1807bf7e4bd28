/*
 * Reads the public templates and their categories from the cloud for the chosen printer model, and
 * keeps local copies. The category model asks again on a new printer model or language and drops
 * answers that were overtaken. The data model gives its paging controller a loader that fetches
 * raw rows, converts and filters them and works out whether another page follows. A chosen
 * category reaches the list through setTypeId. Saving fetches the whole template, strips its cloud
 * identity and stores it through a temporary editing model.
 */
#include "app/pages/library/net_template.h"

#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/library/library_services.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_fetch.h"
#include "app/pages/library/template_filter.h"

#include <QPointer>

namespace {

// The loader behind the paging controller. Both pointers are used again after the wait, so the
// services and the filter must outlive it.
QCoro::Task<PagingController<TemplateModel>::PageOutcome> systemTemplatePage(LibraryServices* services,
                                                                             TemplateFilterViewModel* filter,
                                                                             qint64 pageNo,
                                                                             std::optional<qint64> typeId) {
  auto loading = TemplateNetDataViewModel::loadData(services, filter, pageNo, typeId);
  CloudOutcome<QList<TemplateDetails>> got = co_await loading;
  if (!got) co_return got.failure();
  const QList<TemplateDetails> rows = std::move(got).value();
  PagingController<TemplateModel>::Page page;
  // The filter is read here after the wait, so rows are matched against the choice as it stands
  // now, not as it was when the request went out.
  page.items = filterModel(convertTemplateDetailsToTemplateModel(rows), filter->inputs(services->deviceName()));
  // Counted on the raw rows, before filtering: 12 rows of which 3 pass still lead to the next
  // page, while 7 rows end the list even if all pass. Counting page.items would stop too early.
  if (rows.size() >= kSystemPageSize) page.nextKey = pageNo + 1;
  co_return page;
}

}  // namespace

// ---- categories --------------------------------------------------------------------

TemplateNetCategoryViewModel::TemplateNetCategoryViewModel(LibraryServices& services, QObject* parent)
    : QObject(parent), services_(services), category_(allTagCategory()), subcategory_(allTagCategory()) {
  connect(&services_, &LibraryServices::printerChanged, this, &TemplateNetCategoryViewModel::refresh);
  connect(&services_, &LibraryServices::langChanged, this, &TemplateNetCategoryViewModel::refresh);
  refresh();
}

// The returned task is let go; the coroutine has already started and runs on by itself.
void TemplateNetCategoryViewModel::refresh() { build(); }

QCoro::Task<void> TemplateNetCategoryViewModel::build() {
  // Each run takes a number and only the newest may store its result. If the model changes while
  // run 1 waits, run 2 raises generation_ to 2, and run 1 finds 1 != 2 and leaves.
  const quint64 mine = ++generation_;
  status_ = Status::loading;
  emit changed();
  QPointer<TemplateNetCategoryViewModel> self(this);
  QList<CategoryModel> list;
  // No model chosen yet: there are no categories to ask for (the chosen
  // model asks when it comes).
  const QString device = services_.deviceName();
  // Without a client or a model there is no wait: the list stays empty and the status goes from
  // loading to data within the same call.
  if (NetService* net = services_.net(); net && !device.isEmpty()) {
    auto asking = NetServiceTemplate::getCategory(*net, device);
    CloudOutcome<QList<CategoryModel>> got = co_await asking;
    // A failure is logged and then shown as an empty list with status data; there is no separate
    // error status for the pages to handle.
    if (got)
      list = std::move(got).value();
    else
      llog().e(QStringLiteral("template categories: ") + failureText(got.failure()));
  }
  // The object may have been destroyed during the wait, so self is tested before generation_,
  // which is a member.
  if (!self || mine != generation_) co_return;
  state_ = list;
  status_ = Status::data;
  emit changed();
}

// Changes the choice and tells the listeners. The subcategory stays as it was, and the templates
// are not reloaded from here.
void TemplateNetCategoryViewModel::selectCategory(const CategoryModel& model) {
  category_ = model;
  emit changed();
}
void TemplateNetCategoryViewModel::selectSubcategory(const CategoryModel& model) {
  subcategory_ = model;
  emit changed();
}
void TemplateNetCategoryViewModel::clearSubcategory() {
  // The all-tag category stands for no narrower choice, as it does at construction.
  subcategory_ = allTagCategory();
  emit changed();
}

// ---- system templates ------------------------------------------------------------------

TemplateNetDataViewModel::TemplateNetDataViewModel(LibraryServices& services, TemplateFilterViewModel& filter,
                                                   QObject* parent)
    : QObject(parent), services_(services), controller_(new PagingController<TemplateModel>(1, this)) {
  LibraryServices* from = &services_;
  TemplateFilterViewModel* picking = &filter;
  // typeId_ is read through this when a page is loaded, not when the loader is set, so a refresh
  // after setTypeId asks for the new type. Page keys start at 1.
  controller_->setLoader([this, from, picking](qint64 key) { return systemTemplatePage(from, picking, key, typeId_); });
  connect(controller_, &PagingList::changed, this, &TemplateNetDataViewModel::changed);
  connect(&services_, &LibraryServices::printerChanged, this, &TemplateNetDataViewModel::reloadData);
}

void TemplateNetDataViewModel::reloadData() { controller_->refresh(); }

void TemplateNetDataViewModel::setTypeId(qint64 id) {
  // Set before the refresh, because the loader reads it. Until the first call it is empty and the
  // request carries no type.
  typeId_ = id;
  controller_->refresh();
}

QCoro::Task<CloudOutcome<QList<TemplateDetails>>> TemplateNetDataViewModel::loadData(LibraryServices* services,
                                                                                     TemplateFilterViewModel* filter,
                                                                                     qint64 pageNo,
                                                                                     std::optional<qint64> typeId) {
  NetService* net = services->net();
  // Being offline counts as success with no rows, so the list simply ends (0 is less than a full
  // page) instead of showing a failure.
  if (!net) co_return QList<TemplateDetails>{};
  const QString device = services->deviceName();
  const QStringList sizes = filter->last().sizeList;
  // No chosen size is sent as no value at all, not as an empty list.
  std::optional<QStringList> sizeIds;
  if (!sizes.isEmpty()) sizeIds = sizes;
  auto asking = NetServiceTemplate::getNetTemplate(*net, device, pageNo, filter->currentSearchName(), sizeIds, typeId);
  CloudOutcome<QList<TemplateDetails>> got = cloudPageRows(co_await asking);
  if (!got) co_return got.failure();
  QList<TemplateDetails> rows = std::move(got).value();
  // Uses the model the request was made for, read before the wait, even if another one has been
  // chosen since.
  for (TemplateDetails& r : rows)
    if (r.device.isEmpty()) r.device = device;
  co_return rows;
}

// ---- save as local -----------------------------------------------------------------------

QCoro::Task<bool> saveNetTemplateToLocal(LibraryServices& services, TemplateLocalDataViewModel& local,
                                         TemplateModel model) {
  // The local list may go away during the waits below; the copy is still saved then, just without
  // the reload.
  QPointer<TemplateLocalDataViewModel> list(&local);
  auto fetching = fetchNetworkTemplate(services, model.id, model.userId == 0);
  const std::optional<TemplateModel> fetched = co_await fetching;
  if (!fetched) co_return false;
  TemplateModel copy = *fetched;  // already without this computer's fields
  copy.id = 0;
  copy.userId = 0;
  copy.localUUID = uuidV4();
  copy.localStorageType = 0;
  auto checking = ExcelTool::checkHasExcel(services.accessToken(), copy);
  const ExcelLookupResult excel = co_await checking;
  // A failed spreadsheet check does not stop the save.
  if (!excel) llog().w(QStringLiteral("save as local: spreadsheet check: ") + failureText(excel.failure()));
  // An editing model made just for this save, with no board opened. As a local of the coroutine it
  // stays alive across the wait on saveTemplateToDB.
  EditTemplateViewModel state(copy);
  EditTemplateViewModel::SaveArgs args;
  args.ribbonData = copy.ribbonData;
  auto saving = state.saveTemplateToDB(args);
  if (const TemplateSaveResult<TemplateModel> saved = co_await saving; !saved) {
    // A failed save answers false as well, and the local list is left alone.
    llog().e(QStringLiteral("save as local failed: ") + failureText(saved.failure()));
    co_return false;
  }
  if (list) list->reloadData();
  co_return true;
}
