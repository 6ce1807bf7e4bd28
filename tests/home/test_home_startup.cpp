#include "app/controls/dialog_layer.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/net/net_service.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_right_column.h"
#include "app/pages/home/home_top_label_list.h"
#include "app/pages/print/first_select_printer.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "app/store/kesto_shell_boxes.h"
#include "edit_state/edit_state_fixture.h"
#include "home/home_fixture.h"
#include "support/cloud_double.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QResizeEvent>
#include <QTest>

using hometest::HomeRecorder;
using Json = nlohmann::ordered_json;
using ztest::CloudReply;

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
    ztest::CloudDouble cloud;
    NetService net{cloud.baseUrl(), {}};
    KestoUserModelBox userBox{boxes.kesto()};
    UserInfoViewModel user{net, userBox};
    KestoKeyValueStore keyValues{boxes.kesto()};
    AppScope scope{&keyValues, [] { return QLocale(QStringLiteral("en_US")); }};
    QStringList opened;
    std::unique_ptr<MyApp> view;

    StartWindow() {
      scope.setUserInfo(&user);
      cloud.on("POST", QStringLiteral("/api/banner/list"), CloudReply::envelope(200, {}, Json::array()));
    }
    ~StartWindow() {
      // Replies still on their way finish before the client goes.
      view.reset();
      QTest::qWait(100);
    }
    StartWindow(const StartWindow&) = delete;
    StartWindow& operator=(const StartWindow&) = delete;

    // The recorder's version check; the reminder too unless `realReminder`;
    // the rest as start-up installs it.
    HomeServices services(bool realReminder) {
      HomeServices s = makeHomeServices(
          {.printing = printing, .appLang = &scope.appLang(), .net = &net, .user = &user, .keyValues = &keyValues});
      HomeServices recorded = rec.services();
      s.versionCheck = recorded.versionCheck;
      if (!realReminder) s.emailReminder = recorded.emailReminder;
      s.openUrl = [this](const QString& address) { opened << address; };
      return s;
    }
    void start(bool realReminder = false) {
      view = std::make_unique<MyApp>(&scope, services(realReminder));
      view->resize(1530, 920);
      view->show();
      (void)QTest::qWaitForWindowExposed(view.get(), ::ztest::kWaitMs);
    }
    bool pickerOpen() const { return view->dialogLayer()->isOpen(QString::fromLatin1(print::kFirstSelectPrinterTag)); }
    void signIn(const Json& record) {
      UserModel u = UserModel::fromJson(record);
      u.accessToken = QStringLiteral("token");
      user.updateModel(u);
    }
    void chooseModel() {
      PrinterInfoModel m;
      m.deviceName = QStringLiteral("ZL-200");
      printing->selectPrinter().update(m, false);
    }
    // The title of a dialog open in the layer, "" when none is open.
    QString dialogTitle(const QString& title) const {
      for (auto* text : view->findChildren<TextLocalize*>())
        if (text->text() == title && text->isVisible()) return text->shownText();
      return {};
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

  // Making the centre page can lay the window out again, which sends the
  // home page its pending resize once more (the start-up toast's grab did,
  // while the window was being shown): the page is made once and the home
  // page holds that one page, not a second one beside it.
  void centrePageMadeOnceWhenTheWindowIsLaidOutOnTheWay() {
    StartWindow w;
    HomeServices services = w.services(false);
    Home* home = nullptr;
    int made = 0;
    services.centrePage = [&, inner = services.centrePage](HomeMenuType type, QSizeF size, QWidget* parent) {
      if (home && ++made == 1) {
        QResizeEvent again(home->size(), home->size());
        QCoreApplication::sendEvent(home, &again);
      }
      return inner(type, size, parent);
    };
    w.view = std::make_unique<MyApp>(&w.scope, std::move(services));
    home = w.view->home();
    w.view->resize(1530, 920);
    w.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.view.get(), ::ztest::kWaitMs));
    QCoreApplication::processEvents();
    QCOMPARE(made, 1);
    const auto frames = home->findChildren<HomePublicCenterWidget*>();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first(), home->centreFrame());
    QCOMPARE(frames.first()->height(), home->height() - home->topLabelList()->height());
  }

  // The reminder as start-up installs it, for the users of a first build:
  // an unverified address is reminded 2 s later (not earlier) and its
  // answer stored for the user; nobody else is reminded or stored.
  void emailReminder_data() {
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<bool>("reminded");
    QTest::newRow("user 42 unverified") << QByteArray("{\"id\":42,\"email\":\"a@b.co\",\"emailVerification\":0}")
                                        << true;
    QTest::newRow("verified") << QByteArray("{\"id\":43,\"email\":\"a@b.co\",\"emailVerification\":1}") << false;
    QTest::newRow("no address") << QByteArray("{\"id\":44}") << false;
    QTest::newRow("signed out") << QByteArray("null") << false;
  }
  void emailReminder() {
    QFETCH(QByteArray, user);
    QFETCH(bool, reminded);
    const Json record = Json::parse(user.toStdString());
    StartWindow w;
    w.chooseModel();
    if (!record.is_null()) w.signIn(record);
    w.cloud.on("GET", QStringLiteral("/api/user/getUserInfo"), CloudReply::envelope(200, {}, record));
    w.start(true);
    const QString key =
        QStringLiteral("NeedBindEmail-") + QString::number(record.is_null() ? 0 : record.value("id", 0));
    QCOMPARE(w.keyValues.hasValue(key), reminded);
    if (reminded) QCOMPARE(w.keyValues.getFlag(key), std::optional<bool>(true));
    clock_->advance(1999);
    QCOMPARE(w.dialogTitle(QStringLiteral("verifyEmail")), QString());
    clock_->advance(1);
    QTRY_COMPARE(w.dialogTitle(QStringLiteral("verifyEmail")), reminded ? QStringLiteral("Verify email") : QString());
    // Later builds do not remind again.
    w.view->dialogLayer()->dismiss();
    w.rebuild();
    clock_->advance(3000);
    QTRY_COMPARE(w.dialogTitle(QStringLiteral("verifyEmail")), QString());
  }

  // Signed out, the name button opens the sign-in dialog; help opens the
  // address the service gives for the chosen model.
  void userPanelDialogs() {
    StartWindow w;
    w.chooseModel();
    w.cloud.on("POST", QStringLiteral("/api/templateVip/getQALink"),
               CloudReply::envelope(200, {}, Json("https://help.example/qa")));
    w.start();
    HomeUserWidget* panel = w.view->home()->rightColumn()->userPanel();
    QTest::mouseClick(panel->nameButton(), Qt::LeftButton, {}, panel->nameButton()->rect().center());
    QTRY_VERIFY(w.view->dialogLayer()->isOpen(QString::fromLatin1(kLoginDialogTag)));
    w.view->dialogLayer()->dismiss(QString::fromLatin1(kLoginDialogTag));
    QTRY_VERIFY(!w.view->dialogLayer()->isOpen(QString::fromLatin1(kLoginDialogTag)));
    QTest::mouseClick(panel->helpButton(), Qt::LeftButton, {}, panel->helpButton()->rect().center());
    QTRY_COMPARE(w.opened, QStringList{QStringLiteral("https://help.example/qa")});
    const auto asked = w.cloud.requestsTo("POST", QStringLiteral("/api/templateVip/getQALink"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(QString::fromStdString(asked[0].jsonBody().dump()),
             QStringLiteral("{\"device\":\"ZL-200\",\"lang\":\"en\",\"type\":0}"));
  }

  // A model chosen at start, cleared later: the next build shows the picker
  // once.
  // A start with a model chosen: the home page's banner area watches the
  // printer-model list, so the list loads with the page, and the home's
  // model picker shows the models instead of its loading box.
  void modelListLoadsWithAChosenModel() {
    StartWindow w;
    w.chooseModel();
    w.start();
    QTRY_COMPARE(w.printing->printerInfo().status(), print::LoadStatus::data);
    QVERIFY(!w.printing->printerInfo().published().isEmpty());
    QVERIFY(w.printing->printerInfo().getPrinterInfoModel(QStringLiteral("ZL-200")));
  }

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
