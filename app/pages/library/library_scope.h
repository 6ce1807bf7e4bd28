#pragma once
// The template library of a run: the services it reads (LibraryServices),
// the opener that puts templates on boards, and the view models it keeps
// (the lists, the filter, the recently opened list while someone watches
// it). The view models are handed only what they read; the pages, menus
// and dialogs above them take the library.
//
// The composition root makes one for the run and installs it; tests make
// their own over temporary boxes and the loopback cloud double.
#include "app/pages/library/library_services.h"

#include <QObject>
#include <memory>

class DesignerCategoryViewModel;
class LastOpenViewModel;
class NewTemplateViewModel;
class ShareTemplateViewModel;
class TemplateCloudDataViewModel;
class TemplateFilterViewModel;
class TemplateLocalDataViewModel;
class TemplateNetCategoryViewModel;
class TemplateNetDataViewModel;
class TemplateOpener;

class TemplateLibraryScope : public QObject {
  Q_OBJECT
 public:
  explicit TemplateLibraryScope(LibraryParts parts, QObject* parent = nullptr);
  ~TemplateLibraryScope() override;

  // The installed library of the run, or null.
  static TemplateLibraryScope* instance();
  static void install(TemplateLibraryScope* scope);

  LibraryServices& services() { return services_; }
  const LibraryServices& services() const { return services_; }
  // Opens templates on boards and records them in the recently opened list.
  TemplateOpener& opener() const { return *opener_; }

  // The recently opened list: built (from the box) when first asked for
  // while nobody holds one, dropped when the last holder lets go.
  std::shared_ptr<LastOpenViewModel> lastOpen();
  bool lastOpenAlive() const { return !lastOpen_.expired(); }

  // The new-label dialog's (false) or the paper chooser's (true) view
  // model: made when first asked for while nobody holds it, dropped when
  // the last holder lets go. The alive one, or null, without making one.
  std::shared_ptr<NewTemplateViewModel> newTemplate(bool isSelectPapercode);
  std::shared_ptr<NewTemplateViewModel> newTemplateIfAlive(bool isSelectPapercode) const;

  // The run's lists and filter, made at first use.
  TemplateFilterViewModel& filter();
  TemplateLocalDataViewModel& local();
  TemplateCloudDataViewModel& cloud();
  TemplateNetCategoryViewModel& netCategory();
  TemplateNetDataViewModel& netData();
  DesignerCategoryViewModel& designerCategory();
  // The received shared templates.
  ShareTemplateViewModel& share();

 private:
  LibraryServices services_;
  std::unique_ptr<TemplateOpener> opener_;
  std::weak_ptr<LastOpenViewModel> lastOpen_;
  std::weak_ptr<NewTemplateViewModel> newTemplate_[2];
  TemplateFilterViewModel* filter_ = nullptr;
  TemplateLocalDataViewModel* local_ = nullptr;
  TemplateCloudDataViewModel* cloud_ = nullptr;
  TemplateNetCategoryViewModel* netCategory_ = nullptr;
  TemplateNetDataViewModel* netData_ = nullptr;
  DesignerCategoryViewModel* designerCategory_ = nullptr;
  ShareTemplateViewModel* share_ = nullptr;
};
