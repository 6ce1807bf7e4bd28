#pragma once
// The home page's services from the other pages: what start-up hands to
// the application view. A part left out leaves the page's stand-in.
#include "app/pages/home/home_services.h"

class AppLang;
class KeyValueStore;
class NetService;
class PackageDataViewModel;
class PrintServices;
class TemplateLibraryScope;
class UserInfoViewModel;

struct HomeInstallParts {
  PrintServices* printing = nullptr;
  // The my-templates entry shows the template library panel.
  TemplateLibraryScope* library = nullptr;
  AppLang* appLang = nullptr;
  PackageDataViewModel* package = nullptr;
  // The cloud client: banners and the help centre's address.
  NetService* net = nullptr;
  // The signed-in user's dialogs and the e-mail reminder, which keeps its
  // answer per user in the key-value box.
  UserInfoViewModel* user = nullptr;
  KeyValueStore* keyValues = nullptr;
};

HomeServices makeHomeServices(HomeInstallParts parts);
