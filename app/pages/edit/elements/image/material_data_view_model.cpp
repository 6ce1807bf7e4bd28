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

bool MaterialDataViewModel::lastRequestCancelled() const { return lastToken_ && lastToken_->isCancelled(); }

QString MaterialDataViewModel::shortDeviceName(const QString& deviceName) {
  return deviceName.section(QLatin1Char(','), 0, 0);
}

QCoro::Task<QList<MateriaDataModel>> MaterialDataViewModel::loadData(qint64 page) {
  NetService& net = setup_.net ? *setup_.net : netSerice();
  if (typeId_ == kHistoryTypeId) {
    lastToken_.reset();
    co_return QList<MateriaDataModel>{};
  }
  lastToken_ = CancelToken::create();
  if (typeId_ == kMyFavoritesTypeId)
    co_return co_await NetServiceMaterialVip::getMyFavoriteMaterialList(net, lastToken_, page);
  co_return co_await NetServiceMaterialVip::getMaterialList(net, lastToken_, shortDeviceName(setup_.deviceName), page,
                                                            typeId_, search_);
}

QCoro::Task<void> MaterialDataViewModel::loadNextPage() {
  const QPointer<MaterialDataViewModel> self(this);
  const quint64 generation = generation_;
  const qint64 page = page_;
  loading_ = true;
  QList<MateriaDataModel> list;
  try {
    list = co_await loadData(page);
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("material page: %1").arg(QString::fromUtf8(e.what())));
  }
  // A switch or a search made this page stale while it was on its way.
  if (!self || generation != generation_) co_return;
  loading_ = false;
  if (typeId_ == 0 && page == 1) {
    MateriaDataModel add;
    add.image = QString::fromLatin1(kAddLocalImage);
    list.prepend(add);
  }
  ++page_;
  items_ << list;
  lastPage_ = typeId_ == kHistoryTypeId || list.size() < NetServiceMaterialVip::kMaterialPageSize;
  emit changed();
}

QCoro::Task<void> MaterialDataViewModel::refresh() {
  ++generation_;
  loading_ = false;
  items_.clear();
  lastPage_ = false;
  emit changed();
  co_await loadNextPage();
}

QCoro::Task<void> MaterialDataViewModel::doSearch(QString word) {
  page_ = 1;
  search_ = word;
  co_await refresh();
}

QCoro::Task<void> MaterialDataViewModel::setTypeId(std::function<void()> onNeedLogin, qint64 id) {
  if (id == kMyFavoritesTypeId && !(setup_.hasLogin && setup_.hasLogin())) {
    if (onNeedLogin) onNeedLogin();
    co_return;
  }
  const QPointer<MaterialDataViewModel> self(this);
  if (lastToken_) {
    ++generation_;
    lastToken_->cancel();
    co_await appDelay(100);
    if (!self) co_return;
  }
  typeId_ = id;
  page_ = 1;
  co_await refresh();
}

QCoro::Task<bool> MaterialDataViewModel::collectionMaterial(qint64 materialId) {
  const QPointer<MaterialDataViewModel> self(this);
  showLodingLocalize();
  const bool ok = co_await NetServiceMaterialVip::collectMaterial(setup_.net ? *setup_.net : netSerice(), materialId);
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (!self || !ok) co_return false;
  QList<MateriaDataModel> next;
  for (MateriaDataModel m : items_) {
    if (m.id == materialId) m.isMyFavorite = m.isMyFavorite == 1 ? 0 : 1;
    if (typeId_ == kMyFavoritesTypeId && m.isMyFavorite != 1) continue;
    next << m;
  }
  items_ = next;
  emit changed();
  co_return true;
}
