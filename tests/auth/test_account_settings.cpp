/*
 * Opens the account dialogs in a test window, clicks and types into them, and checks both the
 * widgets shown and the requests that reach a local cloud double. A typical dialog test builds a
 * SettingsBench from a user written as JSON, registers the replies, opens a dialog, acts on
 * widgets found by object name and then reads the recorded requests and the view model. Replies
 * have to be registered before the step that asks for them. The timer clock, the file chooser, the
 * settings instance and the link launcher are shared by the whole process, so a change to one of
 * them reaches later tests unless it is put back.
 */
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/app_settings.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool.h"
#include "app/model/user_model_box.h"
#include "app/net/net_service.h"
#include "app/pages/auth/account_settings.h"
#include "app/pages/auth/account_widgets.h"
#include "app/pages/auth/avatar_dialog.h"
#include "app/pages/auth/country_list.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/auth/third_party_login.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/render/image_overlay_tool.h"
#include "net/net_test_kit.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/dialog_shot.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

namespace {
// Holds the user in memory, so a test can choose the starting user and nothing is stored between
// tests. An empty optional means that no user is stored; reading then gives UserModel::empty()
// instead of failing.
class SettingsMemoryBox : public UserModelBox {
 public:
  std::optional<UserModel> stored;
  UserModel getUserModel() const override { return stored.value_or(UserModel::empty()); }
  void updateUserModel(const UserModel& user) override { stored = user; }
  void deleteUserModel() override { stored.reset(); }
};

// The order of the members matters, because they are destroyed in reverse: the view model goes
// before the client and the box it was given, and the client goes before the cloud double and the
// window. The client and the view model are pointers because they are built in the constructor
// body, after the box has its user.
struct SettingsBench {
  ztest::LayerWindow window{QSize(1400, 900)};
  CloudDouble cloud;
  SettingsMemoryBox box;
  std::unique_ptr<NetService> net;
  std::unique_ptr<UserInfoViewModel> vm;
  // The box is filled before the view model is built on it, so the view model finds the user
  // however early it reads the box.
  explicit SettingsBench(const Json& user) {
    box.stored = UserModel::fromJson(user);
    net = std::make_unique<NetService>(cloud.baseUrl(), NetHeaders{{"accessToken", ""}});
    vm = std::make_unique<UserInfoViewModel>(*net, box);
  }
  // Whatever the screens asked for has been answered before the client goes.
  ~SettingsBench() {
    (void)QTest::qWaitFor([this] { return noRequestInFlight(*net); }, 5000);
  }
  // Searches below each open dialog and returns the first match, so a name used in two open
  // dialogs gives the one listed first; tests that need a certain button start from its dialog's
  // body instead. Null means that no open dialog holds the name, which the tests also use to check
  // that a widget is gone. The search runs afresh on each call, so it sees rows that were added or
  // removed since.
  template <class W = QWidget>
  W* find(const QString& name) const {
    for (QWidget* w : window.layer->openContents(LayerEntryKind::dialog))
      if (auto* found = w->findChild<W*>(name)) return found;
    return nullptr;
  }
  // Opens the settings dialog and, by a click on the avatar, its avatar
  // dialog; false when either does not come up.
  bool openAvatarDialog() {
    // The first dialog must have settled before the click, as the avatar row has to be in place to
    // be found and hit. The second dialog may come up some time after the click, so its body is
    // awaited first and the window is settled again after that.
    userSettingDialog(*vm);
    if (!window.waitSettled()) return false;
    QTest::mouseClick(find<QPushButton>("user_userImage"), Qt::LeftButton);
    return QTest::qWaitFor([this] { return find<QWidget>("avatarDialogBody") != nullptr; }) && window.waitSettled();
  }
};

// Gives one prepared path per pick.
class SettingsChooser final : public ImageFileChooser {
 public:
  explicit SettingsChooser(QString path) : path_(std::move(path)) {}
  QCoro::Task<std::optional<QString>> chooseFile(QStringList) override {
    // The path is copied, not moved out of the member, so the same chooser can answer a second
    // pick. The list it is handed is ignored.
    std::optional<QString> answer = path_;
    co_return answer;
  }

 private:
  QString path_;
};

// Writes a picture of one flat colour and returns its path, or an empty string when it could not
// be saved, which callers check before going on. The format is passed explicitly, so the encoding
// does not depend on the ending of the name.
QString settingsPicture(const QTemporaryDir& dir, const QString& name, QSize size, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  const QString path = dir.filePath(name);
  return image.save(path, format) ? path : QString();
}

// The message keys of the toasts the layer shows.
QStringList toastKeys(DialogLayer* layer) {
  QStringList keys;
  // For a TextLocalize, text() is the message key and shownText() the words on screen; comparing
  // keys keeps the check independent of the language.
  for (QWidget* w : layer->openContents(LayerEntryKind::toast))
    for (auto* t : w->findChildren<TextLocalize*>()) keys << t->text();
  return keys;
}

// The id 3.0 is written as a floating point number on purpose of the check in filterAndSelection,
// which expects it to be read as the integer 3. Two of the names contain "ch" when case is ignored
// and "United States" does not, so that filter leaves two rows of three.
Json countries() {
  return Json::array({{{"countryName", "China"}, {"id", 3.0}},
                      {{"countryName", "United States"}, {"id", 7}},
                      {{"countryName", "Chile"}, {"id", 9}}});
}
}  // namespace

