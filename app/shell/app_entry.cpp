/*
 * Takes the program from its arguments to a main view, or to an exit code when there is none.
 * appMain registers the element kinds, stores the arguments and runs the startup steps in order;
 * only a completed run goes on to appEntryShowView, which wires the services and builds the view.
 * Steps take no parameters, so they share arguments, package version and exit code through
 * appEntryRun(). A step returns true to go on, false to end the run quietly, and throws
 * StartupError to fail with a message.
 */
#include "app/shell/app_entry.h"

#include "app/controls/qz_text_style.h"
#include "app/controls/toolkit_button_style.h"
#include "app/core/app_settings.h"
#include "app/core/custom_mouse.h"
#include "app/core/env.h"
#include "app/core/file_tool.h"
#include "app/core/package_info.h"
#include "app/core/window_size_config.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/global_messages.h"
#include "app/net/api.h"
#include "app/net/net_address.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/edit/elements/text/font_view_models.h"
#include "app/pages/edit/excel/excel_editor.h"
#include "app/pages/edit/excel/excel_file_pick.h"
#include "app/pages/edit/excel/excel_net_cloud.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/new_label_services.h"
#include "app/pages/print/printer_models.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "app/shell/startup_sequence.h"
#include "app/shell/store_repair_notice.h"
#include "app/store/kesto_manager.h"
#include "app/store/kesto_shell_boxes.h"
#include "platform/console/console.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/single_instance/single_instance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>

