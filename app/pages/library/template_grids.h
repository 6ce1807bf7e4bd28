#pragma once
// The grids of the library panel's tabs: the local templates (the filtered
// local list, the empty box, a click opens), over the paged cloud list the
// signed-in user's cloud templates, and the system templates with their
// two-level category choice; each cell with its grid's menu.
#include "app/controls/paged_grid.h"
#include "app/model/template_model.h"
#include "app/pages/library/template_grid_parts.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class TemplateLibraryScope;

class LocalTemplateListWidget : public QWidget {
  Q_OBJECT
 public:
  LocalTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
  PagedGrid* grid() const { return grid_; }
  // The cell of the index-th shown template (null when not built).
  TemplateCell* cell(int index) const;

 private:
  TemplateLibraryScope& ref_;
  PagingController<TemplateModel>* pages_;
  PagedGrid* grid_;
};

// The cloud tab: the cloud list's pages; a click opens the template by id.
class CloudTemplateListWidget : public QWidget {
  Q_OBJECT
 public:
  CloudTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
  PagedGrid* grid() const { return grid_; }

 private:
  TemplateLibraryScope& ref_;
  PagedGrid* grid_;
};

// The system tab: the category chips of the chosen printer model over the
// system templates' pages; a click opens the template by id.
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

CloudTemplateListWidget* cloudTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
LocalTemplateListWidget* localTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
NetTemplateListWidget* netTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