// Covers the country list at three levels: the list's view model alone, the coloured name markup,
// and the dialog with its requests.
class CountryListTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(useEnglishMessages()); }
  // With the virtual clock the delayed preselection runs when a test advances the time, not at
  // some moment during the checks. QtTest calls cleanup() after a failed test too, so the clock
  // does not stay virtual for the next one.
  void init() { AppTimer::instance().setVirtualClock(true); }
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  void filterAndSelection() {
    CloudDouble cloud;
    cloud.on("GET", "/api/user/getCountryList", CloudReply::envelope(200, "", countries()));
    NetService net(cloud.baseUrl(), {});
    // 42 is the id to preselect; the list holds 3, 7 and 9, so it matches nothing.
    CountryListVM vm(net, 42);
    // The list comes over HTTP, so the phase is polled until the reply has been read; the checks
    // below need the filled list.
    QTRY_COMPARE(vm.phase(), CountryListVM::Phase::ready);
    QCOMPARE(vm.shown().size(), 3);
    QCOMPARE(vm.all()[0].id, qint64(3));
    // The delayed selection of an id no country has selects none.
    AppTimer::instance().advance(200);
    QVERIFY(!vm.getSelectModel());
    // Filtering ignores case, so "CH" finds China and Chile, and it keeps the order in which the
    // server sent them.
    vm.filterName("CH");
    QStringList names;
    for (const auto& c : vm.shown()) names << c.countryName;
    QCOMPARE(names, QStringList({"China", "Chile"}));
    // Both ways: a longer filter that holds the name finds it too.
    vm.filterName("united states of america");
    QCOMPARE(vm.shown().size(), 1);
    vm.filterName("ch");
    // Selecting an id must not touch the filter: the two rows found by "ch" stay shown and the
    // filter text stays as typed.
    vm.selectId(9);
    QCOMPARE(vm.shown().size(), 2);
    QCOMPARE(vm.filter(), QStringLiteral("ch"));
    QCOMPARE(vm.getSelectModel()->id, qint64(9));
    vm.filterName("united");
    QCOMPARE(vm.getSelectModel()->id, qint64(9));  // hidden, still chosen
    vm.filterName("");
    QCOMPARE(vm.shown().size(), 3);
    // Without a filter the server's order is back, so index 2 is Chile with id 9. Its mark has
    // survived being filtered out and shown again.
    QVERIFY(vm.shown()[2].select);
  }

  // Unlike the filter, the colouring respects case and goes letter by letter. For "ch" the capital
  // C of China stays black while the h takes the theme colour; for "C" it is the other way round.
  void highlightIsCaseSensitive() {
    const QString theme = kThemeColor.name();
    const QString html = countryNameHtml("China", "ch");
    QVERIFY(html.startsWith("<span style='color:#000000'>C</span><span style='color:" + theme + "'>h</span>"));
    QVERIFY(countryNameHtml("China", "C").startsWith("<span style='color:" + theme + "'>C</span>"));
    QVERIFY(countryNameHtml("China", "C").contains("<span style='color:#000000'>h</span>"));
  }

  void dialogShowsTheFilteredListAndSaves() {
    SettingsBench b(Json{{"id", 5}, {"email", "a@b.co"}, {"accessToken", "T"}});
    b.cloud.on("GET", "/api/user/getCountryList", CloudReply::envelope(200, "", countries()));
    b.cloud.on("POST", "/api/user/setCountryId", CloudReply::envelope(200));
    // Country 0 stands for no choice yet, which is why OK has to start disabled.
    showCountryDialog(*b.vm, 0);
    // The search field may not exist yet when this is first tried, so its presence is tested
    // before its visibility to avoid using a null pointer.
    QTRY_VERIFY(b.find<QLineEdit>("countrySearch") && b.find<QLineEdit>("countrySearch")->isVisible());
    // Lets the delayed preselection happen before the state of OK is read, so it cannot interfere
    // with the click made later.
    AppTimer::instance().advance(200);
    auto* ok = b.find<QPushButton>("button_ok");
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(b.find<QLineEdit>("countrySearch"), "ch");
    // The row of the United States disappearing shows that the filter has taken effect. The row to
    // click is looked up after that and after the window has settled.
    QTRY_VERIFY(!b.find<QPushButton>("country_7"));
    QVERIFY(b.window.waitSettled());
    QTest::mouseClick(b.find<QPushButton>("country_3"), Qt::LeftButton);
    QTRY_VERIFY(b.find<QLabel>("countryCheck"));
    QVERIFY(b.find<QPushButton>("button_ok")->isEnabled());
    ztest::topDialogShot(b.window, "country_dialog_filtered");
    QTest::mouseClick(b.find<QPushButton>("button_ok"), Qt::LeftButton);
    // The first request fetched the list, so the saved choice is the second one, at index 1.
    QVERIFY(b.cloud.waitForRequests(2));
    QCOMPARE(b.cloud.requests()[1].body, QByteArray(R"({"countryId":3})"));
    // The request is recorded before its reply has been handled, so the view model is polled
    // rather than compared at once.
    QTRY_COMPARE(b.vm->model().setCountryId, qint64(3));
    QTRY_VERIFY(!b.window.layer->isOpen(kCountryDialogTag));
  }

  // A click where a user clicks, found the way pointer input finds its
  // widget (the row's name label lies over most of the row): the row gets
  // the check, OK turns on and sends that country's id; filtered or not.
  void clickOnARowChoosesIt_data() {
    // Each id has to survive its filter for the row to be there: 7 is the United States and is
    // used without a filter, while 9 and 3 are Chile and China, which "ch" keeps.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("where");  // "name": on the name's text; "middle": the row's centre
    QTest::newRow("name, no filter") << QString() << qint64(7) << "name";
    QTest::newRow("middle, no filter") << QString() << qint64(9) << "middle";
    QTest::newRow("name, filtered") << QStringLiteral("ch") << qint64(9) << "name";
    QTest::newRow("middle, filtered") << QStringLiteral("ch") << qint64(3) << "middle";
  }
  void clickOnARowChoosesIt() {
    QFETCH(QString, filter);
    QFETCH(qint64, id);
    QFETCH(QString, where);
    SettingsBench b(Json{{"id", 5}, {"email", "a@b.co"}, {"accessToken", "T"}, {"setCountryId", 0}});
    b.cloud.on("GET", "/api/user/getCountryList", CloudReply::envelope(200, "", countries()));
    b.cloud.on("POST", "/api/user/setCountryId", CloudReply::envelope(200));
    showCountryDialog(*b.vm, 0);
    QTRY_VERIFY(b.find<QLineEdit>("countrySearch") && b.find<QLineEdit>("countrySearch")->isVisible());
    AppTimer::instance().advance(200);
    if (!filter.isEmpty()) QTest::keyClicks(b.find<QLineEdit>("countrySearch"), filter);
    QVERIFY(b.window.waitSettled());
    // With setCountryId 0 no row may carry a check before the click, so the check found later must
    // come from the click.
    QVERIFY(!b.find<QLabel>("countryCheck"));
    QVERIFY(!b.find<QPushButton>("button_ok")->isEnabled());
    // Looked up only after the filter has settled, because filtering removes row buttons.
    auto* row = b.find<QPushButton>("country_" + QString::number(id));
    QVERIFY(row);
    auto* name = row->findChild<QLabel*>("countryName");
    // The point is given in the coordinates of the window's root widget, which the click expects.
    // For "name" it lies half a line height in from the label's left edge, so it falls on the
    // first letters and not on the empty rest of a wide label.
    const QPoint at =
        where == "name" ? name->mapTo(b.window.root.get(), QPoint(name->fontMetrics().height() / 2, name->height() / 2))
                        : row->mapTo(b.window.root.get(), row->rect().center());
    b.window.click(at);
    // The pointer taken before the click is used again here, so the check has to appear in that
    // same button. The count over the whole window then rules out a second check elsewhere.
    QTRY_VERIFY(row->findChild<QLabel*>("countryCheck"));
    QCOMPARE(b.window.root->findChildren<QLabel*>("countryCheck").size(), 1);
    auto* ok = b.find<QPushButton>("button_ok");
    QVERIFY(ok->isEnabled());
    // Choosing a row must leave the typed filter as it was.
    if (!filter.isEmpty()) QCOMPARE(b.find<QLineEdit>("countrySearch")->text(), filter);
    b.window.click(ok->mapTo(b.window.root.get(), ok->rect().center()));
    QVERIFY(b.cloud.waitForRequests(2));
    QCOMPARE(b.cloud.requests()[1].path, QStringLiteral("/api/user/setCountryId"));
    // The expected body is put together from the row's id; for 7 it is {"countryId":7}.
    QCOMPARE(b.cloud.requests()[1].body, QByteArray(R"({"countryId":)" + QByteArray::number(id) + "}"));
    QTRY_COMPARE(b.vm->model().setCountryId, id);
    QTRY_VERIFY(!b.window.layer->isOpen(kCountryDialogTag));
  }

  // A click on another row moves the check and keeps the list where it was
  // scrolled (the rows are not rebuilt under the pointer).
  void secondClickMovesTheCheck() {
    SettingsBench b(Json{{"id", 5}, {"email", "a@b.co"}, {"accessToken", "T"}});
    Json many = Json::array();
    // Sixty rows make the list taller than its view, so row 40 can be reached only by scrolling,
    // which the check for a value above 0 confirms.
    for (int i = 1; i <= 60; ++i) many.push_back({{"countryName", "Land " + std::to_string(i)}, {"id", i}});
    b.cloud.on("GET", "/api/user/getCountryList", CloudReply::envelope(200, "", many));
    // Country 2 is preselected, so there is a check for the second choice to take away.
    showCountryDialog(*b.vm, 2);
    QTRY_VERIFY(b.find<QLineEdit>("countrySearch") && b.find<QLineEdit>("countrySearch")->isVisible());
    AppTimer::instance().advance(200);
    QTRY_VERIFY(b.find<QPushButton>("country_2") &&
                b.find<QPushButton>("country_2")->findChild<QLabel*>("countryCheck"));
    QVERIFY(b.window.waitSettled());
    // The three steps up lead from the row to the widget holding the rows, then to the viewport,
    // then to the scroll area. The cast gives null if that nesting changes, and the test then
    // stops before using it.
    auto* area = b.find<QPushButton>("country_40")->parentWidget()->parentWidget()->parentWidget();
    auto* scroll = qobject_cast<QScrollArea*>(area);
    QVERIFY(scroll);
    scroll->ensureWidgetVisible(b.find<QPushButton>("country_40"));
    const int scrolled = scroll->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    auto* row = b.find<QPushButton>("country_40");
    b.window.click(row->mapTo(b.window.root.get(), row->rect().center()));
    QTRY_VERIFY(row->findChild<QLabel*>("countryCheck"));
    QVERIFY(!b.find<QPushButton>("country_2")->findChild<QLabel*>("countryCheck"));
    QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
  }
};

