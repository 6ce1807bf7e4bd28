#include "app/shell/home_install.h"

#include "app/pages/library/home_template_widget.h"
#include "app/pages/library/library_scope.h"
#include "app/shell/print_services.h"

#include <QPointer>

HomeServices makeHomeServices(HomeInstallParts parts) {
  HomeServices services;
  QPointer<PrintServices> print(parts.printing);
  services.firstPrinterCheck = [print] { return print && print->homeFirstBuilt(); };
  QPointer<TemplateLibraryScope> library(parts.library);
  services.centrePage = [library](HomeMenuType type, QSizeF size, QWidget* parent) -> QWidget* {
    if (!library || type != HomeMenuType::myTemplate) return nullptr;
    return makeHomeTemplatePanel(*library, size.toSize(), parent);
  };
  return services;
}
