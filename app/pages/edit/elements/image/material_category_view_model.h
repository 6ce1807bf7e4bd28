#pragma once
// The clip-art categories of the picture picker: the client's entries
// (history, my collection, "我的设计" for a designer) before the service's,
// and the selected first- and second-level categories, which survive a
// fetch of the list again.
#include "app/model/cloud/cloud_replies.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>

class NetService;

class MaterialCategoryViewModel : public QObject {
  Q_OBJECT
 public:
  struct Setup {
    NetService* net = nullptr;
    QString deviceName;  // the selected printer model's whole name
    bool isDesigner = false;
  };
  explicit MaterialCategoryViewModel(Setup setup, QObject* parent = nullptr);

  // Fetches the list; a failed request leaves the client's entries only.
  QCoro::Task<QList<CategoryModel>> build();
  [[nodiscard]] const QList<CategoryModel>& categories() const { return categories_; }
  [[nodiscard]] bool isLoaded() const { return loaded_; }

  [[nodiscard]] const CategoryModel& selectedCategory() const { return category_; }
  [[nodiscard]] const CategoryModel& selectedSubcategory() const { return subcategory_; }
  void selectCategory(const CategoryModel& category);
  void selectSubcategory(const CategoryModel& category);
  void clearSubcategory();

  // A fresh "all_tag" entry: id 0, no children, the "all" icon.
  [[nodiscard]] static CategoryModel allTag();

 signals:
  void changed();

 private:
  Setup setup_;
  QList<CategoryModel> categories_;
  bool loaded_ = false;
  CategoryModel category_;
  CategoryModel subcategory_;
};
