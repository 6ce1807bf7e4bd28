#pragma once
// The home page's services from the other pages: what start-up hands to
// the application view. A part left out leaves the page's stand-in.
#include "app/pages/home/home_services.h"

class AppLang;
class NetService;
class PackageDataViewModel;
class PrintServices;
class TemplateLibraryScope;

struct HomeInstallParts {
  PrintServices* printing = nullptr;
  // The my-templates entry shows the template library panel.
  TemplateLibraryScope* library = nullptr;
  AppLang* appLang = nullptr;
  PackageDataViewModel* package = nullptr;
  // The cloud client: banners and the help centre's address.
  NetService* net = nullptr;
};

HomeServices makeHomeServices(HomeInstallParts parts);
