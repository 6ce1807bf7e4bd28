#include "app/shell/home_install.h"

#include "app/shell/print_services.h"

#include <QPointer>

HomeServices makeHomeServices(HomeInstallParts parts) {
  HomeServices services;
  QPointer<PrintServices> print(parts.printing);
  services.firstPrinterCheck = [print] { return print && print->homeFirstBuilt(); };
  return services;
}
