/*
 * Drives the sign-in, registration, e-mail verification and bind-reminder dialogs with simulated
 * clicks and key presses, and checks both what the screens show and what reaches a scripted cloud
 * double. The dialog tests build a LoginBench, which joins a window, the double, an in-memory user
 * box, the network client and the view model. They script the replies first, then open a dialog,
 * act on it, and compare widgets, requests and the stored user. The agreement tick, the
 * per-address countdowns, the timer's clock, the settings and the browser launcher live outside
 * the bench, so they are set and reset around the tests. Where the virtual clock is on, time
 * passes only through advance(), while replies still need the event loop.
 */
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_settings.h"
#include "app/core/app_timer.h"
#include "app/core/key_value_store.h"
#include "app/core/screen_manage.h"
#include "app/model/user_model_box.h"
#include "app/net/net_service.h"
#include "app/pages/auth/account_widgets.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/auth/third_party_login.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/store/kesto_shell_boxes.h"
#include "edit_state/edit_state_fixture.h"
#include "net/net_test_kit.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/dialog_shot.h"
#include "support/run_task.h"
#include "support/test_registry.h"
#include "support/text_fit.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

namespace {
// Holds at most one user in memory. With nothing stored it hands out UserModel::empty() instead of
// failing. The field is public so that a test can plant a user before it builds a view model on
// the box, and can read back what was saved.
class LoginMemoryBox : public UserModelBox {
 public:
  std::optional<UserModel> stored;
  UserModel getUserModel() const override { return stored.value_or(UserModel::empty()); }
  void updateUserModel(const UserModel& user) override { stored = user; }
  void deleteUserModel() override { stored.reset(); }
};

// A map-backed store. Inserting under an existing key replaces the value, which is how the
// reminder's "true" becomes "false". A missing key reads as an empty string, so only hasValue
// tells absent from empty.
class LoginMemoryStore : public KeyValueStore {
 public:
  QHash<QString, QString> values;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override { values.insert(key, value); }
};

// The member order matters: the client is built from the double's address and the view model from
// the client and the box. Members are destroyed in reverse, so the view model goes first, then the
// client, and only then the box, the double and the window.
struct LoginBench {
  ztest::LayerWindow window{QSize(1400, 900)};
  CloudDouble cloud;
  LoginMemoryBox box;
  std::unique_ptr<NetService> net;
  // A pointer rather than a plain member, because tests that start with a signed-in user fill the
  // box first and then replace this view model with one built on the filled box.
  std::unique_ptr<UserInfoViewModel> vm;
  LoginBench() {
    net = std::make_unique<NetService>(cloud.baseUrl(), NetHeaders{{"accessToken", ""}});
    vm = std::make_unique<UserInfoViewModel>(*net, box);
  }
  // Whatever the screens asked for has been answered before the client goes.
  ~LoginBench() {
    (void)QTest::qWaitFor([this] { return noRequestInFlight(*net); }, 5000);
  }
  // Null once the sign-in dialog is closed. The tests use the result unchecked, so they call this
  // only while that dialog is open.
  UserLoginPage* page() const {
    QWidget* dialog = window.layer->openContent(QString::fromLatin1(kLoginDialogTag));
    return dialog ? dialog->findChild<UserLoginPage*>() : nullptr;
  }
  template <class W = QWidget>
  W* find(const QString& name) const {
    // Searches every open dialog, not just the sign-in one, so the same call reaches the buttons
    // of a prompt or waiting box lying over it. The first match wins, and null means that no open
    // dialog has a child of that type and name.
    for (QWidget* w : window.layer->openContents(LayerEntryKind::dialog))
      if (auto* found = w->findChild<W*>(name)) return found;
    return nullptr;
  }
  // The edits carry their hint's message key as object name, so the key finds the field whatever
  // the language on screen.
  QLineEdit* edit(const QString& hint) const { return find<QLineEdit>(hint); }
  void type(const QString& hint, const QString& text) const {
    QLineEdit* e = edit(hint);
    // Clearing first makes the text replace the old content. The key clicks then arrive one
    // character at a time, so the form reacts as it does to real typing.
    e->clear();
    QTest::keyClicks(e, text);
  }
  void click(const QString& name) const { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
  // The texts the open toasts show.
  QStringList toasts() const {
    // Collects from both kinds of text widget, so one text may turn up more than once. The callers
    // ask only whether a text is present or whether the list is empty, for which order and repeats
    // don't matter.
    QStringList shown;
    for (QWidget* w : window.layer->openContents(LayerEntryKind::toast)) {
      for (auto* t : w->findChildren<TextLocalize*>()) shown << t->shownText();
      for (auto* l : w->findChildren<QLabel*>()) shown << l->text();
    }
    return shown;
  }
};
}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, initTestCase runs once, and init and cleanup run around each row.
class LoginDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // A field's icon shows at the size it is fitted to, whatever the density
  // its file name claims ("@2x", "@3x" showed it at a half or a third).
  void fieldIconsShowAtTheirSize_data() {
    QTest::addColumn<QString>("icon");
    QTest::newRow("e-mail, @2x") << "icon_email@2x.png";
    QTest::newRow("key, @3x") << "key@3x.png";
    QTest::newRow("name, @2x") << "user@2x.png";
  }
  void fieldIconsShowAtTheirSize() {
    QFETCH(QString, icon);
    AuthField field(icon, QStringLiteral("user_hintPleaseEmail"), false);
    auto* label = field.findChild<QLabel*>();
    QVERIFY(label);
    // The device-independent size is the pixel size divided by the pixmap's ratio. With a side of
    // 22, a 22-pixel pixmap marked as ratio 3 would measure about 7.3 and fail.
    const QSizeF shown = label->pixmap().deviceIndependentSize();
    const double side = int(uiRatio(22));
    // The longer edge is compared, since an icon need not be square, and one unit of slack allows
    // for rounding.
    QVERIFY2(std::max(shown.width(), shown.height()) >= side - 1,
             qPrintable(QStringLiteral("%1 x %2, not %3").arg(shown.width()).arg(shown.height()).arg(side)));
  }
  // The tests compare visible texts such as "Email Login", so the English messages must be loaded
  // first. If this fails, Qt Test runs none of the tests.
  void initTestCase() { QVERIFY(useEnglishMessages()); }
  void init() {
    AgreementStateVM::instance().reset();
    EmailTimeLoopVM::forgetAll();
  }
  // Gives the next test real time again; those that need the virtual clock turn it on themselves.
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  void signInChoicesLeadToTheEmailForm() {
    LoginBench b;
    loginDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QCOMPARE(b.page()->page(), LoginPageType::mainLogin);
    for (const char* name : {"login_Apple", "login_Facebook", "login_Amazon", "login_Email"})
      QVERIFY2(b.find<QPushButton>(name), name);
    QCOMPARE(b.find<QPushButton>("login_Email")->text(), QStringLiteral("Email Login"));
    ztest::topDialogShot(b.window, "sign_in_choices");
    // Unticked: the prompt first; its OK ticks and goes on.
    b.click("login_Email");
    QVERIFY(b.window.waitSettled());
    QVERIFY(b.window.layer->isOpen("showNeedAgreement"));
    QCOMPARE(b.page()->page(), LoginPageType::mainLogin);
    QTest::mouseClick(b.find<QWidget>(kCustomDialogOkName), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    QVERIFY(AgreementStateVM::instance().value());
    QCOMPARE(b.page()->page(), LoginPageType::emailLogin);
    // The close button closes and unticks.
    QTest::mouseClick(b.find<QWidget>(kPublicDialogCloseName), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    QVERIFY(!b.window.layer->isOpen(kLoginDialogTag));
    QVERIFY(!AgreementStateVM::instance().value());
  }

  // A provider sign-in through the dialog: the waiting box until the relay
  // has the code, then the sign-in dialog closes with "Login Successful".
  // The browser is a seam; the relay and the token endpoint are the double.
  void providerSignInEndsWithSuccess() {
    AppTimer::instance().setVirtualClock(true);
    LoginBench b;
    AppSettings s;
    s.setValue(AppSettings::Key::allowLoopbackHttp, "1");
    s.setValue(AppSettings::Key::signInRelayUrl, b.cloud.baseUrl());
    s.setValue(AppSettings::Key::appleClientId, "CID");
    s.setValue(AppSettings::Key::appleClientSecret, "CSECRET");
    s.setValue(AppSettings::Key::appleAuthorizeUrl, "https://provider.example/authorize");
    s.setValue(AppSettings::Key::appleTokenUrl, b.cloud.baseUrl() + "/token");
    AppSettings::setInstance(s);
    QStringList launched;
    setAuthUrlLauncher([&launched](const QString& address) {
      launched << address;
      return true;
    });
    // The three replies form a chain: the relay hands out CODE-1, the token endpoint returns the
    // id_token JWT, and the cloud login takes that as its token. The body check at the end shows
    // that JWT went through the chain.
    b.cloud.on("GET", "/api/user/getLoginCode", CloudReply::envelope(200, "", Json{{"code", "CODE-1"}}));
    b.cloud.on("POST", "/token", CloudReply::raw(R"({"id_token":"JWT"})", 200));
    b.cloud.on("POST", "/api/user/loginByAppleJwt",
               CloudReply::envelope(200, "", Json{{"id", 8}, {"email", "p@q.co"}, {"accessToken", "T8"}}));
    // The agreement is ticked beforehand, so the provider button starts the sign-in at once
    // instead of opening the agreement prompt.
    AgreementStateVM::instance().change();
    loginDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    b.click("login_Apple");
    QVERIFY(b.window.waitSettled());
    QVERIFY(b.window.layer->isOpen("mainlogin"));
    QCOMPARE(launched.size(), 1);
    // The browser has been launched once, but the relay is not asked until virtual time passes.
    // The 2000 ms below are enough to start the exchange.
    QVERIFY(b.cloud.requests().isEmpty());
    AppTimer::instance().advance(2000);
    // The clock is virtual but the replies are not: they arrive through the event loop, so the
    // results are polled for rather than checked at once.
    QTRY_VERIFY(b.vm->hasLogin());
    QCOMPARE(b.vm->model().id, qint64(8));
    QTRY_VERIFY(!b.window.layer->isOpen("mainlogin"));
    QTRY_VERIFY(!b.window.layer->isOpen(kLoginDialogTag));
    QTRY_VERIFY(b.toasts().contains(QStringLiteral("Login Successful")));
    QCOMPARE(b.cloud.requestsTo("POST", "/api/user/loginByAppleJwt").at(0).body, QByteArray(R"({"token":"JWT"})"));
    setAuthUrlLauncher({});
    AppSettings::setInstance(AppSettings());
  }

  // The waiting box's cancel ends the attempt: nothing signed in, no toast.
  void providerSignInCancelled() {
    AppTimer::instance().setVirtualClock(true);
    LoginBench b;
    AppSettings s;
    s.setValue(AppSettings::Key::allowLoopbackHttp, "1");
    s.setValue(AppSettings::Key::signInRelayUrl, b.cloud.baseUrl());
    s.setValue(AppSettings::Key::amazonAuthorizeUrl, "https://provider.example/authorize");
    s.setValue(AppSettings::Key::amazonTokenUrl, b.cloud.baseUrl() + "/token");
    AppSettings::setInstance(s);
    setAuthUrlLauncher([](const QString&) { return true; });
    AgreementStateVM::instance().change();
    loginDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    b.click("login_Amazon");
    QVERIFY(b.window.waitSettled());
    QTest::mouseClick(b.find<QWidget>(kCustomDialogCancelName), Qt::LeftButton);
    QTRY_VERIFY(!b.window.layer->isOpen("mainlogin"));
    // Twice the time that brings the relay request in the success test, so an attempt still
    // running after the cancel would show up as a request. The short real wait then lets such a
    // request reach the double.
    AppTimer::instance().advance(4000);
    QTest::qWait(50);
    QVERIFY(b.cloud.requests().isEmpty());
    // Cancelling closes only the waiting box; the sign-in dialog stays open for another choice.
    QVERIFY(b.window.layer->isOpen(kLoginDialogTag));
    QVERIFY(!b.vm->hasLogin());
    QVERIFY(b.toasts().isEmpty());
    setAuthUrlLauncher({});
    AppSettings::setInstance(AppSettings());
  }

  // The password bounds are inclusive: 6 and 20 characters pass, 5 and 21 fail with the notice. A
  // bad address or an empty password disables the button without any notice. A leading blank is
  // not trimmed away but makes the address invalid.
  void emailAndPasswordRules_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("notice");
    const QString red = "Please Enter 6-20 Characters";
    QTest::newRow("valid") << "a@b.co" << "123456" << true << "";
    QTest::newRow("one-letter end") << "a@b.c" << "123456" << false << "";
    QTest::newRow("leading blank") << " a@b.co" << "123456" << false << "";
    QTest::newRow("no dot") << "a@bco" << "123456" << false << "";
    QTest::newRow("5 characters") << "a@b.co" << "12345" << false << red;
    QTest::newRow("21 characters") << "a@b.co" << QString(21, '1') << false << red;
    QTest::newRow("20 characters") << "a@b.co" << QString(20, '1') << true << "";
    QTest::newRow("empty password") << "a@b.co" << "" << false << "";
  }
  void emailAndPasswordRules() {
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, enabled);
    QFETCH(QString, notice);
    LoginBench b;
    loginDialog(*b.vm);
    // Goes straight to the e-mail form, past the choices and the agreement prompt, so the rows
    // test the field rules alone.
    b.page()->setPage(LoginPageType::emailLogin);
    QVERIFY(b.window.waitSettled());
    b.type("user_hintPleaseEmail", email);
    b.type("user_hintPleasePassword", password);
    QCOMPARE(b.find<QPushButton>("user_login")->isEnabled(), enabled);
    QCOMPARE(b.find<QLabel>("user_passwordNotice")->text(), notice);
    if (QTest::currentDataTag() == QByteArray("5 characters")) ztest::topDialogShot(b.window, "password_notice");
  }

