#pragma once
// The frame and resource catalogs' lists: pages of 80 of the selected
// category and search word; the category list with the client's entries
// (history, "我的设计" for a designer, "all_tag") before the service's.
// The history of picks is one page of the newest 100 of the catalog's kind.
#include "app/net/net_service_frames.h"
#include "app/pages/edit/elements/image/catalog_paging.h"

#include <QObject>

class KestoManager;

class FrameDataViewModel : public QObject {
  Q_OBJECT
 public:
  struct Setup {
    NetService* net = nullptr;
    QString deviceName;  // the selected printer model's whole name
    bool isDesigner = false;
    KestoManager* boxes = nullptr;  // the application's store when not given
  };
  explicit FrameDataViewModel(Setup setup, QObject* parent = nullptr)
      : FrameDataViewModel(std::move(setup), true, parent) {}

  [[nodiscard]] bool isFrame() const { return isFrame_; }
  [[nodiscard]] const ResourceType& selectType() const { return type_; }
  [[nodiscard]] qint64 page() const { return paging_.page(); }
  [[nodiscard]] const QList<ResourceItem>& items() const { return paging_.list.items(); }
  [[nodiscard]] PagingController<ResourceItem>& pagingList() { return paging_.list; }
  [[nodiscard]] const QString& searchText() const { return search_; }
  void setSearchText(const QString& text) { search_ = text; }
  [[nodiscard]] bool lastRequestCancelled() const { return paging_.lastRequestCancelled(); }
  [[nodiscard]] bool canFetchMore() const { return paging_.canFetchMore(); }
  QCoro::Task<void> fetchMore() { return loadNextPage(); }

  QCoro::Task<void> loadNextPage();
  QCoro::Task<CloudOutcome<QList<ResourceItem>>> loadData(qint64 page);
  QCoro::Task<void> doSearch(QString word);
  QCoro::Task<void> updateSelectTypeModel(ResourceType type);
  // Replaces the item's record of this kind with one carrying the time now.
  QCoro::Task<bool> addToHistory(ResourceItem item);
  // The category list for this catalog.
  QCoro::Task<QList<ResourceType>> typeList();

 signals:
  void changed();

 protected:
  FrameDataViewModel(Setup setup, bool isFrame, QObject* parent);

 private:
  QCoro::Task<void> refresh();
  [[nodiscard]] KestoManager& boxes() const;

  Setup setup_;
  bool isFrame_;
  ResourceType type_;
  QString search_;
  CatalogPaging<ResourceItem> paging_;
};

class ResourceDataViewModel : public FrameDataViewModel {
  Q_OBJECT
 public:
  explicit ResourceDataViewModel(Setup setup, QObject* parent = nullptr)
      : FrameDataViewModel(std::move(setup), false, parent) {}
};
