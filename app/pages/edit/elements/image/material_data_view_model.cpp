#include "app/pages/edit/elements/image/material_data_view_model.h"

#include "app/controls/toast.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/net/cancel_token.h"
#include "app/net/net_service.h"
#include "app/net/net_service_material.h"

#include <QPointer>

MaterialDataViewModel::MaterialDataViewModel(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
  if (setup_.isDesigner) typeId_ = kMyDesignsTypeId;
}

bool MaterialDataViewModel::lastRequestCancelled() const { return paging_.lastRequestCancelled(); }

QString MaterialDataViewModel::shortDeviceName(const QString& deviceName) {
  return deviceName.section(QLatin1Char(','), 0, 0);
}

QCoro::Task<QList<MateriaDataModel>> MaterialDataViewModel::loadData(qint64 page) {
  NetService& net = setup_.net ? *setup_.net : netSerice();
  if (typeId_ == kHistoryTypeId) {
    paging_.lastToken.reset();
    co_return QList<MateriaDataModel>{};
  }
  const std::shared_ptr<CancelToken> token = paging_.newToken();
  if (typeId_ == kMyFavoritesTypeId) co_return co_await NetServiceMaterialVip::getMyFavoriteMaterialList(net, token, page);
  co_return co_await NetServiceMaterialVip::getMaterialList(net, token, shortDeviceName(setup_.deviceName), page,
                                                            typeId_, search_);
}

QCoro::Task<void> MaterialDataViewModel::loadNextPage() {
  CatalogPaging<MateriaDataModel>::Hooks hooks;
  hooks.load = [this](qint64 page) { return loadData(page); };
  hooks.isFinal = [this] { return typeId_ == kHistoryTypeId; };
  hooks.shape = [this](qint64 page, QList<MateriaDataModel>& list) {
    if (typeId_ != 0 || page != 1) return;
    MateriaDataModel add;
    add.image = QString::fromLatin1(kAddLocalImage);
    list.prepend(add);
  };
  hooks.landed = [this] { emit changed(); };
  return paging_.loadNext(QPointer<MaterialDataViewModel>(this), NetServiceMaterialVip::kMaterialPageSize,
                          std::move(hooks));
}

QCoro::Task<void> MaterialDataViewModel::refresh() {
  paging_.restart();
  emit changed();
  co_await loadNextPage();
}

QCoro::Task<void> MaterialDataViewModel::doSearch(QString word) {
  search_ = word;
  co_await refresh();
}

QCoro::Task<void> MaterialDataViewModel::setTypeId(std::function<void()> onNeedLogin, qint64 id) {
  if (id == kMyFavoritesTypeId && !(setup_.hasLogin && setup_.hasLogin())) {
    if (onNeedLogin) onNeedLogin();
    co_return;
  }
  const QPointer<MaterialDataViewModel> self(this);
  if (!co_await paging_.cancelRunning(self)) co_return;
  typeId_ = id;
  co_await refresh();
}

QCoro::Task<bool> MaterialDataViewModel::collectionMaterial(qint64 materialId) {
  const QPointer<MaterialDataViewModel> self(this);
  showLodingLocalize();
  const bool ok = co_await NetServiceMaterialVip::collectMaterial(setup_.net ? *setup_.net : netSerice(), materialId);
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (!self || !ok) co_return false;
  QList<MateriaDataModel> next;
  for (MateriaDataModel m : paging_.items) {
    if (m.id == materialId) m.isMyFavorite = m.isMyFavorite == 1 ? 0 : 1;
    if (typeId_ == kMyFavoritesTypeId && m.isMyFavorite != 1) continue;
    next << m;
  }
  paging_.items = next;
  emit changed();
  co_return true;
}