  void unTickedAgreementSendsNothing() {
    LoginBench b;
    // The double would accept this login, so the empty request list below shows that the prompt
    // held the request back, not that the request failed.
    b.cloud.on("POST", "/api/user/login", CloudReply::envelope(200, "", Json{{"id", 3}, {"accessToken", "T3"}}));
    loginDialog(*b.vm);
    b.page()->setPage(LoginPageType::emailLogin);
    QVERIFY(b.window.waitSettled());
    b.type("user_hintPleaseEmail", "a@b.co");
    b.type("user_hintPleasePassword", "123456");
    b.click("user_login");
    QVERIFY(b.window.waitSettled());
    QVERIFY(b.window.layer->isOpen("showNeedAgreement"));
    QTest::qWait(50);
    QVERIFY(b.cloud.requests().isEmpty());
    QTest::mouseClick(b.find<QWidget>(kCustomDialogOkName), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    // Enter in the password field signs in.
    QTest::keyClick(b.edit("user_hintPleasePassword"), Qt::Key_Return);
    QVERIFY(b.cloud.waitForRequests(1));
    QTRY_VERIFY(b.vm->hasLogin());
    QTRY_VERIFY(!b.window.layer->isOpen(kLoginDialogTag));
    // Compared as raw bytes, so the order of the fields counts as well as their values.
    QCOMPARE(b.cloud.requests()[0].body, QByteArray(R"({"email":"a@b.co","password":"123456"})"));
  }

  void registrationSendsItsFieldsInOrder() {
    LoginBench b;
    AgreementStateVM::instance().change();
    // The register reply carries no user. The account data comes from a second request, to the
    // login path, which is why the test waits for two requests after the press.
    b.cloud.on("POST", "/api/user/register", CloudReply::envelope(200));
    b.cloud.on("POST", "/api/user/login",
               CloudReply::envelope(200, "", Json{{"id", 3}, {"email", "a@b.co"}, {"accessToken", "T3"}}));
    b.cloud.on("POST", "/api/user/sendEmailVerificationCode", CloudReply::envelope(200));
    loginDialog(*b.vm);
    b.page()->setPage(LoginPageType::registerPage);
    QVERIFY(b.window.waitSettled());
    QVERIFY(!b.find<QPushButton>("user_register")->isEnabled());
    b.type("user_hintPleaseEmail", "a@b.co");
    b.type("user_hintPleasePassword", "secret1");
    QVERIFY2(!b.find<QPushButton>("user_register")->isEnabled(), "an empty name keeps it disabled");
    b.type("user_name", "Ann");
    // This one click on the tick leaves isSubscribe at 0 in the body checked below.
    QTest::mouseClick(b.find<QWidget>("announcementsTick"), Qt::LeftButton);
    b.click("user_register");
    QVERIFY(b.cloud.waitForRequests(2));
    QCOMPARE(b.cloud.requests()[0].path, QStringLiteral("/api/user/register"));
    QCOMPARE(b.cloud.requests()[0].body,
             QByteArray(R"({"email":"a@b.co","password":"secret1","isSubscribe":0,"nickname":"Ann"})"));
    // Signed in: the e-mail check dialog asks for the code by itself.
    QTRY_VERIFY(b.window.layer->isOpen(kEmailCheckDialogTag));
    QVERIFY(!b.window.layer->isOpen(kLoginDialogTag));
    QTRY_COMPARE(b.cloud.requestsTo("POST", "/api/user/sendEmailVerificationCode").size(), 1);
  }

  void registrationWithoutSignInShowsTheLoginScreen() {
    LoginBench b;
    AgreementStateVM::instance().change();
    b.cloud.on("POST", "/api/user/register", CloudReply::envelope(200));
    // Registration succeeds but the login that follows is refused. The dialog must then stay open
    // on the e-mail form, with no e-mail check dialog and no loading layer left behind.
    b.cloud.on("POST", "/api/user/login", CloudReply::envelope(2004, "no"));
    loginDialog(*b.vm);
    b.page()->setPage(LoginPageType::registerPage);
    QVERIFY(b.window.waitSettled());
    b.type("user_name", "Ann");
    b.type("user_hintPleaseEmail", "a@b.co");
    b.type("user_hintPleasePassword", "secret1");
    b.click("user_register");
    QVERIFY(b.cloud.waitForRequests(2));
    QTRY_COMPARE(b.page()->page(), LoginPageType::emailLogin);
    QVERIFY(b.window.layer->isOpen(kLoginDialogTag));
    QVERIFY(!b.window.layer->isOpen(kEmailCheckDialogTag));
    QVERIFY(!b.window.layer->isOpen(kLoadingTag));
  }

  void codeButtonCountsDownPerAddress() {
    LoginBench b;
    AppTimer::instance().setVirtualClock(true);
    b.cloud.on("POST", "/api/user/sendVerificationCode", CloudReply::envelope(200));
    auto* form = new VerificationEmailWidget(
        *b.net, [](const QString&, const QString&, const QString&) {}, 1, 500);
    b.window.layer->showDialog(form, {"form", false});
    auto* send = form->sendButton();
    QVERIFY(!send->isEnabled());
    QTest::keyClicks(form->emailField()->edit(), "a@b.co");
    QVERIFY(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(b.cloud.waitForRequests(1));
    // Waits until the countdown state is reached before moving the clock; time advanced earlier
    // would not count towards it.
    QTRY_COMPARE(form->sendState(), 2);
    AppTimer::instance().advance(1000);
    QCOMPARE(send->text(), QStringLiteral("59s"));
    QVERIFY(!send->isEnabled());
    // 1000 + 59000 ms make 60 seconds: the label is back to "Get Free" and the button is enabled,
    // yet the countdown itself still runs for one more second.
    AppTimer::instance().advance(59000);
    QCOMPARE(send->text(), QStringLiteral("Get Free"));
    QVERIFY(send->isEnabled());
    // Between the 60th and the 61st second a press sends nothing.
    QTest::mouseClick(send, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(b.cloud.requests().size(), 1);
    // A new form for the same address sees the running countdown.
    auto* second = new VerificationEmailWidget(
        *b.net, [](const QString&, const QString&, const QString&) {}, 2, 500);
    b.window.layer->showDialog(second, {"second", false});
    QTest::keyClicks(second->emailField()->edit(), "a@b.co");
    QCOMPARE(second->sendButton()->text(), QStringLiteral("Get Free"));
    QTest::mouseClick(second->sendButton(), Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(b.cloud.requests().size(), 1);
    // The second form never sent anything itself; it takes the state from the countdown shared
    // under the same address.
    QCOMPARE(second->sendState(), 2);
    // After the 61st second a press asks for a new code and counts anew.
    AppTimer::instance().advance(1500);
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(b.cloud.waitForRequests(2));
    // The new countdown must be running before the clock moves, or the "59s" below would not be
    // reached.
    QTRY_VERIFY(EmailTimeLoopVM::of("a@b.co")->isRunning());
    AppTimer::instance().advance(1000);
    QCOMPARE(send->text(), QStringLiteral("59s"));
  }

  // Kinds 1 and 2 ask for an address, a code and a password. Kind 3 confirms a given address, so
  // it has no password field and its address is read-only.
  void verificationKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("needsPassword");
    QTest::newRow("forgotten password") << 1 << true;
    QTest::newRow("bind") << 2 << true;
    QTest::newRow("verify") << 3 << false;
  }
  void verificationKinds() {
    QFETCH(int, kind);
    QFETCH(bool, needsPassword);
    LoginBench b;
    QStringList confirmed;
    auto* form = new VerificationEmailWidget(
        *b.net, [&](const QString& e, const QString& p, const QString& c) { confirmed << e << p << c; }, kind, 500,
        kind == 3 ? "a@b.co" : "");
    b.window.layer->showDialog(form, {"form", false});
    QCOMPARE(form->passwordField() != nullptr, needsPassword);
    QCOMPARE(form->emailField()->edit()->isReadOnly(), kind == 3);
    if (kind != 3) QTest::keyClicks(form->emailField()->edit(), "a@b.co");
    QTest::keyClicks(form->codeField()->edit(), "1234");
    // The address and the code are filled in by now, so only a missing password can hold the
    // button back: enabled at once for kind 3, and after typing one for kinds 1 and 2.
    QCOMPARE(form->confirmButton()->isEnabled(), !needsPassword);
    if (needsPassword) QTest::keyClicks(form->passwordField()->edit(), "secret1");
    QVERIFY(form->confirmButton()->isEnabled());
    QTest::keyClick(form->codeField()->edit(), Qt::Key_Return);
    // One confirmation appends exactly three strings, so a callback that ran twice would give six
    // and fail here.
    QCOMPARE(confirmed, QStringList({"a@b.co", needsPassword ? "secret1" : "", "1234"}));
  }

  // An empty address selects binding, a known one verification. Verification puts the code into
  // the path, where the slash of 12/34 has to be escaped as %2F to stay within one segment;
  // binding sends the code in the body.
  void emailCheckVerifiesAndBinds_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("verify") << "a@b.co" << "/api/user/verifyEmailByCode/12%2F34" << "Verify email";
    QTest::newRow("bind") << "" << "/api/user/bindEmail" << "Bind email";
  }
  void emailCheckVerifiesAndBinds() {
    QFETCH(QString, email);
    QFETCH(QString, path);
    QFETCH(QString, title);
    LoginBench b;
    b.box.stored = UserModel::fromJson(Json{{"id", 4}, {"email", email.toStdString()}, {"accessToken", "T4"}});
    // Built anew after the box is filled, because the bench's own view model was created while the
    // box was still empty.
    b.vm = std::make_unique<UserInfoViewModel>(*b.net, b.box);
    // QUrl::path() decodes, so the reply is registered under .../12/34. The double matches on that
    // form, and the later rawPath check proves that the slash was sent as %2F.
    b.cloud.on("POST", QUrl(b.cloud.baseUrl() + path).path(), CloudReply::envelope(200));
    emailCheckDialog(*b.vm, email);
    QVERIFY(b.window.waitSettled());
    auto* frame = qobject_cast<PublicDialogWidget*>(b.window.layer->openContent(kEmailCheckDialogTag));
    QVERIFY(frame);
    QCOMPARE(frame->titleView()->shownText(), title);
    auto* form = frame->findChild<VerificationEmailWidget*>();
    if (email.isEmpty()) {
      QTest::keyClicks(form->emailField()->edit(), "n@b.co");
      QTest::keyClicks(form->passwordField()->edit(), "secret1");
    }
    QTest::keyClicks(form->codeField()->edit(), "12/34");
    QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
    const QString sentPath = QUrl(b.cloud.baseUrl() + path).path();
    QTRY_COMPARE(b.cloud.requestsTo("POST", sentPath).size(), 1);
    QCOMPARE(b.cloud.requestsTo("POST", sentPath)[0].rawPath, path);
    QTRY_VERIFY(!b.window.layer->isOpen(kEmailCheckDialogTag));
    QCOMPARE(b.vm->model().emailVerification, qint64(1));
    QCOMPARE(b.box.getUserModel().email, email.isEmpty() ? QStringLiteral("n@b.co") : email);
    if (email.isEmpty())
      QCOMPARE(b.cloud.requestsTo("POST", sentPath)[0].body,
               QByteArray(R"({"email":"n@b.co","code":"12/34","password":"secret1"})"));
  }

  void reminderOnceUntilNoRemind() {
    LoginBench b;
    AppTimer::instance().setVirtualClock(true);
    b.box.stored = UserModel::fromJson(Json{{"id", 9}, {"email", "a@b.co"}, {"accessToken", "T9"}});
    b.vm = std::make_unique<UserInfoViewModel>(*b.net, b.box);
    LoginMemoryStore store;
    showNeedBindEmailReminder(*b.vm, store);
    // The key ends in the user's id, so each account has its own flag. It is written as soon as
    // the reminder is scheduled, before any dialog shows.
    QCOMPARE(store.values.value("NeedBindEmail-9"), QStringLiteral("true"));
    // Pins the delay at exactly 2000 ms: nothing after 1999, the dialog after one more.
    AppTimer::instance().advance(1999);
    QVERIFY(b.window.layer->openTags(LayerEntryKind::dialog).isEmpty());
    AppTimer::instance().advance(1);
    QVERIFY(b.window.waitSettled());
    QCOMPARE(b.window.layer->openTags(LayerEntryKind::dialog).size(), 1);
    QTest::mouseClick(b.find<QWidget>(kCustomDialogCancelName), Qt::LeftButton);
    // Cancel stores "false", and that value keeps the next call silent.
    QCOMPARE(store.values.value("NeedBindEmail-9"), QStringLiteral("false"));
    QVERIFY(b.window.waitSettled());
    // The next start: no reminder.
    showNeedBindEmailReminder(*b.vm, store);
    AppTimer::instance().advance(3000);
    QVERIFY(b.window.layer->openTags(LayerEntryKind::dialog).isEmpty());
    // A verified address or none: no reminder, the entry untouched.
    LoginMemoryStore other;
    // The first user has a verified address and the second has none. The empty store afterwards
    // shows that the check comes before the flag is written.
    for (const Json& user : {Json{{"id", 10}, {"email", "a@b.co"}, {"emailVerification", 1}, {"accessToken", "T"}},
                             Json{{"id", 11}, {"accessToken", "T"}}}) {
      b.box.stored = UserModel::fromJson(user);
      UserInfoViewModel vm(*b.net, b.box);
      showNeedBindEmailReminder(vm, other);
    }
    AppTimer::instance().advance(3000);
    QVERIFY(other.values.isEmpty());
    QVERIFY(b.window.layer->openTags(LayerEntryKind::dialog).isEmpty());
  }

  // Every text of the sign-in screens fits its place, in English and in
  // Arabic (right to left), the ticked agreement included.
  void textsFit_data() { ztest::addTextFitRows(); }
  void textsFit() {
    // Created before the bench so that the widgets are built in the row's language, and kept to
    // the end of the function because the texts are measured and the locale is read later.
    const ztest::RowLanguage language;
    QVERIFY(language.ok());
    LoginBench b;
    // The bench window is given the application's direction explicitly, so that a right-to-left
    // row is measured in a right-to-left layout.
    b.window.root->setLayoutDirection(QApplication::layoutDirection());
    loginDialog(*b.vm);
    QVERIFY(b.window.waitSettled());
    QWidget* dialog = b.window.layer->openContent(QString::fromLatin1(kLoginDialogTag));
    QVERIFY(dialog);
    QStringList bad = ztest::textsThatDoNotFit(dialog);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    // With the agreement ticked, the click leads straight to the e-mail form. It is the same
    // dialog with another page, so the pointer taken above still serves for the second
    // measurement.
    AgreementStateVM::instance().change();
    b.click("login_Email");
    QVERIFY(b.window.waitSettled());
    bad = ztest::textsThatDoNotFit(dialog);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    ztest::topDialogShot(b.window, "sign_in_email_" + language.locale());
    AgreementStateVM::instance().reset();
  }

  // The reminder key holds the store's boolean; the texts "true" and
  // "false" that earlier versions wrote read as the same flags.
  void reminderFlagIsABoolean_data() {
    QTest::addColumn<int>("before");  // 0 absent, 1 text "true", 2 text "false", 3 boolean false
    QTest::addColumn<bool>("reminded");
    QTest::newRow("absent: stored as true, reminded") << 0 << true;
    QTest::newRow("old text true: reminded") << 1 << true;
    QTest::newRow("old text false: silent") << 2 << false;
    QTest::newRow("boolean false: silent") << 3 << false;
  }
  void reminderFlagIsABoolean() {
    QFETCH(int, before);
    QFETCH(bool, reminded);
    LoginBench b;
    AppTimer::instance().setVirtualClock(true);
    b.box.stored = UserModel::fromJson(Json{{"id", 9}, {"email", "a@b.co"}, {"accessToken", "T9"}});
    b.vm = std::make_unique<UserInfoViewModel>(*b.net, b.box);
    estest::TempBoxes boxes;
    // The store works on the same box that the test uses directly. Old text values are planted
    // past the store, and what the store wrote can be checked by its type.
    KestoKeyValueStore store(boxes.kesto());
    const QString key = QStringLiteral("NeedBindEmail-9");
    if (before == 1) boxes.kesto().addKeyValue(key, kesto::KestoValue(QStringLiteral("true")));
    if (before == 2) boxes.kesto().addKeyValue(key, kesto::KestoValue(QStringLiteral("false")));
    if (before == 3) boxes.kesto().addKeyValue(key, kesto::KestoValue(false));
    showNeedBindEmailReminder(*b.vm, store);
    // Only an absent key must be written at this point; what becomes of an old text value is
    // checked after the cancel.
    if (before == 0) {
      QVERIFY(boxes.kesto().getValue(key).isBool());
      QCOMPARE(boxes.kesto().getValue(key).toBool(), true);
    }
    AppTimer::instance().advance(2000);
    QVERIFY(b.window.waitSettled());
    QCOMPARE(b.window.layer->openTags(LayerEntryKind::dialog).size(), reminded ? 1 : 0);
    // The silent rows end here, since no dialog opened that could be cancelled.
    if (!reminded) return;
    QTest::mouseClick(b.find<QWidget>(kCustomDialogCancelName), Qt::LeftButton);
    QVERIFY(b.window.waitSettled());
    // The cancel replaces whatever was there, so in the row that began with the text "true" the
    // key now holds a real boolean.
    QVERIFY(boxes.kesto().getValue(key).isBool());
    QCOMPARE(boxes.kesto().getValue(key).toBool(), false);
    QCOMPARE(store.getFlag(key), std::optional<bool>(false));
  }
};

// Q_OBJECT in a .cpp file needs the moc output included in that same file, after the class, hence
// the .moc line below.
ZANTRO_TEST(LoginDialogTest)
#include "test_login_dialog.moc"