namespace zantro {
namespace {
// State shared by appMain and the steps. The arguments have to be set before the steps run, and
// the version before the cloud client starts. The exit code starts at 1, so only a deliberate
// hand-over reports success.
struct AppEntryRun {
  QStringList arguments;
  QString packageVersion;
  int exitCodeWithoutView = 1;
};

AppEntryRun& appEntryRun() {
  static AppEntryRun run;
  return run;
}

// A later start's arguments: printed as a list, control characters escaped
// (they come from whoever started us); the guard's owner brings the window to
// the front.
void appEntryLaterStart(const QStringList& arguments) {
  platform::consolePrint(u'[' + platform::SingleInstance::printable(arguments) + u']');
  platform::bringWindowToFront(platform::hostWindow());
}

QCoro::Task<bool> appEntrySingleInstance() {
  const QString id = kIsVellumo ? QStringLiteral("vellumoOneEXE") : QStringLiteral("zantroOneEXE");
  // Held by a unique_ptr so that a failed claim or a hand-over destroys the guard on the way out;
  // only the primary instance releases it.
  auto guard = std::make_unique<platform::SingleInstance>(id, QString());
  const platform::SingleInstance::ClaimResult claimed = guard->claim(appEntryRun().arguments);
  if (!claimed) throw StartupError(failureText(claimed.failure()));
  switch (*claimed) {
    case platform::SingleInstance::Claim::primary: {
      // The application object keeps it, listening for the whole run.
      platform::SingleInstance* kept = guard.release();
      kept->setParent(QCoreApplication::instance());
      QObject::connect(kept, &platform::SingleInstance::argumentsReceived, kept, &appEntryLaterStart);
      co_return true;
    }
    case platform::SingleInstance::Claim::handedOver: break;
  }
  // The running instance has taken the arguments, so ending here is a success: exit code 0 and no
  // view.
  appEntryRun().exitCodeWithoutView = 0;
  co_return false;
}

// Has to come before the cloud client step, which passes this version to startNetService.
QCoro::Task<bool> appEntryPackageVersion() {
  appEntryRun().packageVersion = PackageInfo::current().version;
  co_return true;
}

QCoro::Task<bool> appEntryCursors() {
  if (const auto made = intCustomMouse(); !made) throw StartupError(failureText(made.failure()));
  co_return true;
}

QCoro::Task<bool> appEntrySystemLocale() {
  // An empty name (the platform cannot tell) keeps the previous value.
  GlobalMessages::instance().setSystemLocale(QLocale::system().name());
  co_return true;
}

QCoro::Task<bool> appEntryFolders() {
  const FolderResult made = fileTool().configDirectory();
  if (made) co_return true;
  // Without a folder name there is no path or system error to report, so this case gets its own
  // advice; the other failures carry both.
  if (made.kind() == FolderFailure::noneNamed)
    throw StartupError(QStringLiteral("The system names no folder for the program's data or cache."), {}, {},
                       QStringLiteral("Check that the HOME variable names your home folder, then start the "
                                      "program again."));
  throw StartupError::forPath(QStringLiteral("The program cannot create its folder for your labels and settings."),
                              made.failure().arg(0), folderErrno(made.failure()));
}

QCoro::Task<bool> appEntryWindow() {
  if (const auto sized = windowSizeConfig(); !sized) throw StartupError(failureText(sized.failure()));
  co_return true;
}

// Awaits the opening of the store and turns each kind of failure into a message the user can act
// on. Locked and damaged stores throw inside the switch; file system errors leave it and share the
// throw at the end.
QCoro::Task<bool> appEntryBoxStore() {
  const std::optional<KestoStartError> error = co_await kestoDB().initDB();
  if (!error) co_return true;
  switch (error->kind) {
    case KestoStartError::Kind::locked:
      throw StartupError(QStringLiteral("The program's stored data is open in another process (another start of "
                                        "the program, perhaps in another session of your user): %1")
                             .arg(error->toString()),
                         error->path, {},
                         QStringLiteral("Close the program where it runs already, then start it again."));
    case KestoStartError::Kind::damaged:
      throw StartupError(QStringLiteral("A stored record cannot be read: %1").arg(error->toString()), error->path, {},
                         QStringLiteral("The file was left as it is. Restore your data from a backup, or move the "
                                        "file out of the folder to start with it empty."));
    case KestoStartError::Kind::fileSystem: break;
  }
  // The store's own text (box, file, errno) is left out: the folder and the
  // system's answer below say the same in plain words.
  throw StartupError::forPath(QStringLiteral("The program cannot create or open the folder of its stored data."),
                              error->osPath.isEmpty() ? error->path : error->osPath, error->osError);
}

// Checks the configured address and only then starts the client, so a refused address ends the
// start before the client exists.
QCoro::Task<bool> appEntryNetService() {
  // Refused before any request: the access token would go to that address.
  const QString refusal = netBaseUrlRefusal(AppSettings::instance().baseUrl());
  if (!refusal.isEmpty())
    throw StartupError(refusal, {}, {},
                       QStringLiteral("Set \"%1\" in the settings file (%2) or the variable %3 to an https "
                                      "address, or leave it empty to work without the cloud; then start the program "
                                      "again.")
                           .arg(AppSettings::jsonKey(AppSettings::Key::baseUrl), AppSettings::defaultConfigFile(),
                                AppSettings::envName(AppSettings::Key::baseUrl)));
  startNetService(appEntryRun().packageVersion);
  co_return true;
}

// The order matters. The instance check comes first, so a later start hands over its arguments
// before it touches folders or the store. The folders come before the store, and the package
// version before the cloud client that needs it.
std::vector<StartupStep> appEntrySteps() {
  return {
      {QStringLiteral("single instance"), &appEntrySingleInstance},
      {QStringLiteral("package version"), &appEntryPackageVersion},
      {QStringLiteral("mouse cursors"), &appEntryCursors},
      {QStringLiteral("system locale"), &appEntrySystemLocale},
      {QStringLiteral("application folders"), &appEntryFolders},
      {QStringLiteral("window size"), &appEntryWindow},
      {QStringLiteral("box store"), &appEntryBoxStore},
      {QStringLiteral("cloud client"), &appEntryNetService},
  };
}

// Awaits the steps; a nested loop runs only while a step is suspended.
StartupOutcome appEntryRunSteps() {
  QEventLoop loop;
  std::optional<StartupOutcome> outcome;
  // The coroutine reaches loop and outcome through the lambda's captures, so the lambda has to
  // stay alive until it finishes; a temporary called in place would leave them dangling.
  auto driver = [&]() -> QCoro::Task<void> {
    outcome = co_await runStartupSteps(appEntrySteps());
    loop.quit();
  };
  // QCoro tasks start at once, so if no step suspends, the whole sequence is over when this line
  // returns.
  auto running = driver();
  // The check is needed because a quit() made before exec() has no effect: entering the loop with
  // the outcome already set would wait forever.
  if (!outcome) loop.exec();
  return *outcome;
}

// Builds the run's objects in order of dependence: scope, user, printing, library, then the view
// that uses them all. Meant to be called once per run, after the steps have completed: the
// function-local statics bind to the objects of the first call and live until the process ends.
QWidget* appEntryShowView() {
  // The scope of the run: its view models live as long as the view.
  static KestoKeyValueStore keyValues(kestoDB());
  auto* scope = new AppScope(&keyValues);
  // The scope is the connection's context object, so the connection ends when the scope is
  // destroyed.
  QObject::connect(&scope->appLang(), &AppLang::languageHeader, scope,
                   [](const QString& language) { netService().updateHeaders({}, language); });
  static KestoUserModelBox userBox(kestoDB());
  scope->setUserInfo(new UserInfoViewModel(netService(), userBox, scope));
  // The printer models live with the scope, so the home page's first
  // build can ask for the first-start picker.
  PrintServices* printing =
      installPrintServices(kestoDB(), scope,
                           {.devices = [] { return NetServiceTemplate::getDeviceList(netService()); },
                            .setModelHeader = [](const QString& model) { netService().updateHeaders({}, {}, model); }});
  // The template library's lists and filter for the run, over the user, the
  // chosen printer model and the cloud client.
  auto* library = new TemplateLibraryScope({.user = scope->userInfo(),
                                            .printer = &printing->selectPrinter(),
                                            .net = &netService(),
                                            .fonts = &FontDownViewModel::instance(),
                                            .printerModels = &printing->printerInfo(),
                                            .lang = &scope->appLang(),
                                            .printPanel = [printing] { return printing->panelServices(); }},
                                           scope);
  TemplateLibraryScope::install(library);
  printing->setLibrary(library);
  // The editor's new-label, save-as and template-settings dialogs.
  static LibraryEditorDialogs libraryDialogs(*library);
  editorServices().setLibrary(&libraryDialogs);
  auto* view = new MyApp(scope, makeHomeServices({.printing = printing,
                                                  .library = library,
                                                  .appLang = &scope->appLang(),
                                                  .package = &scope->packageData(),
                                                  .net = &netService(),
                                                  .user = scope->userInfo(),
                                                  .keyValues = &keyValues}));
  // Until here the scope has no parent, because the view needs it in its constructor. From now on
  // deleting the view deletes the scope too.
  scope->setParent(view);
  installExcelEditor();
  static NetExcelCloud excelNet(netService(), fileTool());
  setExcelCloud(&excelNet);
  // A guarded pointer, because the callbacks stored below are global and can be called after the
  // view has taken the view models with it.
  QPointer<UserInfoViewModel> user(scope->userInfo());
  excelPickerForUser(*scope->userInfo());
  // The picture catalogs ask for the selected printer model's pictures.
  QPointer<print::SelectPrinterViewModel> select(&printing->selectPrinter());
  // Once the view models are gone, the callbacks answer with an empty device name, no designer and
  // no login instead of reaching a dead object.
  pictureCatalogAccess() = {.deviceName = [select] { return select ? select->getState().deviceName : QString(); },
                            .isDesigner = [user] { return user && user->isDesigner(); },
                            .hasLogin = [user] { return user && user->hasLogin(); }};
  // Comes last because the notice needs the finished view; the repairs themselves were recorded by
  // the store.
  showStoreRepairNotice(view, kestoDB().boxRepairs());
  return view;
}
}  // namespace

// Needs an existing application object, since fonts are set on it and the instance guard becomes
// its child. Returns null when there is nothing to show; the caller then takes the exit code from
// appExitCodeWithoutView.
QWidget* appMain(const QStringList& arguments) {
  // Every element kind, before anything reads a template.
  ::registerProgramKinds();
  // Before the first widget: what uses the toolkit's default font then
  // shares the pages' family and its font engines.
  QGuiApplication::setFont(appDefaultFont());
  installToolkitButtonStyle();
  // Stored before the steps run, because the first one passes them to an instance that is already
  // running.
  appEntryRun().arguments = arguments;
  const StartupOutcome outcome = appEntryRunSteps();
  switch (outcome.kind) {
    case StartupOutcome::Kind::completed: return appEntryShowView();
    // The only step that returns false is the instance check, which has already set the exit code
    // to 0.
    case StartupOutcome::Kind::ended: return nullptr;
    case StartupOutcome::Kind::failed:
      appEntryRun().exitCodeWithoutView = 1;
      reportStartupFailure(outcome);
      return nullptr;
  }
  return nullptr;
}

// Meaningful only after appMain has returned null: 0 when another instance took over, 1 when
// startup failed.
int appExitCodeWithoutView() { return appEntryRun().exitCodeWithoutView; }

}  // namespace zantro
