#include "app/controls/dialog_layer.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/home/home.h"
#include "app/pages/print/first_select_printer.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "edit_state/edit_state_fixture.h"
#include "home/home_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QTest>

using hometest::HomeRecorder;

// The start-up checks as start-up installs them: the printer models of a
// real box store, the application view, the virtual clock.
class HomeStartupTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomeStartupTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  struct StartWindow {
    estest::TempBoxes boxes;
    QObject owner;
    PrintServices* printing = installPrintServices(boxes.kesto(), &owner, PrintServiceParts{});
    HomeRecorder rec;
    AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
    std::unique_ptr<MyApp> view;

    // The recorder's version check and reminder, the real printer check.
    HomeServices services() {
      HomeServices s = makeHomeServices({.printing = printing});
      HomeServices recorded = rec.services();
      s.versionCheck = recorded.versionCheck;
      s.emailReminder = recorded.emailReminder;
      return s;
    }
    void start() {
      view = std::make_unique<MyApp>(&scope, services());
      view->resize(1530, 920);
      view->show();
      (void)QTest::qWaitForWindowExposed(view.get());
    }
    bool pickerOpen() const {
      return view->dialogLayer()->isOpen(QString::fromLatin1(print::kFirstSelectPrinterTag));
    }
    void rebuild() {
      QEvent change(QEvent::LanguageChange);
      QCoreApplication::sendEvent(view->home(), &change);
    }
  };

 private slots:
  // Signed out, no model: the picker at 500 ms (not 499), one version
  // check at 1000 ms with the ignore list, the reminder asked once; later
  // builds repeat nothing.
  void firstStart() {
    StartWindow w;
    const qint64 t0 = AppTimer::instance().virtualNow();
    w.start();
    QCOMPARE(w.rec.reminders.size(), 1);
    clock_->advance(499);
    QVERIFY(!w.pickerOpen());
    clock_->advance(1);
    QVERIFY(w.pickerOpen());
    clock_->advance(499);
    QVERIFY(w.rec.versionChecks.isEmpty());
    clock_->advance(1);
    QCOMPARE(w.rec.versionChecks, QList<qint64>{t0 + 1000});
    QCOMPARE(w.rec.versionIgnoreLists, QList<bool>{true});
    w.view->dialogLayer()->dismiss(QString::fromLatin1(print::kFirstSelectPrinterTag));
    clock_->advance(1000);
    QTRY_VERIFY(!w.pickerOpen());
    w.rebuild();
    QTRY_VERIFY(w.view->home()->buildCount() >= 3);  // start, package information, language
    clock_->advance(5000);
    QVERIFY(!w.pickerOpen());
    QCOMPARE(w.rec.versionChecks.size(), 1);
    QCOMPARE(w.rec.reminders.size(), 1);
  }

  // A model chosen at start, cleared later: the next build shows the picker
  // once.
  void modelClearedLater() {
    StartWindow w;
    PrinterInfoModel m;
    m.deviceName = QStringLiteral("ZL-200");
    w.printing->selectPrinter().update(m, false);
    w.start();
    clock_->advance(2000);
    QVERIFY(!w.pickerOpen());
    w.printing->selectPrinter().update(PrinterInfoModel{}, false);
    w.rebuild();
    clock_->advance(499);
    QVERIFY(!w.pickerOpen());
    clock_->advance(1);
    QVERIFY(w.pickerOpen());
    w.view->dialogLayer()->dismiss(QString::fromLatin1(print::kFirstSelectPrinterTag));
    clock_->advance(1000);
    QTRY_VERIFY(!w.pickerOpen());
    w.rebuild();
    clock_->advance(2000);
    QVERIFY(!w.pickerOpen());
  }
};

ZANTRO_TEST(HomeStartupTest)
#include "test_home_startup.moc"
