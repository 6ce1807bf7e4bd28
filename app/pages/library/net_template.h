#pragma once
// The public (system) templates: the category list of the chosen printer
// model with the two-level choice, the paged list of system templates (12 a
// page) for the category, filter and model, and saving a local copy of a
// system or cloud template.
#include "app/controls/paged_grid.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/model/template_model.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <optional>

class LibraryServices;
class TemplateFilterViewModel;
class TemplateLocalDataViewModel;

inline constexpr qint64 kSystemPageSize = 12;

class TemplateNetCategoryViewModel : public QObject {
  Q_OBJECT
 public:
  enum class Status { loading, data };
  // Reads the list at once, again when the language or the model changes.
  explicit TemplateNetCategoryViewModel(LibraryServices& services, QObject* parent = nullptr);

  Status status() const { return status_; }
  const QList<CategoryModel>& state() const { return state_; }
  const CategoryModel& selectedCategory() const { return category_; }
  const CategoryModel& selectedSubcategory() const { return subcategory_; }
  void selectCategory(const CategoryModel& model);
  void selectSubcategory(const CategoryModel& model);
  void clearSubcategory();
  // Reads the list again (the choices stay).
  void refresh();

 signals:
  void changed();

 private:
  QCoro::Task<void> build();
  LibraryServices& services_;
  Status status_ = Status::loading;
  QList<CategoryModel> state_;
  CategoryModel category_;
  CategoryModel subcategory_;
  quint64 generation_ = 0;
};

class TemplateNetDataViewModel : public QObject {
  Q_OBJECT
 public:
  TemplateNetDataViewModel(LibraryServices& services, TemplateFilterViewModel& filter, QObject* parent = nullptr);

  const QList<TemplateModel>& state() const { return controller_->items(); }
  PagingController<TemplateModel>* controller() const { return controller_; }
  qint64 pageNumber() const { return controller_->nextKey(); }
  std::optional<qint64> typeId() const { return typeId_; }
  void reloadData();
  void setTypeId(qint64 id);

  // One page of raw rows, each without a device completed to the chosen
  // model; none without a client, or when the cloud gave none (cloudPageRows).
  static QCoro::Task<CloudOutcome<QList<TemplateDetails>>> loadData(LibraryServices* services,
                                                                    TemplateFilterViewModel* filter, qint64 pageNo,
                                                                    std::optional<qint64> typeId);

 signals:
  void changed();

 private:
  LibraryServices& services_;
  PagingController<TemplateModel>* controller_;
  std::optional<qint64> typeId_;
};

// Fetches the whole template (the system path when its userId is 0), keeps
// a copy as a new local template (id 0, userId 0, a fresh local id and
// folder) and reloads the local list. False when nothing was fetched.
QCoro::Task<bool> saveNetTemplateToLocal(LibraryServices& services, TemplateLocalDataViewModel& local,
                                         TemplateModel model);
