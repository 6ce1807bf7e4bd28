#pragma once
// The clip-art list of the picture picker: pages of 40 of the current
// category and search word, the "add_local_image" cell first on the first
// page of "all_tag", the favourite toggle. A page whose request a category
// switch or a search superseded never lands in the list. The history of
// picks is one page of the newest 100.
#include "app/model/materia_data_model.h"
#include "app/pages/edit/elements/image/catalog_paging.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class CancelToken;
class KestoManager;
class NetService;

inline constexpr qint64 kHistoryTypeId = 6548416353435;
inline constexpr qint64 kMyFavoritesTypeId = 3245646846584;
inline constexpr qint64 kMyDesignsTypeId = -1;
inline constexpr const char* kAddLocalImage = "add_local_image";

class MaterialDataViewModel : public QObject {
  Q_OBJECT
 public:
  struct Setup {
    NetService* net = nullptr;
    QString deviceName;  // the selected printer model's whole name
    bool isDesigner = false;
    std::function<bool()> hasLogin;
    KestoManager* boxes = nullptr;  // the application's store when not given
    QString historyFolder;          // the file tool's picture history when empty
  };
  explicit MaterialDataViewModel(Setup setup, QObject* parent = nullptr);

  [[nodiscard]] qint64 typeId() const { return typeId_; }
  [[nodiscard]] qint64 page() const { return paging_.page(); }
  [[nodiscard]] const QList<MaterialDataModel>& items() const { return paging_.list.items(); }
  [[nodiscard]] PagingController<MaterialDataModel>& pagingList() { return paging_.list; }
  [[nodiscard]] const QString& searchText() const { return search_; }
  void setSearchText(const QString& text) { search_ = text; }
  [[nodiscard]] bool lastRequestCancelled() const;

  // The paged grid's hooks: more is there until the last page arrived.
  [[nodiscard]] bool canFetchMore() const { return paging_.canFetchMore(); }
  QCoro::Task<void> fetchMore() { return loadNextPage(); }

  QCoro::Task<void> loadNextPage();
  QCoro::Task<CloudOutcome<QList<MaterialDataModel>>> loadData(qint64 page);
  QCoro::Task<void> doSearch(QString word);
  // onNeedLogin runs instead for the favourites while nobody is signed in.
  QCoro::Task<void> setTypeId(std::function<void()> onNeedLogin, qint64 id);
  // The flag flips only after a good reply.
  QCoro::Task<bool> collectionMaterial(qint64 materialId);
  // Records a pick: a local file is copied into the picture history under
  // the digest of its content, which also keys the record. False when
  // nothing was recorded (a file that cannot be read).
  QCoro::Task<bool> addToHistory(MaterialDataModel material);

  // The short device name: the text before the first ",".
  [[nodiscard]] static QString shortDeviceName(const QString& deviceName);

 signals:
  void changed();

 private:
  QCoro::Task<void> refresh();
  [[nodiscard]] KestoManager& boxes() const;

  Setup setup_;
  qint64 typeId_ = 0;
  QString search_;
  CatalogPaging<MaterialDataModel> paging_;
};
