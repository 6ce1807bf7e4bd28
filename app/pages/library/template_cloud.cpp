/*
 * Pages through the user's cloud templates and answers single requests about templates by id. The
 * paging controller calls the loader with a page number; loadData fetches and completes the raw
 * rows, which are then converted to template models and passed through filterModel, so each page
 * is filtered and sorted on its own. The coroutines at the end work on the services alone and do
 * not touch the loaded list, so a deleted or renamed template shows there only after a reload.
 */
#include "app/pages/library/template_cloud.h"

#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/library/library_services.h"
#include "app/pages/library/template_fetch.h"
#include "app/pages/library/template_filter.h"
#include "app/store/kesto_manager.h"

namespace {

// Both pointers are used again after the awaited request, so the services and the filter must
// outlive a pending load. The filter's inputs are read only after the reply, so a sort order
// changed in the meantime already applies to this page.
QCoro::Task<PagingController<TemplateModel>::PageOutcome> cloudTemplatePage(LibraryServices* services,
                                                                            TemplateFilterViewModel* filter,
                                                                            qint64 pageNo) {
  auto loading = TemplateCloudDataViewModel::loadData(services, filter, pageNo);
  CloudOutcome<QList<TemplateDetails>> got = co_await loading;
  if (!got) co_return got.failure();
  const QList<TemplateDetails> rows = std::move(got).value();
  PagingController<TemplateModel>::Page page;
  page.items = filterModel(convertTemplateDetailsToTemplateModel(rows), filter->inputs(services->deviceName()));
  // The test counts the raw rows, not the filtered ones. If page 1 brings 40 rows and the filter
  // keeps 5, the next key is still 2; with 39 rows the key stays unset and the list ends. Counting
  // page.items would end the paging as soon as the filter dropped a row.
  if (rows.size() >= kCloudPageSize) page.nextKey = pageNo + 1;
  co_return page;
}

}  // namespace

QList<TemplateModel> convertTemplateDetailsToTemplateModel(const QList<TemplateDetails>& rows) {
  QList<TemplateModel> out;
  out.reserve(rows.size());
  for (const TemplateDetails& r : rows) {
    TemplateModel t = makeTemplateModel();
    t.id = r.id;
    t.device = r.device;
    t.userId = r.userId;
    t.name = r.name;
    t.paperType = r.paperType;
    t.paperCode = r.paperCode;
    t.width = r.width;
    t.height = r.height;
    t.cableLength = r.cableLength;
    t.cableRotation = r.cableRotation;
    t.isCable = r.isCable;
    t.isLengthFixed = r.isLengthFixed;
    t.preview = r.preview;
    t.ribbonData = r.ribbonData;
    t.rotation = r.rotation;
    t.createTime = r.createTime;
    t.updateTime = r.updateTime;
    t.updateTimeStamp = r.updateTimeStamp;
    t.version = r.version;
    t.hasBg = r.hasBg ? 1 : 0;
    t.gap = r.gap;
    t.isVip = r.isVip;
    // Drawn anew for each conversion, so the same cloud row loaded twice gets two different local
    // ids; only t.id ties the two together.
    t.localUUID = uuidV4();
    t.localStorageType = 2;
    out << t;
  }
  return out;
}

TemplateCloudDataViewModel::TemplateCloudDataViewModel(LibraryServices& services, TemplateFilterViewModel& filter,
                                                       QObject* parent)
    : QObject(parent), services_(services), controller_(new PagingController<TemplateModel>(1, this)) {
  LibraryServices* from = &services_;
  TemplateFilterViewModel* picking = &filter;
  // The loader reads the filter each time it runs. No signal of the filter is connected here, so a
  // new size or search text counts from the next load on.
  controller_->setLoader([from, picking](qint64 key) { return cloudTemplatePage(from, picking, key); });
  connect(controller_, &PagingList::changed, this, &TemplateCloudDataViewModel::changed);
  connect(&services_, &LibraryServices::userChanged, this, &TemplateCloudDataViewModel::reloadData);
  connect(&services_, &LibraryServices::printerChanged, this, &TemplateCloudDataViewModel::reloadData);
}

QString TemplateCloudDataViewModel::selectDeviceName() const { return services_.deviceName(); }

void TemplateCloudDataViewModel::reloadData() { controller_->refresh(); }

QCoro::Task<CloudOutcome<QList<TemplateDetails>>> TemplateCloudDataViewModel::loadData(LibraryServices* services,
                                                                                       TemplateFilterViewModel* filter,
                                                                                       qint64 pageNo) {
  const QString token = services->accessToken();
  NetService* net = services->net();
  // Being signed out gives an empty success, not a failure: 0 rows are fewer than a full page, so
  // the paging ends without an error.
  if (token.isEmpty() || !net) co_return QList<TemplateDetails>{};
  // Kept from before the request, so a row without a device gets the model that was asked for,
  // even if another printer is chosen while the reply is under way.
  const QString device = services->deviceName();
  const QStringList sizes = filter->last().sizeList;
  // Stays unset when no size is committed, so that the request is given no size list rather than
  // an empty one.
  std::optional<QStringList> sizeIds;
  if (!sizes.isEmpty()) sizeIds = sizes;
  auto asking = NetServiceTemplate::getCloudTemplate(*net, device, pageNo, filter->currentSearchName(), sizeIds);
  CloudOutcome<QList<TemplateDetails>> got = cloudPageRows(co_await asking);
  if (!got) co_return got.failure();
  QList<TemplateDetails> rows = std::move(got).value();
  const qint64 userId = services->userId();
  for (TemplateDetails& r : rows) {
    if (r.device.isEmpty()) r.device = device;
    if (r.userId == 0) r.userId = userId;
  }
  co_return rows;
}

QCoro::Task<std::optional<TemplateModel>> getTemplateModel(LibraryServices& services, bool isSystem,
                                                           QString localDirectoryName, QString templateModelID) {
  // The local record wins and needs no network; the id is tried only when the folder name is empty
  // or unknown to the box.
  if (!localDirectoryName.isEmpty() && services.kesto().checkHasTemplateModel(localDirectoryName))
    co_return services.kesto().getTemplateModel(localDirectoryName);
  if (templateModelID.isEmpty()) co_return std::nullopt;
  // Set only when the entire text is a number that fits 64 bits: "12" passes, "12a" and "1.5" do
  // not.
  bool whole = false;
  const qint64 id = templateModelID.toLongLong(&whole);
  if (!whole) co_return std::nullopt;
  auto fetching = fetchNetworkTemplate(services, id, isSystem);
  const std::optional<TemplateModel> got = co_await fetching;
  co_return got;
}

QCoro::Task<bool> delMyTmpl(LibraryServices& services, qint64 id) {
  if (!services.net()) co_return false;
  auto deleting = NetServiceTemplate::delMyTmpl(*services.net(), id);
  // A reply without a value becomes -1, so only an answer of exactly 1 counts as deleted.
  co_return (co_await deleting).value_or(-1) == 1;
}

QCoro::Task<bool> renameTemplateCloud(LibraryServices& services, qint64 id, QString name) {
  if (!services.net()) co_return false;
  auto renaming = NetServiceTemplate::updateMyTmplName(*services.net(), id, name);
  co_return (co_await renaming).value_or(false);
}
