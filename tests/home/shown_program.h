#pragma once
// The program's window as the shell builds it (home services over the given
// print services and a library of its own), shown at a desktop size: for
// tests that walk from the home page into what opens from it.
#include "app/pages/library/library_scope.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "support/test_waits.h"

#include <QLocale>
#include <QTest>

#include <memory>

namespace hometest {

struct ShownProgram {
  TemplateLibraryScope library{{}};
  AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
  std::unique_ptr<MyApp> view;  // last: it goes before what it uses

  explicit ShownProgram(PrintServices* printing) {
    printing->setLibrary(&library);
    view = std::make_unique<MyApp>(&scope, makeHomeServices({.printing = printing, .library = &library}));
    view->resize(1530, 920);
    view->show();
  }
  [[nodiscard]] bool exposed() const { return QTest::qWaitForWindowExposed(view.get(), ::ztest::kWaitMs); }
};

}  // namespace hometest
