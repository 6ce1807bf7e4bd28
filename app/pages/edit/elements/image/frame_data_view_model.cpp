/*
 * Feeds the frame and resource catalogs through one paged list with two sources: the local store
 * while the history category is selected, otherwise the cloud service. A search or a category
 * change sets its state first and then refreshes the list, whose pages come from loadData. The
 * kind flag picks both the service call and the records read from the store.
 */
#include "app/pages/edit/elements/image/frame_data_view_model.h"

#include "app/net/net_service.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"
#include "app/store/kesto_manager.h"

#include <QDateTime>

// The paging callbacks read type_ at the time of the call, so they follow a later change of
// category. History counts as final after any page because it is loaded whole.
FrameDataViewModel::FrameDataViewModel(Setup setup, bool isFrame, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      isFrame_(isFrame),
      paging_(NetServiceTemplate::kCatalogPageSize, {.load = [this](qint64 page) { return loadData(page); },
                                                     .isFinal = [this] { return type_.id == kHistoryTypeId; }}) {
  if (setup_.isDesigner) type_.id = kMyDesignsTypeId;
  connect(&paging_.list, &PagingList::changed, this, &FrameDataViewModel::changed);
}

KestoManager& FrameDataViewModel::boxes() const { return setup_.boxes ? *setup_.boxes : KestoManager::instance(); }

QCoro::Task<QList<ResourceType>> FrameDataViewModel::typeList() {
  NetService& net = setup_.net ? *setup_.net : netService();
  // Read before the wait: the page and its view model may be gone after it.
  const bool designer = setup_.isDesigner;
  // Two awaits in one conditional miscompile with GCC 12: one each.
  QList<ResourceType> types;
  // Without the cloud's types the chips offer the client's own.
  if (isFrame_)
    types = (co_await NetServiceTemplate::getFrameTypeList(net, setup_.deviceName)).value_or({});
  else
    types = (co_await NetServiceTemplate::getResourceTypeList(net, setup_.deviceName)).value_or({});
  // Each prepend goes in front of the previous one, so the shown order is the reverse of these
  // lines: history, the designer's entry if any, "all_tag", then the cloud's types.
  types.prepend({0, QStringLiteral("all_tag")});
  if (designer) types.prepend({kMyDesignsTypeId, QStringLiteral("我的设计")});
  types.prepend({kHistoryTypeId, QStringLiteral("history")});
  co_return types;
}

QCoro::Task<CloudOutcome<QList<ResourceItem>>> FrameDataViewModel::loadData(qint64 page) {
  if (type_.id == kHistoryTypeId) {
    // History sends no request, so the token of an earlier cloud page is dropped.
    paging_.lastToken.reset();
    co_return newestFirst(boxes().getAllResourceModel(isFrame_));
  }
  NetService& net = setup_.net ? *setup_.net : netService();
  const QString device = MaterialDataViewModel::shortDeviceName(setup_.deviceName);
  const std::shared_ptr<CancelToken> token = paging_.newToken();
  if (isFrame_)
    co_return cloudPageRows(co_await NetServiceTemplate::getFrameList(net, token, device, page, type_.id, search_));
  co_return cloudPageRows(co_await NetServiceTemplate::getResourceList(net, token, device, page, type_.id, search_));
}

QCoro::Task<void> FrameDataViewModel::loadNextPage() { return paging_.list.fetchMore(); }

QCoro::Task<void> FrameDataViewModel::refresh() {
  paging_.list.refresh();
  co_await loadNextPage();
}

QCoro::Task<void> FrameDataViewModel::doSearch(QString word) {
  search_ = word;
  co_await refresh();
}

QCoro::Task<void> FrameDataViewModel::updateSelectTypeModel(ResourceType type) {
  const QPointer<FrameDataViewModel> self(this);
  // The running request is dealt with before type_ changes; on false no member is touched any
  // more.
  if (!co_await paging_.cancelRunning(self)) co_return;
  type_ = type;
  co_await refresh();
}

QCoro::Task<bool> FrameDataViewModel::addToHistory(ResourceItem item) {
  KestoManager& store = boxes();
  // The old record goes first, so picking an item again leaves one record with the new time and
  // not two. No member is read after this wait.
  co_await store.deleteResource(item.id, item.isFrame);
  item.localAddHistoryTime = QDateTime::currentMSecsSinceEpoch();
  co_return co_await store.addResource(item);
}
