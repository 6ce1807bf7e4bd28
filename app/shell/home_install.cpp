/*
 * Builds the set of callbacks through which the home page reaches printing, the template library,
 * the user's dialogs, the cloud client and the settings. Nothing is opened or fetched while the
 * set is built; the work happens when the page calls an entry. QObject parts are held through
 * QPointer and tested at each call, so a callback that outlives its part does nothing or gives an
 * empty answer. The cloud client and the key-value store are plain pointers and must outlive the
 * callbacks.
 */
#include "app/shell/home_install.h"

#include "app/controls/dialog_layer.h"
#include "app/l10n/app_lang.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/auth/account_settings.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/contact_me/contact_me_dialog.h"
#include "app/pages/home/package_data_provider.h"
#include "app/pages/library/home_template_widget.h"
#include "app/pages/library/last_open_page.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/new_label_dialog.h"
#include "app/pages/library/share_page.h"
#include "app/pages/setting/setting_dialog.h"
#include "app/pages/setting/version_check.h"
#include "app/shell/print_services.h"

#include <QPointer>

HomeServices makeHomeServices(HomeInstallParts parts) {
  HomeServices services;
  QPointer<PrintServices> print(parts.printing);
  services.firstPrinterCheck = [print] { return print && print->homeFirstBuilt(); };
  QPointer<TemplateLibraryScope> library(parts.library);
  // Print history depends on the printing part alone, so it is answered before the library is
  // tested. The other pages need the library, and a null result means there is no page for this
  // entry.
  services.centrePage = [library, print](HomeMenuType type, QSizeF size, QWidget* parent) -> QWidget* {
    if (type == HomeMenuType::printHistory) return print ? print->historyPage(size, parent) : nullptr;
    if (!library) return nullptr;
    if (type == HomeMenuType::myTemplate) return makeHomeTemplatePanel(*library, size.toSize(), parent);
    if (type == HomeMenuType::lastOpen) return new LastOpenPage(*library, size.width(), size.height(), parent);
    if (type == HomeMenuType::shareTemplate) return new SharePage(*library, size.width(), size.height(), parent);
    return nullptr;
  };
  services.newLabelDialog = [library] {
    if (library) showNewSystemLabelDialog(*library);
  };
  services.chosenDevice = [print] { return print ? print->selectPrinter().getState().deviceName : QString(); };
  // Without the printing part no connection is made, and the callback is not called.
  services.watchBannerSources = [print](QObject* context, std::function<void()> changed) {
    if (!print) return;
    // The banners are asked for the chosen model's name: only a new name
    // asks again. A tap and then OK on the same model, the cloud's model
    // list replacing the local one, a search that filters the shown list
    // would each send the same request once more.
    auto asked = std::make_shared<QString>(print->selectPrinter().getState().deviceName);
    // The connection ends with the context object, which keeps the callback from running for a
    // page already destroyed. The last name sits behind a shared pointer because the lambda is not
    // mutable and could not assign to a captured string. With "A" stored, a change that still
    // reads "A" stops at the comparison; one that reads "B" is stored and reported.
    QObject::connect(&print->selectPrinter(), &print::SelectPrinterViewModel::changed, context,
                     [print, asked, changed] {
                       if (!print) return;
                       QString device = print->selectPrinter().getState().deviceName;
                       if (device == *asked) return;
                       *asked = std::move(device);
                       changed();
                     });
    // Watching the model list loads it (once): with a model already chosen
    // nothing else asks for it before the home page's pickers show it.
    print->printerInfo().build();
  };
  QPointer<UserInfoViewModel> user(parts.user);
  // Tested once here as well: without a user at start-up both dialog entries stay unset instead of
  // becoming callbacks that do nothing.
  if (user) {
    services.loginDialog = [user] {
      if (user) loginDialog(*user);
    };
    services.accountSettingsDialog = [user] {
      if (user) userSettingDialog(*user);
    };
  }
  // The reminder waits its 2 s itself.
  if (KeyValueStore* keyValues = parts.keyValues; user && keyValues)
    services.emailReminder = [user, keyValues] {
      if (user) showNeedBindEmailReminder(*user, *keyValues);
    };
  if (NetService* net = parts.net) {
    services.banners = [net](QString device, qint64 position) {
      return NetServiceTemplate::getBanner(*net, std::move(device), position);
    };
    services.helpLink = [net](QString device, QString lang, qint64 type) {
      return NetServiceTemplate::getQALink(*net, std::move(device), std::move(lang), type);
    };
  }
  QPointer<AppLang> lang(parts.appLang);
  QPointer<PackageDataViewModel> package(parts.package);
  // An empty code means the language model is gone.
  services.langCode = [lang] { return lang ? lang->currentLangCode() : QString(); };
  services.settingsDialog = [lang, package] {
    SettingDialog::Context context;
    context.appLang = lang.data();
    context.package = package.data();
    SettingDialog::show(std::move(context));
  };
  services.versionCheck = [package](bool useIgnoreList) {
    auto check = showVersion(useIgnoreList, {.package = package.data()});
    Q_UNUSED(check);
  };
  services.contactDialog = [] {
    // The dialog is made only when there is a layer to take it, so no dialog is left without an
    // owner.
    if (DialogLayer* layer = DialogLayer::instance()) layer->showDialog(new ContactMeDialog);
  };
  return services;
}
