#include "app/controls/public_widget.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/net/net_service.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/home/home_right_column.h"
#include "app/store/kesto_shell_boxes.h"
#include "edit_state/edit_state_fixture.h"
#include "support/cloud_double.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QTest>

using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

namespace homeright {
// The column against the loopback double, with the stored user, a chosen
// model and a recording URL handler.
struct RightWindow {
  estest::TempBoxes boxes;
  KestoUserModelBox userBox{boxes.kesto()};
  CloudDouble cloud;
  NetService net{cloud.baseUrl(), {}};
  UserInfoViewModel user{net, userBox};
  QString device = QStringLiteral("ZL-200");
  QStringList opened;
  QList<QStringList> helpAsks;
  QString helpAddress;
  int logins = 0;
  int accountSettings = 0;
  int settings = 0;
  HomeServices services;
  std::unique_ptr<HomeRightColumn> column;

  RightWindow() {
    services.loginDialog = [this] { ++logins; };
    services.accountSettingsDialog = [this] { ++accountSettings; };
    services.settingsDialog = [this] { ++settings; };
    services.chosenDevice = [this] { return device; };
    services.langCode = [] { return QStringLiteral("en"); };
    // The service's reply as the cloud client gives it: the envelope's
    // data text.
    services.helpLink = [this](QString dev, QString lang, qint64 type) -> QCoro::Task<QString> {
      helpAsks << QStringList{dev, lang, QString::number(type)};
      co_return helpAddress;
    };
    services.openUrl = [this](const QString& address) { opened << address; };
  }
  void start() {
    column = std::make_unique<HomeRightColumn>(&user, services);
    column->resize(qRound(uiRatio(300)), 900);
    column->show();
    (void)QTest::qWaitForWindowExposed(column.get());
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
  }
};

}  // namespace homeright

using homeright::RightWindow;

class HomeRightColumnTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomeRightColumnTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // Signed out: the default avatar, the sign-in text in the theme colour;
  // both open the sign-in dialog; no designer mark.
  void signedOut() {
    RightWindow w;
    w.start();
    HomeUserWidget* panel = w.column->userPanel();
    QCOMPARE(panel->height(), qRound(uiRatio(236)));
    QCOMPARE(panel->avatar()->source(), CircularImageWidget::Source::defaultPicture);
    QCOMPARE(panel->nameButton()->titleView()->shownText(), QStringLiteral("Click to Log In"));
    QCOMPARE(panel->nameButton()->args().titleColor, std::optional<QColor>(kThemeColor));
    QVERIFY(!panel->designerMark());
    RightWindow::click(panel->avatar());
    RightWindow::click(panel->nameButton());
    QCOMPARE(w.logins, 2);
    QCOMPARE(w.accountSettings, 0);
    RightWindow::click(panel->settingsButton());
    QCOMPARE(w.settings, 1);
  }

  // Signed in: the nickname, else the address; the mark for a designer;
  // the avatar opens the account settings and reloads the user.
  void signedIn_data() {
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<int>("designer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nickname, designer") << "Ann" << 1 << "Ann";
    QTest::newRow("no nickname") << "" << 0 << "ann@example.com";
  }
  void signedIn() {
    QFETCH(QString, nickname);
    QFETCH(int, designer);
    QFETCH(QString, shown);
    RightWindow w;
    w.cloud.on("GET", QStringLiteral("/api/user/getUserInfo"), CloudReply::envelope(200, {}, Json::object({{"id", 42}})));
    UserModel u;
    u.id = 42;
    u.accessToken = QStringLiteral("token");
    u.email = QStringLiteral("ann@example.com");
    u.nickname = nickname;
    u.isDesigner = designer;
    w.user.updataModel(u);
    w.start();
    HomeUserWidget* panel = w.column->userPanel();
    QCOMPARE(panel->nameButton()->titleView()->shownText(), shown);
    QCOMPARE(panel->nameButton()->args().titleColor, std::optional<QColor>(kBlackColor));
    QCOMPARE(bool(panel->designerMark()), designer == 1);
    if (designer == 1) {
      auto* mark = qobject_cast<TextLocalize*>(panel->designerMark());
      QCOMPARE(mark->shownText(), QString::fromUtf8("设计师"));
      QCOMPARE(mark->geometry(), QRect(panel->width() - 30 - 42, 0, 42, 16));
    }
    const qsizetype before = w.cloud.requestsTo("GET", QStringLiteral("/api/user/getUserInfo")).size();
    RightWindow::click(panel->nameButton());
    RightWindow::click(panel->avatar());
    QCOMPARE(w.accountSettings, 2);
    QCOMPARE(w.logins, 0);
    // Only the avatar asks for the user again.
    QTRY_COMPARE(w.cloud.requestsTo("GET", QStringLiteral("/api/user/getUserInfo")).size(), before + 1);
    // A sign-out rebuilds the panel.
    w.user.cleanUser();
    QTRY_COMPARE(w.column->userPanel()->nameButton()->titleView()->shownText(), QStringLiteral("Click to Log In"));
  }

  // The help button asks for the address with the model, the language and
  // type 0, and opens only a web address.
  void helpCentre_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://help.example/qa" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("http") << "http://help.example/qa" << true;
  }
  void helpCentre() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    RightWindow w;
    w.helpAddress = address;
    w.start();
    RightWindow::click(w.column->userPanel()->helpButton());
    QTRY_COMPARE(w.helpAsks.size(), qsizetype(1));
    QCOMPARE(w.helpAsks[0], (QStringList{QStringLiteral("ZL-200"), QStringLiteral("en"), QStringLiteral("0")}));
    if (opened) QTRY_COMPARE(w.opened, QStringList{address});
    QTest::qWait(50);
    QCOMPARE(w.opened.size(), opened ? 1 : 0);
  }
};

ZANTRO_TEST(HomeRightColumnTest)
#include "test_home_right.moc"
