/*
 * Makes the library's view models on demand and gives the same one to later callers. The lists,
 * the filter and the shared templates are children made at first use and kept until the
 * destructor; the recently opened list and the two new-label models are only watched through weak
 * pointers, so they live as long as some caller holds them. The local, cloud and system lists are
 * all built over the one filter. install() publishes a scope that instance() then returns.
 */
#include "app/pages/library/library_scope.h"

#include "app/pages/library/designer_category.h"
#include "app/pages/library/last_open_view_model.h"
#include "app/pages/library/net_template.h"
#include "app/pages/library/new_label_view_model.h"
#include "app/pages/library/share_template.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/template_tool.h"
#include "app/pages/library/upload_template.h"

#include <QPointer>

namespace {
// A QPointer turns null by itself when the installed scope is destroyed, so instance() then
// answers null instead of a dangling pointer.
QPointer<TemplateLibraryScope>& installedLibraryScope() {
  static QPointer<TemplateLibraryScope> scope;
  return scope;
}
}  // namespace

TemplateLibraryScope::TemplateLibraryScope(LibraryParts parts, QObject* parent)
    : QObject(parent), services_(std::move(parts)) {
  // The callback asks lastOpen() at the time of opening, so it works with no list alive: one is
  // built, takes the template and is dropped again when the statement ends.
  opener_ = std::make_unique<TemplateTool>(services_,
                                           [this](const TemplateModel& opened) { lastOpen()->addTemplate(opened); });
}

// The view models go before the services and the opener they hold on to
// (children would otherwise outlive the members).
TemplateLibraryScope::~TemplateLibraryScope() {
  delete share_;
  delete designerCategory_;
  delete netData_;
  delete netCategory_;
  delete cloud_;
  delete local_;
  // The filter goes last because netData_, cloud_ and local_ were built with a reference to it.
  // Models that were never asked for are null, and deleting null does nothing.
  delete filter_;
}

TemplateLibraryScope* TemplateLibraryScope::instance() { return installedLibraryScope(); }
void TemplateLibraryScope::install(TemplateLibraryScope* scope) {
  // Null is allowed and uninstalls: the uploader is then handed null services too.
  installedLibraryScope() = scope;
  installTemplateUploader(scope ? &scope->services() : nullptr);
}

std::shared_ptr<LastOpenViewModel> TemplateLibraryScope::lastOpen() {
  if (auto alive = lastOpen_.lock()) return alive;
  auto made = std::make_shared<LastOpenViewModel>(services_.kesto());
  // The slot only watches. The returned pointer is the sole owner, so a caller that drops it at
  // once gets a newly built list next time.
  lastOpen_ = made;
  return made;
}

std::shared_ptr<NewTemplateViewModel> TemplateLibraryScope::newTemplate(bool isSelectPapercode) {
  // Two slots, 0 for the new-label dialog and 1 for the paper chooser, so the two never share a
  // model.
  std::weak_ptr<NewTemplateViewModel>& slot = newTemplate_[isSelectPapercode ? 1 : 0];
  if (auto alive = slot.lock()) return alive;
  auto made = std::make_shared<NewTemplateViewModel>(services_, isSelectPapercode);
  slot = made;
  return made;
}

std::shared_ptr<NewTemplateViewModel> TemplateLibraryScope::newTemplateIfAlive(bool isSelectPapercode) const {
  return newTemplate_[isSelectPapercode ? 1 : 0].lock();
}

DesignerCategoryViewModel& TemplateLibraryScope::designerCategory() {
  if (!designerCategory_) designerCategory_ = new DesignerCategoryViewModel(services_.net(), this);
  return *designerCategory_;
}

TemplateFilterViewModel& TemplateLibraryScope::filter() {
  if (!filter_) filter_ = new TemplateFilterViewModel(this);
  return *filter_;
}

TemplateLocalDataViewModel& TemplateLibraryScope::local() {
  // filter() makes the filter here if nobody has asked for it yet.
  if (!local_) local_ = new TemplateLocalDataViewModel(services_, filter(), this);
  return *local_;
}

TemplateCloudDataViewModel& TemplateLibraryScope::cloud() {
  if (!cloud_) cloud_ = new TemplateCloudDataViewModel(services_, filter(), this);
  return *cloud_;
}

TemplateNetCategoryViewModel& TemplateLibraryScope::netCategory() {
  if (!netCategory_) netCategory_ = new TemplateNetCategoryViewModel(services_, this);
  return *netCategory_;
}

TemplateNetDataViewModel& TemplateLibraryScope::netData() {
  if (!netData_) netData_ = new TemplateNetDataViewModel(services_, filter(), this);
  return *netData_;
}

ShareTemplateViewModel& TemplateLibraryScope::share() {
  if (!share_) share_ = new ShareTemplateViewModel(services_.kesto(), this);
  return *share_;
}
