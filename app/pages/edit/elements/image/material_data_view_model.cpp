/*
 * Feeds the picture picker's grid page by page from one of three sources, chosen by typeId_: the
 * local history, the favourites or the catalog. The paging object calls back into loadData for
 * rows and reads the current type to decide on the last page and the extra first cell. Changing
 * the category or the search word therefore sets the state first and then refreshes the list.
 * Picks are written to the local store by addToHistory, which the history category reads back.
 */
#include "app/pages/edit/elements/image/material_data_view_model.h"

#include "app/controls/toast.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/net/cancel_token.h"
#include "app/net/net_service.h"
#include "app/net/net_service_material.h"
#include "app/render/image_overlay_tool.h"
#include "app/store/kesto_manager.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

MaterialDataViewModel::MaterialDataViewModel(Setup setup, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      paging_(NetServiceMaterialVip::kMaterialPageSize, {.load = [this](qint64 page) { return loadData(page); },
                                                         .isFinal = [this] { return typeId_ == kHistoryTypeId; },
                                                         .shape =
                                                             [this](qint64 page, QList<MaterialDataModel>& list) {
                                                               // Type 0 is the "all" category; elsewhere, and from
                                                               // page 2 on, the list holds just the loaded rows.
                                                               if (typeId_ != 0 || page != 1) return;
                                                               MaterialDataModel add;
                                                               add.image = QString::fromLatin1(kAddLocalImage);
                                                               list.prepend(add);
                                                             }}) {
  if (setup_.isDesigner) typeId_ = kMyDesignsTypeId;
  connect(&paging_.list, &PagingList::changed, this, &MaterialDataViewModel::changed);
}

KestoManager& MaterialDataViewModel::boxes() const { return setup_.boxes ? *setup_.boxes : KestoManager::instance(); }

bool MaterialDataViewModel::lastRequestCancelled() const { return paging_.lastRequestCancelled(); }

// "A,B,C" gives "A"; a name without a comma is returned whole.
QString MaterialDataViewModel::shortDeviceName(const QString& deviceName) {
  return deviceName.section(QLatin1Char(','), 0, 0);
}

QCoro::Task<CloudOutcome<QList<MaterialDataModel>>> MaterialDataViewModel::loadData(qint64 page) {
  NetService& net = setup_.net ? *setup_.net : netService();
  if (typeId_ == kHistoryTypeId) {
    // The history is read locally, so there is no request left to cancel and the old token is
    // dropped.
    paging_.lastToken.reset();
    co_return newestFirst(boxes().getAllMaterialDataModel());
  }
  const std::shared_ptr<CancelToken> token = paging_.newToken();
  if (typeId_ == kMyFavoritesTypeId)
    co_return cloudPageRows(co_await NetServiceMaterialVip::getMyFavoriteMaterialList(net, token, page));
  // The search word applies to this request alone; history and favourites ignore it.
  co_return cloudPageRows(co_await NetServiceMaterialVip::getMaterialList(
      net, token, shortDeviceName(setup_.deviceName), page, typeId_, search_));
}

QCoro::Task<void> MaterialDataViewModel::loadNextPage() { return paging_.list.fetchMore(); }

QCoro::Task<void> MaterialDataViewModel::refresh() {
  paging_.list.refresh();
  co_await loadNextPage();
}

QCoro::Task<void> MaterialDataViewModel::doSearch(QString word) {
  // Set before the refresh, because loadData reads search_ when it builds the request.
  search_ = word;
  co_await refresh();
}

QCoro::Task<void> MaterialDataViewModel::setTypeId(std::function<void()> onNeedLogin, qint64 id) {
  // A missing hasLogin counts as signed out. The current category and its rows stay as they are.
  if (id == kMyFavoritesTypeId && !(setup_.hasLogin && setup_.hasLogin())) {
    if (onNeedLogin) onNeedLogin();
    co_return;
  }
  const QPointer<MaterialDataViewModel> self(this);
  // The type changes only after the running request is dealt with: the paging callbacks read
  // typeId_ when they are called and would otherwise judge an old page by the new category.
  if (!co_await paging_.cancelRunning(self)) co_return;
  typeId_ = id;
  co_await refresh();
}

QCoro::Task<bool> MaterialDataViewModel::collectionMaterial(qint64 materialId) {
  const QPointer<MaterialDataViewModel> self(this);
  showLoadingLocalize();
  const bool ok = (co_await NetServiceMaterialVip::collectMaterial(setup_.net ? *setup_.net : netService(), materialId))
                      .value_or(false);
  // Comes before the check of self, so the loading dialog goes away even if the view model was
  // destroyed meanwhile.
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (!self || !ok) co_return false;
  QList<MaterialDataModel> next;
  for (MaterialDataModel m : paging_.list.items()) {
    // Toggles the flag locally instead of fetching again: 1 becomes 0, any other value becomes 1.
    if (m.id == materialId) m.isMyFavorite = m.isMyFavorite == 1 ? 0 : 1;
    // In the favourites category an entry that has just lost its flag leaves the list.
    if (typeId_ == kMyFavoritesTypeId && m.isMyFavorite != 1) continue;
    next << m;
  }
  paging_.list.setItems(next);
  co_return true;
}

QCoro::Task<bool> MaterialDataViewModel::addToHistory(MaterialDataModel material) {
  const QPointer<MaterialDataViewModel> self(this);
  // Taken before the first await, since boxes() reads a member and this object may be gone
  // afterwards.
  KestoManager& store = boxes();
  MaterialDataModel entry = material;
  // A web picture is keyed by its material id: id 57 is stored under "57".
  entry.localHistoryId = QString::number(material.id);
  if (!material.image.startsWith(QLatin1String("http"))) {
    // Our copy is named by the digest of the content and the decoded
    // format's extension, so two picks of one content share one record.
    QFile file(material.image);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString copy =
        bytes.isEmpty()
            ? QString()
            : ImageTool::storePictureCopy(
                  setup_.historyFolder.isEmpty() ? fileTool().imageHistoryDirPath() : setup_.historyFolder, bytes);
    // Returns before the store is touched, so an earlier record is not lost when the file is
    // unreadable or the copy fails.
    if (copy.isEmpty()) {
      llog().e(QStringLiteral("addToHistory: not recorded: %1").arg(material.image));
      co_return false;
    }
    entry.image = copy;
    entry.localHistoryId = QFileInfo(copy).completeBaseName();
  }
  // Deleting the old record first keeps one record per key and gives a repeated pick a fresh time.
  co_await store.deleteMaterial(entry.localHistoryId);
  entry.localAddHistoryTime = QDateTime::currentMSecsSinceEpoch();
  const bool stored = co_await store.addMaterial(entry);
  // Also false when the view model vanished during the write, although the record may have been
  // stored.
  co_return stored&& self;
}
