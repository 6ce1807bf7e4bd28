/*
 * Builds the category list by putting the client's own entries before the cloud's, and holds the
 * selected category and subcategory. build() replaces the list but leaves both selections alone,
 * and each change is announced through changed(). The selections are stored as copies, so they do
 * not depend on the list they came from.
 */
#include "app/pages/edit/elements/image/material_category_view_model.h"

#include "app/core/env.h"
#include "app/core/llog.h"
#include "app/net/net_service.h"
#include "app/net/net_service_material.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"

#include <QPointer>

namespace file_local {

// The client's entries carry the "all" icon and no children.
CategoryModel clientEntry(qint64 id, const QString& name) {
  CategoryModel c = MaterialCategoryViewModel::allTag();
  c.id = id;
  c.name = name;
  return c;
}

}  // namespace file_local

MaterialCategoryViewModel::MaterialCategoryViewModel(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), category_(allTag()), subcategory_(allTag()) {}

CategoryModel MaterialCategoryViewModel::allTag() {
  CategoryModel all;
  all.id = 0;
  all.name = QStringLiteral("all_tag");
  all.parentName = QString();
  all.image =
      kIsVellumo ? QStringLiteral("assets/icons/all_tag@2x.png") : QStringLiteral("assets/zantro/icons/all_tag@2x.png");
  return all;
}

QCoro::Task<QList<CategoryModel>> MaterialCategoryViewModel::build() {
  // The view model may be destroyed while the request runs, so its members are touched again only
  // after this pointer is checked.
  const QPointer<MaterialCategoryViewModel> self(this);
  NetService& net = setup_.net ? *setup_.net : netService();
  auto pending = NetServiceMaterialVip::getMaterialCategory(net, setup_.deviceName);
  CloudOutcome<QList<CategoryModel>> got = co_await pending;
  if (!got) llog().e(QStringLiteral("getMaterialCategory: %1").arg(failureText(got.failure())));
  // Without the cloud's categories the list offers the client's own.
  QList<CategoryModel> list = got ? std::move(got).value() : QList<CategoryModel>{};
  // With the view model gone, the caller gets the bare cloud list, without the client's entries.
  if (!self) co_return list;
  // Each entry is put in front, so the code runs in reverse of the shown order: history,
  // favourites, the designer's entry, then the cloud's categories.
  if (setup_.isDesigner) list.prepend(file_local::clientEntry(kMyDesignsTypeId, QStringLiteral("我的设计")));
  list.prepend(file_local::clientEntry(kMyFavoritesTypeId, QStringLiteral("myFavorites")));
  list.prepend(file_local::clientEntry(kHistoryTypeId, QStringLiteral("history")));
  categories_ = list;
  // Set after a failed request as well; it tells that build() has finished, not that the cloud
  // answered.
  loaded_ = true;
  emit changed();
  co_return list;
}

void MaterialCategoryViewModel::selectCategory(const CategoryModel& category) {
  category_ = category;
  emit changed();
}

void MaterialCategoryViewModel::selectSubcategory(const CategoryModel& category) {
  subcategory_ = category;
  emit changed();
}

void MaterialCategoryViewModel::clearSubcategory() {
  subcategory_ = allTag();
  emit changed();
}
