#include "app/pages/library/library_scope.h"

#include "app/core/file_tool.h"
#include "app/l10n/app_lang.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/library/designer_category.h"
#include "app/pages/library/last_open_view_model.h"
#include "app/pages/library/net_template.h"
#include "app/pages/library/new_label_view_model.h"
#include "app/pages/library/share_template.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/upload_template.h"
#include "app/pages/print/printer_models.h"
#include "app/store/kesto_manager.h"

namespace {
QPointer<TemplateLibraryScope>& installedLibraryScope() {
  static QPointer<TemplateLibraryScope> scope;
  return scope;
}
}  // namespace

TemplateLibraryScope::TemplateLibraryScope(LibraryServices services, QObject* parent)
    : QObject(parent),
      edit_(services.edit),
      user_(services.user),
      printer_(services.printer),
      net_(services.net),
      fonts_(services.fonts),
      printerModels_(services.printerModels),
      lang_(services.lang),
      printPanel_(std::move(services.printPanel)) {
  if (lang_) connect(lang_, &AppLang::changed, this, &TemplateLibraryScope::langChanged);
  lastToken_ = accessToken();
  lastDevice_ = deviceName();
  // Only a real change of token or model counts: the lists rebuild on it.
  if (user_)
    connect(user_, &UserInfoViewModel::changed, this, [this] {
      const QString token = accessToken();
      if (token == lastToken_) return;
      lastToken_ = token;
      emit userChanged();
    });
  if (printer_)
    connect(printer_, &print::SelectPrinterViewModel::changed, this, [this] {
      const QString device = deviceName();
      if (device == lastDevice_) return;
      lastDevice_ = device;
      emit printerChanged();
    });
}

TemplateLibraryScope::~TemplateLibraryScope() = default;

TemplateLibraryScope* TemplateLibraryScope::instance() { return installedLibraryScope(); }
void TemplateLibraryScope::install(TemplateLibraryScope* scope) {
  installedLibraryScope() = scope;
  installTemplateUploader();
}

EditGlobalScope& TemplateLibraryScope::edit() const { return edit_ ? *edit_ : EditGlobalScope::instance(); }

KestoManager& TemplateLibraryScope::kesto() const { return *edit().storage().kesto; }

QString TemplateLibraryScope::templateDir() const {
  const QString dir = edit().storage().templateDir;
  return dir.isEmpty() ? fileTool().templateDirPath() : dir;
}

QString TemplateLibraryScope::historyDir() const {
  const QString dir = edit().storage().historyDir;
  return dir.isEmpty() ? fileTool().templateHistoryDirPath() : dir;
}

QString TemplateLibraryScope::accessToken() const { return user_ ? user_->model().accessToken : QString(); }
qint64 TemplateLibraryScope::userId() const { return user_ ? user_->model().id : 0; }
QString TemplateLibraryScope::deviceName() const { return printer_ ? printer_->getState().deviceName : QString(); }

std::shared_ptr<LastOpenViewModel> TemplateLibraryScope::lastOpen() {
  if (auto alive = lastOpen_.lock()) return alive;
  auto made = std::make_shared<LastOpenViewModel>(kesto());
  lastOpen_ = made;
  return made;
}

std::shared_ptr<NewTemplateViewModel> TemplateLibraryScope::newTemplate(bool isSelectPapercode) {
  std::weak_ptr<NewTemplateViewModel>& slot = newTemplate_[isSelectPapercode ? 1 : 0];
  if (auto alive = slot.lock()) return alive;
  auto made = std::make_shared<NewTemplateViewModel>(*this, isSelectPapercode);
  slot = made;
  return made;
}

std::shared_ptr<NewTemplateViewModel> TemplateLibraryScope::newTemplateIfAlive(bool isSelectPapercode) const {
  return newTemplate_[isSelectPapercode ? 1 : 0].lock();
}

DesignerCategoryViewModel& TemplateLibraryScope::designerCategory() {
  if (!designerCategory_) designerCategory_ = new DesignerCategoryViewModel(net_, this);
  return *designerCategory_;
}

TemplateFilterViewModel& TemplateLibraryScope::filter() {
  if (!filter_) filter_ = new TemplateFilterViewModel(this);
  return *filter_;
}

TemplateLocalDataViewModel& TemplateLibraryScope::local() {
  if (!local_) local_ = new TemplateLocalDataViewModel(*this, this);
  return *local_;
}

TemplateCloudDataViewModel& TemplateLibraryScope::cloud() {
  if (!cloud_) cloud_ = new TemplateCloudDataViewModel(*this, this);
  return *cloud_;
}

TemplateNetCategoryViewModel& TemplateLibraryScope::netCategory() {
  if (!netCategory_) netCategory_ = new TemplateNetCategoryViewModel(*this, this);
  return *netCategory_;
}

TemplateNetDataViewModel& TemplateLibraryScope::netData() {
  if (!netData_) netData_ = new TemplateNetDataViewModel(*this, this);
  return *netData_;
}

ShareTemplateViewModel& TemplateLibraryScope::share() {
  if (!share_) share_ = new ShareTemplateViewModel(*this, this);
  return *share_;
}
