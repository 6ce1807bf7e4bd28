#pragma once
// The public (system) templates: the category list of the chosen printer
// model with the two-level choice, the paged list of system templates (12 a
// page) for the category, filter and model, saving a local copy of a system
// or cloud template, and the browser view of the panel's third tab.
#include "app/controls/paged_grid.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/model/template_model.h"

#include <QObject>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class TemplateLibraryScope;
class QHBoxLayout;

inline constexpr qint64 kSystemPageSize = 12;

class TemplateNetCategoryViewModel : public QObject {
  Q_OBJECT
 public:
  enum class Status { loading, data };
  // Reads the list at once, again when the language or the model changes.
  explicit TemplateNetCategoryViewModel(TemplateLibraryScope& ref, QObject* parent = nullptr);

  Status status() const { return status_; }
  const QList<CategoryModel>& state() const { return state_; }
  const CategoryModel& selectL1() const { return l1_; }
  const CategoryModel& selectL2() const { return l2_; }
  void updateSelectL1Model(const CategoryModel& model);
  void updateSelectL2Model(const CategoryModel& model);
  void resetL2Model();
  // Reads the list again (the choices stay).
  void refresh();

 signals:
  void changed();

 private:
  QCoro::Task<void> build();
  TemplateLibraryScope& ref_;
  Status status_ = Status::loading;
  QList<CategoryModel> state_;
  CategoryModel l1_;
  CategoryModel l2_;
  quint64 generation_ = 0;
};

class TemplateNetDataViewModel : public QObject {
  Q_OBJECT
 public:
  explicit TemplateNetDataViewModel(TemplateLibraryScope& ref, QObject* parent = nullptr);

  const QList<TemplateModel>& state() const { return controller_->items(); }
  PagingController<TemplateModel>* controller() const { return controller_; }
  qint64 pageNumber() const { return controller_->nextKey(); }
  std::optional<qint64> typeId() const { return typeId_; }
  void reloadData();
  void setTypeId(qint64 id);

  static QCoro::Task<QList<TemplateDetails>> loadData(TemplateLibraryScope* ref, qint64 pageNo,
                                                      std::optional<qint64> typeId);

 signals:
  void changed();

 private:
  TemplateLibraryScope& ref_;
  PagingController<TemplateModel>* controller_;
  std::optional<qint64> typeId_;
};

// Fetches the whole template (the system path when its userId is 0), keeps
// a copy as a new local template (id 0, userId 0, a fresh local id and
// folder) and reloads the local list. False when nothing was fetched.
QCoro::Task<bool> saveNetTemplateToLocal(TemplateLibraryScope& ref, TemplateModel model);

class NetTemplateListWidget : public QWidget {
  Q_OBJECT
 public:
  NetTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
  PagedGrid* grid() const { return grid_; }
  // The first-level chips and the second-level entries as shown.
  QList<QWidget*> firstLevel() const { return l1Chips_; }
  QList<QWidget*> secondLevel() const { return l2Items_; }
  void tapFirstLevel(int index);
  void tapSecondLevel(int index);

 private:
  void rebuildCategories();
  TemplateLibraryScope& ref_;
  double width_;
  QWidget* categories_;
  QHBoxLayout* l1Row_;
  QHBoxLayout* l2Row_;
  QWidget* l2Box_;
  QList<QWidget*> l1Chips_;
  QList<QWidget*> l2Items_;
  PagedGrid* grid_;
};

NetTemplateListWidget* netTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
