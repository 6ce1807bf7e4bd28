/*
 * Supplies the cards of the new-label dialog page by page for one printer model and one section.
 * Choosing a model or a section updates the state, emits changed() and refreshes the paging
 * controller, which calls back into loadNextPage(). That in turn lets loadData() gather the cards,
 * from the local store for the recent section or from the service otherwise, and decides whether
 * another page follows. The state must be set before the refresh, because the loader reads it.
 */
#include "app/pages/library/new_label_view_model.h"

#include "app/net/net_service_catalog.h"
#include "app/pages/library/library_services.h"
#include "app/pages/library/new_label_catalog.h"
#include "app/store/kesto_manager.h"

#include <algorithm>

TemplateModel customCardTemplate() {
  TemplateModel t = makeTemplateModel(QString::fromLatin1(kCustomCardName));
  t.width = 0;
  t.height = 0;
  return t;
}

bool isCustomCard(const TemplateModel& card) { return card.name == QLatin1String(kCustomCardName); }

NewTemplateViewModel::NewTemplateViewModel(LibraryServices& services, bool isSelectPapercode, QObject* parent)
    : QObject(parent),
      services_(services),
      isSelectPapercode_(isSelectPapercode),
      controller_(new PagingController<TemplateModel>(1, this)) {
  state_.printName = services_.deviceName();
  state_.typeIndex = checkHasLastUse() ? 0 : 1;
  controller_->setLoader([this](qint64 key) { return loadNextPage(key); });
}

bool NewTemplateViewModel::checkHasLastUse(const std::optional<QString>& deviceName) const {
  const QString device = deviceName.value_or(services_.deviceName());
  const QList<TemplateModel> used = services_.kesto().getAllLastOpenLabelModel();
  return std::any_of(used.begin(), used.end(), [&](const TemplateModel& t) { return t.device.contains(device); });
}

QCoro::Task<CloudOutcome<QList<TemplateModel>>> NewTemplateViewModel::loadData(qint64 pageNo) {
  // Works on a copy: the user may pick another section while the request is out, and the custom
  // card must still match the section that was asked for.
  const NewSizeModel asked = state_;
  if (asked.typeIndex == 0) {
    QList<TemplateModel> used = services_.kesto().getAllLastOpenLabelModel();
    // Newest first; labels with equal times keep the order of the store.
    std::stable_sort(used.begin(), used.end(),
                     [](const TemplateModel& a, const TemplateModel& b) { return a.createTime > b.createTime; });
    QList<TemplateModel> cards{customCardTemplate()};
    for (const TemplateModel& t : used)
      if (t.device.contains(asked.printName)) cards << t;
    co_return cards;
  }
  QList<LabelModel> labels;
  if (NetService* net = services_.net()) {
    // All sizes sends no type id, so an id left in the state from an earlier choice has no effect
    // there. Without a net service the labels stay empty, and page 1 of all sizes shows just the
    // custom card.
    const std::optional<qint64> typeId = asked.typeIndex == 1 ? std::nullopt : std::optional<qint64>(asked.id);
    auto asking = NetServiceUser::getLabelList(*net, asked.printName, pageNo, typeId);
    CloudOutcome<QList<LabelModel>> got = cloudPageRows(co_await asking);
    if (!got) co_return got.failure();
    labels = std::move(got).value();
  }
  QList<TemplateModel> cards;
  if (asked.typeIndex == 1 && pageNo == 1) cards << customCardTemplate();
  cards << convertLabelModelToTemplateModel(labels);
  co_return cards;
}

QCoro::Task<PagingController<TemplateModel>::PageOutcome> NewTemplateViewModel::loadNextPage(qint64 pageNo) {
  const bool recent = state_.typeIndex == 0;
  const bool withCustom = state_.typeIndex == 1 && pageNo == 1;
  auto loading = loadData(pageNo);
  CloudOutcome<QList<TemplateModel>> got = co_await loading;
  if (!got) co_return got.failure();
  PagingController<TemplateModel>::Page page;
  page.items = std::move(got).value();
  // The custom card is no label of the service: only the labels count.
  const qint64 labels = page.items.size() - (withCustom ? 1 : 0);
  // A full page suggests more. On page 1 of all sizes, 40 labels arrive as 41 items, 41 - 1 = 40,
  // so page 2 is next; 39 labels end the list. Recent labels come in one page whatever their
  // number.
  if (!recent && labels >= kLabelPageSize) page.nextKey = pageNo + 1;
  co_return page;
}

void NewTemplateViewModel::updateDev(const QString& deviceName) {
  // The new model is passed in explicitly, since the default would ask about the services' current
  // device.
  state_.typeIndex = checkHasLastUse(deviceName) ? 0 : 1;
  state_.printName = deviceName;
  emit changed();
  refresh();
}

void NewTemplateViewModel::updateTypeId(qint64 id, qint64 index) {
  state_.id = id;
  state_.typeIndex = index;
  emit changed();
  refresh();
}

void NewTemplateViewModel::refresh() { controller_->refresh(); }

void NewTemplateViewModel::addToLastUse(const TemplateModel& model) {
  // Clears the local UUID on a copy, so the caller's template keeps its own.
  TemplateModel kept = model;
  kept.localUUID.clear();
  services_.kesto().addLastOpenLabelModel(kept);
}

QCoro::Task<QList<LabelTypeModel>> getTypeList(LibraryServices& services, QString deviceName) {
  QList<LabelTypeModel> rows;
  if (NetService* net = services.net()) {
    auto asking = NetServiceUser::getTypeList(*net, deviceName);
    // Without the cloud's types the list offers the client's own.
    rows = (co_await asking).value_or({});
  }
  LabelTypeModel all;
  all.typeName = QStringLiteral("allSize");
  all.isAllSize = true;
  LabelTypeModel recent;
  recent.typeName = QStringLiteral("lastUse");
  rows.insert(0, all);
  // Inserted last to land in front: recent becomes row 0, all sizes row 1 and the first service
  // type row 2, the numbering that typeIndex uses.
  rows.insert(0, recent);
  co_return rows;
}
