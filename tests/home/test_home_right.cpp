#include "app/controls/circular_image_widget.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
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
  QString device = QStringLiteral("ZL-200");
  QStringList opened;
  QList<QStringList> helpAsks;
  QString helpAddress;
  int logins = 0;
  int accountSettings = 0;
  int settings = 0;
  HomeServices services;
  // What the printer models tell the column: a model or the list changed.
  std::function<void()> modelsChanged;
  // After what the callers of its requests use: a request still on its way
  // at the end is cancelled when the client goes, while those still live.
  NetService net{cloud.baseUrl(), {}};
  UserInfoViewModel user{net, userBox};
  std::unique_ptr<HomeRightColumn> column;

  RightWindow() {
    services.loginDialog = [this] { ++logins; };
    services.accountSettingsDialog = [this] { ++accountSettings; };
    services.settingsDialog = [this] { ++settings; };
    services.chosenDevice = [this] { return device; };
    services.langCode = [] { return QStringLiteral("en"); };
    // The service's reply as the cloud client gives it: the envelope's
    // data text.
    services.helpLink = [this](QString dev, QString lang, qint64 type) -> QCoro::Task<CloudOutcome<QString>> {
      helpAsks << QStringList{dev, lang, QString::number(type)};
      QString address = helpAddress;
      co_return address;
    };
    services.openUrl = [this](const QString& address) { opened << address; };
    services.banners = [this](QString dev, qint64 position) -> QCoro::Task<CloudOutcome<QList<Banner>>> {
      auto asking = NetServiceTemplate::getBanner(net, dev, position);
      CloudOutcome<QList<Banner>> list = co_await asking;
      co_return list;
    };
    services.watchBannerSources = [this](QObject*, std::function<void()> changed) {
      modelsChanged = std::move(changed);
    };
    banners(Json::array());
  }
  RightWindow(const RightWindow&) = delete;
  RightWindow& operator=(const RightWindow&) = delete;
  void banners(const Json& list) {
    cloud.on("POST", QStringLiteral("/api/banner/list"), CloudReply::envelope(200, {}, list));
  }
  qsizetype bannerRequests() const { return cloud.requestsTo("POST", QStringLiteral("/api/banner/list")).size(); }
  HomeBannerCarousel* carousel() const { return column->carousel(); }
  qint64 shownId() const { return carousel()->banners()[carousel()->currentIndex()].id; }
  void start() {
    column = std::make_unique<HomeRightColumn>(&user, services);
    column->resize(qRound(uiRatio(300)), 900);
    column->show();
    (void)QTest::qWaitForWindowExposed(column.get(), ::ztest::kWaitMs);
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
  }
};

Json banner(int id, const char* link) {
  Json b{{"id", id}, {"image", "http://127.0.0.1:1/b" + std::to_string(id) + ".png"}};
  if (link) b["link"] = link;
  return b;
}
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
    w.cloud.on("GET", QStringLiteral("/api/user/getUserInfo"),
               CloudReply::envelope(200, {}, Json::object({{"id", 42}})));
    UserModel u;
    u.id = 42;
    u.accessToken = QStringLiteral("token");
    u.email = QStringLiteral("ann@example.com");
    u.nickname = nickname;
    u.isDesigner = designer;
    w.user.updateModel(u);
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
    QSignalSpy reloaded(&w.user, &UserInfoViewModel::changed);
    RightWindow::click(panel->avatar());
    QCOMPARE(w.accountSettings, 2);
    QCOMPARE(w.logins, 0);
    // Only the avatar asks for the user again.
    QTRY_COMPARE(w.cloud.requestsTo("GET", QStringLiteral("/api/user/getUserInfo")).size(), before + 1);
    // The reloaded record (no nickname on the service) reaches the panel.
    QTRY_COMPARE(reloaded.count(), 1);
    QCOMPARE(w.column->userPanel()->nameButton()->titleView()->shownText(), QStringLiteral("ann@example.com"));
    // A sign-out rebuilds the panel.
    w.user.cleanUser();
    QTRY_COMPARE(w.column->userPanel()->nameButton()->titleView()->shownText(), QStringLiteral("Click to Log In"));
  }

  // Three banners show 1, 2, 3, 1 at 4 s steps; a click hands only a web
  // link to the handler; one banner stays; no model, no request.
  void carousel() {
    RightWindow w;
    w.banners(Json::array({homeright::banner(1, "https://a.example/1"), homeright::banner(2, nullptr),
                           homeright::banner(3, "file:///etc/passwd")}));
    w.start();
    QTRY_COMPARE(w.carousel()->banners().size(), qsizetype(3));
    const Json body = w.cloud.requestsTo("POST", QStringLiteral("/api/banner/list")).last().jsonBody();
    QCOMPARE(QString::fromStdString(body.dump()), QStringLiteral(R"({"dev":"ZL-200","position":1})"));
    HomeBannerCarousel* c = w.carousel();
    QVERIFY(c->isVisible());
    QCOMPARE(c->width(), qRound(uiRatio(270)));
    QCOMPARE(c->height(), qRound(c->width() / 3.8));
    QCOMPARE(c->pageSize().width(), 1.1 * c->width());
    QList<qint64> shown{w.shownId()};
    QStringList opened;
    for (int i = 0; i < 3; ++i) {
      RightWindow::click(c);
      opened << w.opened.join(QLatin1Char(','));
      clock_->advance(3999);
      QCOMPARE(w.shownId(), shown.last());
      clock_->advance(1);
      shown << w.shownId();
    }
    QCOMPARE(shown, (QList<qint64>{1, 2, 3, 1}));
    // Banner 1's web link; banner 2 has none; banner 3's file address is
    // refused.
    const QString one = QStringLiteral("https://a.example/1");
    QCOMPARE(opened, (QStringList{one, one, one}));

    // A model (or model list) change fetches again: one banner stands still.
    w.banners(Json::array({homeright::banner(7, "https://a.example/7")}));
    const qsizetype requests = w.bannerRequests();
    w.modelsChanged();
    QTRY_COMPARE(w.carousel()->banners().size(), qsizetype(1));
    QCOMPARE(w.bannerRequests(), requests + 1);
    QVERIFY(!w.carousel()->isCycling());
    clock_->advance(12000);
    QCOMPARE(w.shownId(), qint64(7));

    // The language refetches too.
    relocalizeViews();
    QTRY_COMPARE(w.bannerRequests(), requests + 2);

    // No model chosen: no request, and the area takes no room.
    w.device.clear();
    w.modelsChanged();
    QTRY_VERIFY(!w.carousel()->isVisible());
    QCOMPARE(w.carousel()->banners().size(), qsizetype(0));
    QTest::qWait(50);
    QCOMPARE(w.bannerRequests(), requests + 2);
  }

  // A reply that does not decode (a banner without its picture) leaves the
  // area empty.
  void brokenBannerReply() {
    RightWindow w;
    w.banners(Json::array({Json{{"id", 1}}}));
    w.start();
    QTRY_COMPARE(w.bannerRequests(), qsizetype(1));
    QTest::qWait(50);
    QVERIFY(!w.carousel()->isVisible());
    QVERIFY(w.carousel()->banners().isEmpty());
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
