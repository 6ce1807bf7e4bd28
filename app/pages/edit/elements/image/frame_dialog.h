#pragma once
// The frame and resource catalog dialogs: a category bar, the search box,
// the paged grid of picture tiles and the Cancel / Import bar. An import
// records the picture in the catalog's history, hands it to the pick
// handler and closes the dialog; a frame is measured first (0 x 0 when its
// picture cannot be loaded).
#include "app/core/value_stream.h"
#include "app/pages/edit/elements/image/frame_data_view_model.h"

#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

class CatalogBottomBar;
class CatalogChip;
class CatalogTile;
class PagedGrid;
class PublicDialogWidget;
class TextEditingController;

inline constexpr const char* kFrameDialogTag = "frameDialogTag";
inline constexpr const char* kResourceDialogTag = "resourceDialogTag";

class FramePage : public QWidget {
  Q_OBJECT
 public:
  // Frames hand (address, pixel size) on, resources the address only (the
  // size stays empty).
  using OnPick = std::function<void(const QString& address, QSize size)>;
  FramePage(FrameDataViewModel::Setup setup, bool isFrame, OnPick onPick, QWidget* parent = nullptr);
  ~FramePage() override;

  [[nodiscard]] FrameDataViewModel& viewModel() const { return *vm_; }
  [[nodiscard]] PagedGrid* grid() const { return grid_; }
  [[nodiscard]] CatalogBottomBar* bottomBar() const { return bar_; }
  [[nodiscard]] QWidget* searchRow() const { return searchRow_; }
  [[nodiscard]] TextEditingController* searchText() const { return search_; }
  [[nodiscard]] QList<CatalogChip*> chips() const { return chips_; }
  [[nodiscard]] const QList<ResourceType>& types() const { return types_; }
  [[nodiscard]] CatalogTile* tile(int index) const;
  // The selected item, when something is selected.
  [[nodiscard]] std::optional<ResourceItem> selected() const;

 signals:
  void typesArrived();

 private:
  QCoro::Task<void> loadTypes();
  void chooseType(int index);
  void importItem(ResourceItem item, bool viaDoubleClick);
  void pick(const QString& address, QSize size);
  void close();
  void syncWithList();

  bool isFrame_;
  OnPick onPick_;
  std::unique_ptr<FrameDataViewModel> vm_;
  ValueStream<ResourceItem> selection_;
  QList<ResourceType> types_;
  QList<CatalogChip*> chips_;
  QWidget* tagsBox_ = nullptr;
  QWidget* searchRow_ = nullptr;
  TextEditingController* search_ = nullptr;
  PagedGrid* grid_ = nullptr;
  CatalogBottomBar* bar_ = nullptr;
  bool imported_ = false;
};

class ResourcePage : public FramePage {
  Q_OBJECT
 public:
  ResourcePage(FrameDataViewModel::Setup setup, OnPick onPick, QWidget* parent = nullptr)
      : FramePage(std::move(setup), false, std::move(onPick), parent) {}
};

// The dialog bodies: the shared frame titled "eidtor_ribbonFrame" or
// "eidtor_ribbonMaterial" around a page; the catalog's model name, user and
// client come from the picture catalog access.
PublicDialogWidget* frameDialog(const QString& device, std::function<void(const QString&, QSize)> onPick);
PublicDialogWidget* resourceDialog(const QString& device, std::function<void(const QString&)> onPick);
// Shows them in the dialog layer under their tags.
void showFrameDialog(const QString& device, std::function<void(const QString&, QSize)> onPick);
void showResourceDialog(const QString& device, std::function<void(const QString&)> onPick);
