#pragma once
// The picture picker: two rows of clip-art categories with a search box,
// the paged grid of pictures (in "all_tag" headed by the cell that picks a
// file of the user's own) and the Cancel / Import bar. A pick hands the
// picture on, records it in the history and closes the dialog.
#include "app/core/value_stream.h"
#include "app/pages/edit/elements/image/material_category_view_model.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"

#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>

class CatalogBottomBar;
class CatalogChip;
class CatalogTile;
class PagedGrid;
class PublicDialogWidget;
class TextEditingController;

inline constexpr const char* kImageMaterialDialogTag = "imageMaterialDialogTag";

class ImageMaterialPage : public QWidget {
  Q_OBJECT
 public:
  // The picture reference, its pixel size and the stored isVip value.
  using OnPick = std::function<void(const QString& image, QSizeF size, qint64 isVip)>;
  struct Setup {
    MaterialDataViewModel::Setup data;
    MaterialCategoryViewModel::Setup categories;
    std::function<void()> askSignIn;  // the sign-in dialog with its notice
  };
  ImageMaterialPage(Setup setup, OnPick onPick, QWidget* parent = nullptr);
  ~ImageMaterialPage() override;

  [[nodiscard]] MaterialDataViewModel& dataViewModel() const { return *data_; }
  [[nodiscard]] MaterialCategoryViewModel& categoryViewModel() const { return *categories_; }
  [[nodiscard]] PagedGrid* grid() const { return grid_; }
  [[nodiscard]] CatalogBottomBar* bottomBar() const { return bar_; }
  [[nodiscard]] QWidget* secondRow() const { return secondRow_; }
  [[nodiscard]] QWidget* searchArea() const { return searchArea_; }
  [[nodiscard]] QWidget* moreButton() const { return more_; }
  [[nodiscard]] TextEditingController* searchText() const { return search_; }
  [[nodiscard]] QList<CatalogChip*> chips() const { return chips_; }
  [[nodiscard]] QList<QWidget*> subTabs() const { return subTabs_; }
  [[nodiscard]] CatalogTile* tile(int index) const;
  [[nodiscard]] std::optional<MaterialDataModel> selected() const { return selection_.value(); }

 private:
  QCoro::Task<void> loadCategories();
  void chooseCategory(int index);
  // By value: the tab that asks goes away while it runs.
  void chooseSubcategory(CategoryModel child);
  QCoro::Task<void> pickMaterial(MaterialDataModel material);
  QCoro::Task<void> pickLocal();
  void tapFavourite(const MaterialDataModel& material);
  void rebuildSecondRow();
  void syncWithList();
  QWidget* cellFor(int index, QWidget* parent);
  void close();

  Setup setup_;
  OnPick onPick_;
  std::unique_ptr<MaterialDataViewModel> data_;
  std::unique_ptr<MaterialCategoryViewModel> categories_;
  ValueStream<MaterialDataModel> selection_;
  QList<CatalogChip*> chips_;
  QList<QWidget*> subTabs_;
  QWidget* tagsBox_ = nullptr;
  QWidget* secondRow_ = nullptr;
  QWidget* subTabsBox_ = nullptr;
  QWidget* more_ = nullptr;
  QWidget* searchArea_ = nullptr;
  TextEditingController* search_ = nullptr;
  PagedGrid* grid_ = nullptr;
  CatalogBottomBar* bar_ = nullptr;
  bool picking_ = false;
};

// The dialog body: the shared frame titled "eidtor_ribbonImage" around the
// page; the model name, user and client come from the picture catalog
// access.
PublicDialogWidget* imageMaterialDialog(const QString& localUUID, ImageMaterialPage::OnPick onPick);
// Shows it in the dialog layer under "imageMaterialDialogTag".
void showImageMaterialDialog(const QString& localUUID, ImageMaterialPage::OnPick onPick);
