#include "app/pages/library/template_cloud.h"

#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/template_tool.h"
#include "app/store/kesto_manager.h"

namespace {

QCoro::Task<PagingController<TemplateModel>::Page> cloudTemplatePage(TemplateLibraryScope* ref, qint64 pageNo) {
  auto loading = TemplateCloudDataViewModel::loadData(ref, pageNo);
  const QList<TemplateDetails> rows = co_await loading;
  PagingController<TemplateModel>::Page page;
  page.items = fliterModel(corverTemplateDetailsToTemplateModel(rows), *ref);
  if (rows.size() >= kCloudPageSize) page.nextKey = pageNo + 1;
  co_return page;
}

}  // namespace

QList<TemplateModel> corverTemplateDetailsToTemplateModel(const QList<TemplateDetails>& rows) {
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
    t.localUUID = uuidV4();
    t.localStorageType = 2;
    out << t;
  }
  return out;
}

QCoro::Task<std::optional<TemplateModel>> fetchNetworkTemplate(TemplateLibraryScope& ref, qint64 id, bool isSystem) {
  NetService* net = ref.net();
  if (!net) co_return std::nullopt;
  std::optional<TemplateModel> got;
  try {
    auto fetching = NetServiceTemplate::getTemplateInfo(*net, id, isSystem);
    got = co_await fetching;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("template by id: the reply does not read: ") + QString::fromUtf8(e.what()));
    co_return std::nullopt;
  }
  if (!got) co_return std::nullopt;
  TemplateModel clean = withoutLocalFields(*got);
  clean.localStorageType = 2;
  co_return clean;
}

TemplateCloudDataViewModel::TemplateCloudDataViewModel(TemplateLibraryScope& ref, QObject* parent)
    : QObject(parent), ref_(ref), controller_(new PagingController<TemplateModel>(1, this)) {
  TemplateLibraryScope* scope = &ref_;
  controller_->setLoader([scope](qint64 key) { return cloudTemplatePage(scope, key); });
  connect(controller_, &PagingList::changed, this, &TemplateCloudDataViewModel::changed);
  connect(&ref_, &TemplateLibraryScope::userChanged, this, &TemplateCloudDataViewModel::reloadData);
  connect(&ref_, &TemplateLibraryScope::printerChanged, this, &TemplateCloudDataViewModel::reloadData);
}

QString TemplateCloudDataViewModel::selectDeviceName() const { return ref_.deviceName(); }

void TemplateCloudDataViewModel::reloadData() { controller_->refresh(); }

QCoro::Task<QList<TemplateDetails>> TemplateCloudDataViewModel::loadData(TemplateLibraryScope* ref, qint64 pageNo) {
  const QString token = ref->accessToken();
  NetService* net = ref->net();
  if (token.isEmpty() || !net) co_return QList<TemplateDetails>{};
  const QString device = ref->deviceName();
  const QStringList sizes = ref->filter().last().sizeList;
  std::optional<QStringList> sizeIds;
  if (!sizes.isEmpty()) sizeIds = sizes;
  const quint64 unreachedBefore = net->unreachedCount();
  auto asking = NetServiceTemplate::getCloudTemplate(*net, device, pageNo, ref->filter().currentSearchName(), sizeIds);
  QList<TemplateDetails> rows = co_await asking;
  // No answer at all is not an empty list: the grid says the cloud is out
  // of reach instead of "no templates".
  if (rows.isEmpty() && net->unreachedCount() != unreachedBefore) throw CloudUnreachable();
  const qint64 userId = ref->userId();
  for (TemplateDetails& r : rows) {
    if (r.device.isEmpty()) r.device = device;
    if (r.userId == 0) r.userId = userId;
  }
  co_return rows;
}

QCoro::Task<std::optional<TemplateModel>> getTemplateModel(TemplateLibraryScope& ref, bool isSystem,
                                                           QString localDirectoryName, QString templateModelID) {
  if (!localDirectoryName.isEmpty() && ref.kesto().checkHasTemplateModel(localDirectoryName))
    co_return ref.kesto().getTemplateModel(localDirectoryName);
  if (templateModelID.isEmpty()) co_return std::nullopt;
  bool whole = false;
  const qint64 id = templateModelID.toLongLong(&whole);
  if (!whole) co_return std::nullopt;
  auto fetching = fetchNetworkTemplate(ref, id, isSystem);
  const std::optional<TemplateModel> got = co_await fetching;
  co_return got;
}

QCoro::Task<bool> delMyTmpl(TemplateLibraryScope& ref, qint64 id) {
  if (!ref.net()) co_return false;
  auto deleting = NetServiceTemplate::delMyTmpl(*ref.net(), id);
  const qint64 answer = co_await deleting;
  co_return answer == 1;
}

QCoro::Task<bool> renameTemplateCloud(TemplateLibraryScope& ref, qint64 id, QString name) {
  if (!ref.net()) co_return false;
  auto renaming = NetServiceTemplate::updateMyTmplName(*ref.net(), id, name);
  co_return co_await renaming;
}