// Covers the settings dialog and the dialogs opened from it. These tests run on the real clock,
// except those that switch to the virtual one themselves.
class AccountSettingsTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;

 private slots:
  void initTestCase() {
    // HOME is redirected before the configuration folder is first asked for here, so that the
    // tests do not work in the home folder of whoever runs them.
    qputenv("HOME", QFile::encodeName(home_.path()));
    QVERIFY(fileTool().configDirectory());
    QVERIFY(useEnglishMessages());
  }
  // Runs after each test, failed ones included, so a test that turned the virtual clock on need
  // not turn it off on every way out.
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  // The user has an e-mail but no emailVerification field, which must count as not verified: the
  // strip asks for verification and the address is red.
  void unverifiedUserSeesTheStrip() {
    SettingsBench b(Json{{"id", 5},
                         {"email", "a@b.co"},
                         {"nickname", "Ann"},
                         {"accessToken", "T"},
                         {"appleId", "x"},
                         {"facebookId", "y"},
                         {"setCountryId", 3}});
    // The user record holds just the country's id, 3, so the dialog asks for the name by that id.
    // The reply may come after the dialog has settled, hence the retry on the label.
    b.cloud.on("GET", "/api/user/getCountryName/3", CloudReply::envelope(200, "", "China"));
    userSettingDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QVERIFY(b.find<QPushButton>("noticeStrip"));
    QCOMPARE(b.find<QPushButton>("noticeStrip")->text(),
             QStringLiteral("For the security of your account, please verify your email"));
    QVERIFY(b.find<QLabel>("emailText")->styleSheet().contains("red"));
    QVERIFY(b.find<QPushButton>("user_changePassword"));
    QTRY_COMPARE(b.find<QLabel>("countryName")->text(), QStringLiteral("China"));
    QVERIFY(b.find<QLabel>("linked_Apple") && b.find<QLabel>("linked_Facebook") && !b.find<QLabel>("linked_Google"));
    ztest::topDialogShot(b.window, "settings_unverified");
  }

  // Every row carries the pictures and texts it is drawn with: an arrow where
  // the row opens something further, the edit and copy icons, the grey
  // description of the newsletter row; a verified e-mail has no arrow.
  void accountRowsHoldTheirPictures_data() {
    // 0 is an e-mail still to be verified and 1 a verified one. The difference shows in the e-mail
    // row, which has an arrow for 0 and none for 1.
    QTest::addColumn<int>("verified");  // -1: no e-mail
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("has");
    QTest::addColumn<QStringList>("lacks");
    const QStringList none;
    QTest::newRow("avatar") << 0 << "user_userImage" << QStringList{"forwardArrow"} << none;
    QTest::newRow("name") << 0 << "user_userNickname" << QStringList{"editIcon"} << QStringList{"forwardArrow"};
    QTest::newRow("country") << 0 << "countryRegion" << QStringList{"countryName", "forwardArrow"} << none;
    QTest::newRow("account id") << 0 << "user_userID" << QStringList{"copyIcon"} << QStringList{"forwardArrow"};
    QTest::newRow("e-mail to verify") << 0 << "user_email" << QStringList{"emailText", "forwardArrow"} << none;
    QTest::newRow("verified e-mail") << 1 << "user_email" << QStringList{"emailText"} << QStringList{"forwardArrow"};
    QTest::newRow("no e-mail") << -1 << "user_email" << QStringList{"emailText", "forwardArrow"} << none;
    QTest::newRow("other login methods") << 1 << "otherLoginMethods" << QStringList{"linked_Apple", "forwardArrow"}
                                         << none;
    QTest::newRow("newsletter") << 1 << "user_subscribe" << QStringList{"user_subscribeDescribe", "subscribeSwitch"}
                                << QStringList{"forwardArrow"};
  }
  void accountRowsHoldTheirPictures() {
    QFETCH(int, verified);
    QFETCH(QString, row);
    QFETCH(QStringList, has);
    QFETCH(QStringList, lacks);
    Json user{{"id", 5}, {"nickname", "Ann"}, {"accessToken", "T"}, {"appleId", "x"}};
    // For -1 both fields are left out, since a user without an e-mail has no verification state to
    // give.
    if (verified >= 0) {
      user["email"] = "a@b.co";
      user["emailVerification"] = verified;
    }
    SettingsBench b(user);
    userSettingDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    auto* r = b.find<QPushButton>(row);
    QVERIFY(r);
    for (const QString& name : has) {
      auto* piece = r->findChild<QWidget*>(name);
      // Finding the piece is not enough: a hidden one or one of zero size fails too.
      QVERIFY2(piece && piece->isVisible() && !piece->size().isEmpty(), qPrintable(name));
      // Inside the row, on its right for the row's pieces.
      QVERIFY2(r->rect().contains(QRect(piece->mapTo(r, QPoint()), piece->size())), qPrintable(name));
    }
    for (const QString& name : lacks) QVERIFY2(!r->findChild<QWidget*>(name), qPrintable(name));
    // The pictures are drawn, not empty: a missing file gives a blank one.
    for (const QString& name : has) {
      // Pieces made of text and the switch are left out of the pixel count, which is meant for
      // pictures.
      auto* piece = r->findChild<QWidget*>(name);
      if (name == "emailText" || name == "countryName" || name == "subscribeSwitch" || name == "user_subscribeDescribe")
        continue;
      const QImage drawn = piece->grab().toImage().convertToFormat(QImage::Format_ARGB32);
      int ink = 0;
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
          const QColor c = drawn.pixelColor(x, y);
          // A pixel counts as ink when it is more than half opaque and darker than lightness 200.
          // A white or pale ground therefore adds nothing, while a grey such as #999999, with
          // lightness 153, does count. Eight such pixels are enough to tell a thin mark from a
          // blank picture.
          if (c.alpha() > 128 && c.lightness() < 200) ++ink;
        }
      QVERIFY2(ink >= 8, qPrintable(name + " draws " + QString::number(ink) + " pixels"));
    }
    if (row == "user_subscribe") {
      auto* describe = r->findChild<QLabel*>("user_subscribeDescribe");
      QCOMPARE(describe->text(),
               QStringLiteral("Receive emails and communications, including announcements, marketing content, "
                              "recommendations, and updates about products, services, and software."));
      QVERIFY(describe->styleSheet().contains("#999999"));
      // A Qt font reports -1 in the unit it was not set in, so the sizes are compared both in
      // pixels and in points; whichever unit the two labels share decides.
      QVERIFY(describe->font().pixelSize() < r->findChild<QLabel*>()->font().pixelSize() ||
              describe->font().pointSizeF() < r->findChild<QLabel*>()->font().pointSizeF());
      // Its wrapped lines fit in the row.
      QVERIFY(describe->heightForWidth(describe->width()) <= describe->height() + 1);
    }
  }

  void userWithoutEmail() {
    // An Amazon sign-in without an e-mail: the strip asks to bind an address instead of verifying
    // one, and there is no row for changing a password.
    SettingsBench b(Json{{"id", 5}, {"accessToken", "T"}, {"amazonId", "z"}});
    userSettingDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QCOMPARE(b.find<QLabel>("emailText")->text(), QStringLiteral("Not bound"));
    QCOMPARE(b.find<QPushButton>("noticeStrip")->text(),
             QStringLiteral("For the security of your account, please bind your email."));
    QVERIFY(!b.find<QPushButton>("user_changePassword"));
  }

  void unchangedNicknameSendsNothing() {
    SettingsBench b(
        Json{{"id", 5}, {"email", "a@b.co"}, {"emailVerification", 1}, {"nickname", "Ann"}, {"accessToken", "T"}});
    b.cloud.on("POST", "/api/user/nickname", CloudReply::envelope(200));
    // Created before the dialog opens, so that a toast raised at any point of the unchanged save
    // would be noticed.
    NetWatch watch;
    userSettingDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QVERIFY(!b.find<QPushButton>("noticeStrip"));
    QTest::mouseClick(b.find<QPushButton>("user_userNickname"), Qt::LeftButton);
    QTRY_VERIFY(b.find<QLineEdit>("nicknameEdit"));
    // The button is searched for beside the edit field, because button_save is a name that other
    // dialogs use too.
    QTest::mouseClick(b.find<QLineEdit>("nicknameEdit")->parentWidget()->findChild<QPushButton*>("button_save"),
                      Qt::LeftButton);
    QTRY_VERIFY(!b.find<QLineEdit>("nicknameEdit"));
    // Proving that nothing was sent needs some time for a wrong request to arrive; without the
    // wait the check could pass too early.
    QTest::qWait(50);
    QVERIFY(b.cloud.requestsTo("POST", "/api/user/nickname").isEmpty());
    QVERIFY(watch.toasts.isEmpty());
    // A new name goes out and is kept.
    QTest::mouseClick(b.find<QPushButton>("user_userNickname"), Qt::LeftButton);
    QTRY_VERIFY(b.find<QLineEdit>("nicknameEdit"));
    auto* edit = b.find<QLineEdit>("nicknameEdit");
    // The old name must be selected first, so that typing replaces it; otherwise the field would
    // hold both names.
    edit->selectAll();
    QTest::keyClicks(edit, "Bo");
    QTest::mouseClick(edit->parentWidget()->findChild<QPushButton*>("button_save"), Qt::LeftButton);
    QTRY_COMPARE(b.vm->model().nickname, QStringLiteral("Bo"));
    QCOMPARE(b.cloud.requestsTo("POST", "/api/user/nickname")[0].body, QByteArray(R"({"nickname":"Bo"})"));
  }

  // Through the avatar dialog with real clicks: a PNG goes up as it was
  // picked, any other picture scaled to a longer side of 300 pixels as
  // JPEG; each named by the format it holds.
  void avatarUploads_data() {
    // The longer side sets the scale. 800x600 is multiplied by 300/800 and becomes 300x225;
    // 100x200 is multiplied by 300/200 and becomes 150x300, so small pictures are enlarged as
    // well. A picked .jpeg goes up under the ending .jpg.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("picked");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("uploaded");
    QTest::addColumn<QString>("extension");
    QTest::newRow("png, as picked") << "pic.png" << QSize(400, 200) << QByteArray("png") << QSize(400, 200) << ".png";
    QTest::newRow("jpeg, wide") << "pic.jpeg" << QSize(800, 600) << QByteArray("jpeg") << QSize(300, 225) << ".jpg";
    QTest::newRow("jpg, tall, enlarged") << "pic.jpg" << QSize(100, 200) << QByteArray("jpeg") << QSize(150, 300)
                                         << ".jpg";
  }
  void avatarUploads() {
    QFETCH(QString, file);
    QFETCH(QSize, picked);
    QFETCH(QByteArray, format);
    QFETCH(QSize, uploaded);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    const QString path = settingsPicture(dir, file, picked, format.constData());
    QVERIFY(!path.isEmpty());
    // The chooser has to be in place before the button for a new picture is clicked, as it answers
    // instead of a file dialog.
    setImageFileChooser(std::make_shared<SettingsChooser>(path));
    SettingsBench b(Json{{"id", 5}, {"email", "a@b.co"}, {"emailVerification", 1}, {"accessToken", "T"}});
    b.cloud.on("POST", "/api/user/uploadAvatar", CloudReply::envelope(200, "", "https://cdn.test/a.jpg"));
    QVERIFY(b.openAvatarDialog());
    // Save before a pick uploads nothing.
    QTest::mouseClick(b.find<QWidget>("avatarDialogBody")->findChild<QPushButton*>("button_save"), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(b.cloud.requestsTo("POST", "/api/user/uploadAvatar").isEmpty());
    QTest::mouseClick(b.find<QPushButton>("button_newSelect"), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    if (QTest::currentDataTag() == QByteArray("jpeg, wide")) ztest::topDialogShot(b.window, "avatar_dialog_picked");
    QTest::mouseClick(b.find<QWidget>("avatarDialogBody")->findChild<QPushButton*>("button_save"), Qt::LeftButton);
    // Exactly one upload shows that the earlier click on save, made without a picture, was not
    // kept and sent later.
    QTRY_COMPARE(b.cloud.requestsTo("POST", "/api/user/uploadAvatar").size(), 1);
    const QList<ztest::FormPart> parts = b.cloud.requestsTo("POST", "/api/user/uploadAvatar")[0].formParts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts[0].name, QByteArray("file"));
    QVERIFY2(parts[0].fileName.endsWith(extension.toLatin1()), parts[0].fileName.constData());
    QImage sent;
    QVERIFY(sent.loadFromData(parts[0].bytes));
    QCOMPARE(sent.size(), uploaded);
    // QBuffer takes a pointer to non-const bytes, hence the cast; the buffer is only read from.
    QBuffer bytes(const_cast<QByteArray*>(&parts[0].bytes));
    // The reader is given bare bytes without a file name, so it tells the format from the content.
    // This checks that the name's ending and the data agree.
    QCOMPARE(QImageReader(&bytes).format(), format == "png" ? QByteArray("png") : QByteArray("jpeg"));
    if (format == "png") {
      QFile original(path);
      QVERIFY(original.open(QIODevice::ReadOnly));
      // Equal bytes, not just equal size, show that a PNG is sent without being encoded again.
      QCOMPARE(parts[0].bytes, original.readAll());
    }
    QTRY_COMPARE(b.vm->model().avatar, QStringLiteral("https://cdn.test/a.jpg"));
    QTRY_VERIFY(!b.window.layer->isOpen(kAvatarDialogTag));
    // The copies stay in the cache folder, one per step.
    QVERIFY(!QDir(fileTool().cacheDirectoryPath()).entryList({"*" + extension}, QDir::Files).isEmpty());
    // The chooser is shared by the process, so it is taken out again before another test runs.
    setImageFileChooser(nullptr);
  }

  // A picture that cannot be read when it is sent: nothing goes out, the
  // loading box closes, the user is told and the dialog stays for another
  // try. A write-only kernel attribute stands for the picture: no one, the
  // superuser included, may open it for reading.
  void unreadableAvatarIsToldAndKeepsTheDialog() {
    const QString unreadable = QStringLiteral("/sys/bus/cpu/drivers_probe");
    // Checks the premise first: on a system where this path is not a file, or can be opened for
    // reading, the test could not show anything and is skipped.
    if (!QFileInfo(unreadable).isFile() || QFile(unreadable).open(QIODevice::ReadOnly))
      QSKIP("no file here that cannot be read");
    QTemporaryDir dir;
    const QString path = settingsPicture(dir, "pic.png", QSize(40, 40), "png");
    QVERIFY(!path.isEmpty());
    setImageFileChooser(std::make_shared<SettingsChooser>(path));
    // A failing check returns from the function at once, so the guard, not a last line, takes the
    // chooser out on every way out.
    const auto restore = qScopeGuard([] { setImageFileChooser(nullptr); });
    SettingsBench b(Json{{"id", 5}, {"email", "a@b.co"}, {"emailVerification", 1}, {"accessToken", "T"}});
    b.cloud.on("POST", "/api/user/uploadAvatar", CloudReply::envelope(200, "", "https://cdn.test/a.jpg"));
    QVERIFY(b.openAvatarDialog());
    QTest::mouseClick(b.find<QPushButton>("button_newSelect"), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    // The picked file and every copy the pick left become unreadable.
    const QDir cache(fileTool().cacheDirectoryPath());
    // The picked file and the cached copies are all replaced, so the test holds whichever of them
    // the upload reads. The list is complete before the first file is changed.
    QStringList replaced{path};
    for (const QString& name : cache.entryList({"*.png"}, QDir::Files)) replaced << cache.filePath(name);
    for (const QString& file : replaced) {
      // The old file has to go first, because QFile::link does not overwrite an existing name. The
      // link takes the picture's name and points to the unreadable file.
      QVERIFY(QFile::remove(file));
      QVERIFY(QFile::link(unreadable, file));
    }
    QTest::mouseClick(b.find<QWidget>("avatarDialogBody")->findChild<QPushButton*>("button_save"), Qt::LeftButton);
    // The failure is reported some time after the click, so the toast is awaited. The checks after
    // it then look at the state once the attempt is over.
    QTRY_VERIFY2(toastKeys(b.window.layer).contains("uploadFailed"), qPrintable(toastKeys(b.window.layer).join(", ")));
    QVERIFY(b.cloud.requestsTo("POST", "/api/user/uploadAvatar").isEmpty());
    QVERIFY(!b.window.layer->isOpen(QString::fromLatin1(kLoadingTag)));
    QVERIFY(b.window.layer->isOpen(QString::fromLatin1(kAvatarDialogTag)));
    QCOMPARE(b.vm->model().avatar, QString());
  }

  // A picture that does not decode gives no file to upload.
  void undecodableAvatarGivesNothing() {
    // The file is named .jpg but holds plain text, so the name alone must not make it count as a
    // picture. A cancelled pick gives the same empty path.
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.jpg"));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("no picture here") > 0);
    junk.close();
    QCOMPARE(avatarUploadFile(ImageToolData::ofPath(junk.fileName(), QByteArray("no picture here")), dir.path()),
             QString());
    QCOMPARE(avatarUploadFile(ImageToolData::cancelled(), dir.path()), QString());
  }

  // Save is enabled exactly when both passwords hold at least 6
  // characters; each eye shows and hides its own field.
  void passwordDialogRules_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("enabled");
    // Five characters in one field and six in the other, tried both ways round, show that each
    // field is checked by itself. The last row shows that 40 and 30 characters are not too many.
    QTest::newRow("5 and 6") << "12345" << "abcdef" << false;
    QTest::newRow("6 and 5") << "123456" << "abcde" << false;
    QTest::newRow("6 and 6") << "123456" << "abcdef" << true;
    QTest::newRow("long ones") << QString(40, 'x') << QString(30, 'y') << true;
  }
  void passwordDialogRules() {
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(bool, enabled);
    SettingsBench b(Json{{"id", 5}, {"email", "a@b.co"}, {"emailVerification", 1}, {"accessToken", "T"}});
    b.cloud.on("POST", "/api/user/changePassword", CloudReply::envelope(200));
    userSettingDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QTest::mouseClick(b.find<QPushButton>("user_changePassword"), Qt::LeftButton);
    QTRY_VERIFY(b.find<QWidget>("passwordDialogBody"));
    QVERIFY(b.window.waitSettled());
    auto* body = b.find<QWidget>("passwordDialogBody");
    auto* currentEdit = body->findChild<QLineEdit*>("user_currentPassword");
    auto* nextEdit = body->findChild<QLineEdit*>("user_newPassword");
    auto* save = body->findChild<QPushButton*>("button_save");
    QVERIFY(!save->isEnabled());
    QCOMPARE(currentEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(nextEdit->echoMode(), QLineEdit::Password);
    // Both fields have a button named eye, so it is reached through the parent of the field it
    // belongs to. The other field must stay masked.
    QTest::mouseClick(nextEdit->parentWidget()->findChild<QPushButton*>("eye"), Qt::LeftButton);
    QCOMPARE(nextEdit->echoMode(), QLineEdit::Normal);
    QCOMPARE(currentEdit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(currentEdit, current);
    QTest::keyClicks(nextEdit, next);
    QCOMPARE(save->isEnabled(), enabled);
    // A disabled button sends nothing, so the rows that expect that end here.
    if (!enabled) return;
    ztest::topDialogShot(b.window, "password_dialog");
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(b.cloud.requestsTo("POST", "/api/user/changePassword").size(), 1);
    QVERIFY(b.cloud.requestsTo("POST", "/api/user/changePassword")[0].jsonBody() ==
            (Json{{"newPassword", next.toStdString()}, {"oldPassword", current.toStdString()}}));
    QTRY_VERIFY(!b.window.layer->isOpen("user_changePassword"));
  }

  // A linked row: the only way to sign in cannot go ("cantunbind" leads to
  // binding an e-mail); otherwise a confirmation, then the unbinding call.
  void unbindThroughTheDialog_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("confirmTag");
    QTest::addColumn<QByteArray>("sent");
    // An empty body means that no unbinding call may go out. Facebook is this user's only way to
    // sign in, as there is neither an e-mail nor another linked account.
    QTest::newRow("only facebook") << R"({"id":5,"accessToken":"T","facebookId":"f"})" << "bind_Facebook"
                                   << "cantunbind" << QByteArray();
    QTest::newRow("facebook beside an e-mail") << R"({"id":5,"accessToken":"T","email":"a@b.co","facebookId":"f"})"
                                               << "bind_Facebook" << "unbind" << QByteArray(R"({"typeId":3})");
    // There is no e-mail here either, but the Apple account remains as a way to sign in, so Amazon
    // may be unbound.
    QTest::newRow("amazon beside apple") << R"({"id":5,"accessToken":"T","appleId":"a","amazonId":"z"})"
                                         << "bind_Amazon" << "unbind" << QByteArray(R"({"typeId":4})");
  }
  void unbindThroughTheDialog() {
    QFETCH(QString, user);
    QFETCH(QString, row);
    QFETCH(QString, confirmTag);
    QFETCH(QByteArray, sent);
    SettingsBench b(Json::parse(user.toStdString()));
    b.cloud.on("POST", "/api/user/deleteThirdBinding", CloudReply::envelope(200, "", true));
    showBindDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QCOMPARE(b.find<QPushButton>(row)->findChild<QLabel*>("bindStatus")->text(), QStringLiteral("Already bound"));
    QTest::mouseClick(b.find<QPushButton>(row), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    QVERIFY(b.window.layer->isOpen(confirmTag));
    // Both the refusal and the confirmation are closed by a button of this name; what follows
    // depends on which of them was open.
    QTest::mouseClick(b.find<QWidget>(kCustomDialogOkName), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    if (sent.isEmpty()) {
      QTRY_VERIFY(b.window.layer->isOpen(kEmailCheckDialogTag));
      QTest::qWait(50);
      QVERIFY(b.cloud.requestsTo("POST", "/api/user/deleteThirdBinding").isEmpty());
      return;
    }
    QTRY_COMPARE(b.cloud.requestsTo("POST", "/api/user/deleteThirdBinding").size(), 1);
    QCOMPARE(b.cloud.requestsTo("POST", "/api/user/deleteThirdBinding")[0].body, sent);
    // The row is looked up again instead of keeping a pointer from before the call, in case the
    // list was rebuilt. Its label then offers binding again.
    QTRY_COMPARE(b.find<QPushButton>(row)->findChild<QLabel*>("bindStatus")->text(), QStringLiteral("Bind"));
    QVERIFY(!b.window.layer->isOpen(kLoadingTag));
  }

  void deactivationCountsDown() {
    // Switched on before the dialog opens, so the countdown runs on virtual time from its start
    // and the test need not wait ten seconds.
    AppTimer::instance().setVirtualClock(true);
    SettingsBench b(Json{{"id", 5}, {"email", "a@b.co"}, {"accessToken", "T"}});
    b.cloud.on("POST", "/api/user/cancelAccount", CloudReply::envelope(200));
    userSettingDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QTest::mouseClick(b.find<QPushButton>("user_deletedAccount"), Qt::LeftButton);
    QTRY_VERIFY(b.find<QPushButton>("deactivateOk"));
    auto* ok = b.find<QPushButton>("deactivateOk");
    QStringList labels{ok->text()};
    // The button must be disabled before each of the ten steps. The list ends up with eleven
    // labels: index 0 is OK(10s), index 9 is OK(1s) and index 10 is the plain OK that can be
    // clicked.
    for (int s = 0; s < 10; ++s) {
      QVERIFY(!ok->isEnabled());
      AppTimer::instance().advance(1000);
      labels << ok->text();
    }
    QCOMPARE(labels.first(), QStringLiteral("OK(10s)"));
    QCOMPARE(labels[9], QStringLiteral("OK(1s)"));
    QCOMPARE(labels.last(), QStringLiteral("OK"));
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(b.cloud.waitForRequests(1));
    // After the account is cancelled the user is signed out and the settings dialog closes; both
    // follow the reply, so both are polled.
    QTRY_VERIFY(!b.vm->hasLogin());
    QTRY_VERIFY(!b.window.layer->isOpen(kUserSettingDialogTag));
  }

  void bindingFailureOnlyForCodesAfterTheStart() {
    AppTimer::instance().setVirtualClock(true);
    // A second double plays the sign-in relay, apart from the cloud that serves the account calls,
    // so that its requests can be counted on their own.
    CloudDouble relay;
    AppSettings s;
    s.setValue(AppSettings::Key::allowLoopbackHttp, "1");
    s.setValue(AppSettings::Key::signInRelayUrl, relay.baseUrl());
    s.setValue(AppSettings::Key::amazonTokenUrl, relay.baseUrl() + "/token");
    AppSettings::setInstance(s);
    // Replaces the opening of the sign-in page, so no browser starts; true reports that the page
    // was opened.
    setAuthUrlLauncher([](const QString&) { return true; });
    SettingsBench b(Json{{"id", 5}, {"email", "a@b.co"}, {"accessToken", "T"}});
    // A 2021 published before the attempt.
    b.net->errorCodes().add(2021);
    // Gives the event loop a turn, so the early code has been delivered before the attempt begins
    // and is really an old one.
    QTest::qWait(20);
    showBindDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QTest::mouseClick(b.find<QPushButton>("bind_Amazon"), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    QVERIFY(b.window.layer->isOpen("bindLogin"));
    QTest::qWait(50);
    // Two open dialogs, the list of accounts and the sign-in attempt, show that the old code
    // neither ended the attempt nor added a failure message.
    QCOMPARE(b.window.layer->openTags(LayerEntryKind::dialog).size(), 2);
    // One after it: "Binding failed".
    b.net->errorCodes().add(2021);
    QTRY_VERIFY(!b.window.layer->isOpen("bindLogin"));
    QVERIFY(b.window.waitSettled());
    QTRY_VERIFY(b.find<QWidget>(kCustomDialogOkName));
    // The message box is recognised by its words on screen, so shownText() is compared here and
    // not the key; any open dialog may hold it.
    bool shown = false;
    for (QWidget* w : b.window.layer->openContents(LayerEntryKind::dialog))
      for (auto* t : w->findChildren<TextLocalize*>())
        if (t->shownText() == QStringLiteral("Binding failed")) shown = true;
    QVERIFY(shown);
    // Its button ends the attempt: the poll stops and nothing stays behind.
    QTest::mouseClick(b.find<QWidget>(kCustomDialogOkName), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    QTest::qWait(50);
    QVERIFY(relay.requests().isEmpty());
    // The launcher and the settings belong to the whole process, so defaults are put back;
    // otherwise later tests would keep the stub and the addresses of a relay that is gone.
    setAuthUrlLauncher({});
    AppSettings::setInstance(AppSettings());
  }
};

// Both classes are registered here for the test runner. The moc file is included after them
// because they carry Q_OBJECT inside a .cpp file, and the generated code needs their full
// definitions.
ZANTRO_TEST(CountryListTest)
ZANTRO_TEST(AccountSettingsTest)
#include "test_account_settings.moc"
