#include "app/pages/edit/elements/image/frame_data_view_model.h"

#include "app/net/net_service.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"

FrameDataViewModel::FrameDataViewModel(Setup setup, bool isFrame, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), isFrame_(isFrame) {
  if (setup_.isDesigner) type_.id = kMyDesignsTypeId;
}

QCoro::Task<QList<ResourceType>> FrameDataViewModel::typeList() {
  NetService& net = setup_.net ? *setup_.net : netSerice();
  // Two awaits in one conditional miscompile with GCC 12: one each.
  QList<ResourceType> types;
  if (isFrame_) types = co_await NetServiceTemplate::getFrameTypeList(net, setup_.deviceName);
  else types = co_await NetServiceTemplate::getResourceTypeList(net, setup_.deviceName);
  types.prepend({0, QStringLiteral("all_tag")});
  if (setup_.isDesigner) types.prepend({kMyDesignsTypeId, QStringLiteral("我的设计")});
  types.prepend({kHistoryTypeId, QStringLiteral("history")});
  co_return types;
}

QCoro::Task<QList<ResourceItem>> FrameDataViewModel::loadData(qint64 page) {
  if (type_.id == kHistoryTypeId) {
    // The picked history is kept by the store; this list has none yet.
    paging_.lastToken.reset();
    co_return QList<ResourceItem>{};
  }
  NetService& net = setup_.net ? *setup_.net : netSerice();
  const QString device = MaterialDataViewModel::shortDeviceName(setup_.deviceName);
  const std::shared_ptr<CancelToken> token = paging_.newToken();
  if (isFrame_) co_return co_await NetServiceTemplate::getFrameList(net, token, device, page, type_.id, search_);
  co_return co_await NetServiceTemplate::getResourceList(net, token, device, page, type_.id, search_);
}

QCoro::Task<void> FrameDataViewModel::loadNextPage() {
  CatalogPaging<ResourceItem>::Hooks hooks;
  hooks.load = [this](qint64 page) { return loadData(page); };
  hooks.isFinal = [this] { return type_.id == kHistoryTypeId; };
  hooks.landed = [this] { emit changed(); };
  return paging_.loadNext(QPointer<FrameDataViewModel>(this), NetServiceTemplate::kCatalogPageSize, std::move(hooks));
}

QCoro::Task<void> FrameDataViewModel::refresh() {
  paging_.restart();
  emit changed();
  co_await loadNextPage();
}

QCoro::Task<void> FrameDataViewModel::doSearch(QString word) {
  search_ = word;
  co_await refresh();
}

QCoro::Task<void> FrameDataViewModel::updateSelectTypeModel(ResourceType type) {
  const QPointer<FrameDataViewModel> self(this);
  if (!co_await paging_.cancelRunning(self)) co_return;
  type_ = type;
  co_await refresh();
}
