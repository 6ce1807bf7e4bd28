#pragma once
// The template library's place in the run: what it reads from the rest of
// the program (open boards and the home/editor switch, the box store and
// template folders, the signed-in user, the chosen printer model, the cloud
// client, font downloads) and the view models it keeps (the lists, the
// filter, the recently opened list while someone watches it).
//
// The composition root makes one for the run and installs it; tests make
// their own over temporary boxes and the loopback cloud double. Every
// operation of the library takes it as its "reference".
#include "app/model/font_model.h"
#include "app/model/template_model.h"

#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AppLang;
class DesignerCategoryViewModel;
class EditGlobalScope;
class FontDownViewModel;
class KestoManager;
class LastOpenViewModel;
class TemplateFilterViewModel;
class TemplateLocalDataViewModel;
class NetService;
class NewTemplateViewModel;
class UserInfoViewModel;
class TemplateCloudDataViewModel;
class TemplateNetCategoryViewModel;
class TemplateNetDataViewModel;
class ShareTemplateViewModel;
namespace print {
class PrinterInfoViewModel;
class SelectPrinterViewModel;
struct PrintPanelServices;
}

struct LibraryServices {
  EditGlobalScope* edit = nullptr;                    // null: the run's editing scope
  UserInfoViewModel* user = nullptr;                  // null: nobody is signed in
  print::SelectPrinterViewModel* printer = nullptr;   // null: no printer model chosen
  NetService* net = nullptr;                          // null: offline
  FontDownViewModel* fonts = nullptr;                 // null: no font is requested
  print::PrinterInfoViewModel* printerModels = nullptr;  // null: no printer pop-up
  AppLang* lang = nullptr;                            // null: the labels' widths of a western language
  // What the print panel of a template needs; none: no panel opens.
  std::function<print::PrintPanelServices()> printPanel{};
};

class TemplateLibraryScope : public QObject {
  Q_OBJECT
 public:
  explicit TemplateLibraryScope(LibraryServices services, QObject* parent = nullptr);
  ~TemplateLibraryScope() override;

  // The installed scope of the run, or null.
  static TemplateLibraryScope* instance();
  static void install(TemplateLibraryScope* scope);

  EditGlobalScope& edit() const;
  // Where templates are kept (the editing scope's storage).
  KestoManager& kesto() const;
  QString templateDir() const;
  QString historyDir() const;

  UserInfoViewModel* user() const { return user_; }
  print::SelectPrinterViewModel* printer() const { return printer_; }
  NetService* net() const { return net_; }
  FontDownViewModel* fonts() const { return fonts_; }
  print::PrinterInfoViewModel* printerModels() const { return printerModels_; }
  AppLang* lang() const { return lang_; }
  const std::function<print::PrintPanelServices()>& printPanel() const { return printPanel_; }

  QString accessToken() const;
  qint64 userId() const;
  // The chosen printer model's name; "" when none.
  QString deviceName() const;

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

 signals:
  // The signed-in user or their token changed.
  void userChanged();
  // Another printer model was chosen.
  void printerChanged();
  // The interface language changed.
  void langChanged();

 private:
  // The program's parts outlive the library scope.
  EditGlobalScope* edit_;
  UserInfoViewModel* user_;
  print::SelectPrinterViewModel* printer_;
  NetService* net_;
  FontDownViewModel* fonts_;
  print::PrinterInfoViewModel* printerModels_;
  AppLang* lang_;
  std::function<print::PrintPanelServices()> printPanel_;
  QString lastToken_;
  QString lastDevice_;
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
