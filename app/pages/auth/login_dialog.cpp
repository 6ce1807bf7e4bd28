/*
 * Builds the sign-in dialogs: a login page that switches between provider choice, e-mail login,
 * registration and password reset, a dialog that binds or verifies an e-mail address, and a
 * delayed reminder to verify one. The login page keeps its current page type and rebuilds its
 * panel from it on a switch, so nothing typed outlives one. The forms pass copies of their fields
 * to detached coroutines that call the account service behind guarded pointers, since the dialog
 * or the view model can go while a call is pending. Signing in and registering also require the
 * shared agreement state to be set.
 */
#include "app/pages/auth/login_dialog.h"

#include "app/controls/control_bases.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/key_value_store.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/core/timer_tools.h"
#include "app/pages/auth/account_assets.h"
#include "app/pages/auth/account_widgets.h"
#include "app/pages/auth/third_party_login.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/auth/user_info_view_model_ex.h"
#include "platform/pictures/picture_file.h"

#include <qcoro/qcorotask.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {
// Scales design units to whole pixels, dropping the fraction.
int px(double n) { return int(uiRatio(n)); }

QLabel* loginPicture(QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(QStringLiteral("loginPicture"));
  // Only the width is fixed. With scaled contents the picture fills whatever height the row gives
  // it, without keeping its proportions.
  picture->setFixedWidth(px(600));
  picture->setScaledContents(true);
  picture->setPixmap(
      QPixmap::fromImage(platform::readPictureFile(brandAssetPath(QStringLiteral("login_picture.png")))));
  return picture;
}

QLabel* loginTitle(const QString& key, QWidget* parent) {
  auto* title = new QLabel(controlsMessage(key), parent);
  title->setObjectName(key);
  title->setFont(appFont(26));
  return title;
}

// The red notice under a password field, 20 units high even when empty.
QLabel* passwordNotice(QWidget* parent) {
  auto* notice = new QLabel(parent);
  notice->setObjectName(QStringLiteral("user_passwordNotice"));
  notice->setFixedHeight(px(20));
  notice->setFont(appFont(13));
  notice->setStyleSheet(QStringLiteral("color: red;"));
  return notice;
}

// A sign-in provider's button: its frame from the style, its icon and
// caption drawn here as one centred group, the icon leading (at the right
// in a right-to-left language). The toolkit's style sheet draws an icon
// button's caption against the left edge there.
class ProviderButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  // Lets the style draw an empty button, then measures icon, gap and caption as one group and
  // centres it in the content area. A caption that does not fit is elided, and positions are
  // worked out left to right and mirrored only when drawn.
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    const QIcon icon = option.icon;
    // Text and icon are saved above and then removed from the option, otherwise the style would
    // draw them a second time under the group.
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QSize side = icon.isNull() ? QSize(0, 0) : iconSize();
    const int gap = icon.isNull() || caption.isEmpty() ? 0 : 4;
    const QFontMetrics metrics(font());
    const int roomForText = std::max(0, room.width() - side.width() - gap);
    // Strictly less, because one spare pixel is added to the text width below. With a 200 pixel
    // room, a 26 pixel icon and a gap of 4, 170 remain: a 120 pixel caption gets 121, the group is
    // 151 wide and starts 24 pixels in.
    const bool fits = metrics.horizontalAdvance(caption) < roomForText;
    const int textWidth = fits ? metrics.horizontalAdvance(caption) + 1 : roomForText;
    const int groupWidth = side.width() + gap + textWidth;
    // The lower bound keeps the group from starting left of the content area when the icon alone
    // is wider than the room.
    const int left = room.x() + std::max(0, (room.width() - groupWidth) / 2);
    const QRect iconBox(left, room.y() + (room.height() - side.height()) / 2, side.width(), side.height());
    const QRect textBox(left + side.width() + gap, room.y(), textWidth, room.height());
    // visualRect mirrors the box inside the room for right-to-left layouts: in a 200 pixel room an
    // icon at 24 to 50 moves to 150 to 176, and the caption box moves to its left.
    if (!icon.isNull())
      icon.paint(&p, QStyle::visualRect(layoutDirection(), room, iconBox), Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.setPen(option.palette.color(QPalette::ButtonText));
    p.drawText(QStyle::visualRect(layoutDirection(), room, textBox), Qt::AlignCenter | Qt::TextSingleLine,
               fits ? caption : metrics.elidedText(caption, Qt::ElideRight, textWidth));
  }
};

// An empty field shows no notice, so a fresh form does not open with an error; the text appears
// from the first character until the password is valid.
void updateNotice(QLabel* notice, const QString& password) {
  notice->setText(!password.isEmpty() && !isValidPassword(password)
                      ? controlsMessage(QStringLiteral("user_passwordNotice"))
                      : QString());
}
}  // namespace

QString enumText(LoginPageType type) {
  switch (type) {
    case LoginPageType::mainLogin: return QStringLiteral("LoginPageType.mainLogin");
    case LoginPageType::emailLogin: return QStringLiteral("LoginPageType.emailLogin");
    // The text for registerPage ends in "register", so it differs from the enumerator's name.
    case LoginPageType::registerPage: return QStringLiteral("LoginPageType.register");
    case LoginPageType::forget: return QStringLiteral("LoginPageType.forget");
  }
  // Reached only by a value outside the enumerators, for example one cast from a number.
  return {};
}

// Builds one button for each provider with the agreement line below. A click reports its position
// and type through onSelect, but only directly when the agreement is already accepted.
QWidget* loginTypeWidget(std::function<void(int, ThirdPartyType)> onSelect, double width) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("loginTypeWidget"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(px(16));
  // The order here is both the order on screen and the index given to onSelect: apple is 0, email
  // is 3. The loop bound below has to follow the length of this array.
  const ThirdPartyType types[] = {ThirdPartyType::apple, ThirdPartyType::facebook, ThirdPartyType::amazon,
                                  ThirdPartyType::email};
  for (int i = 0; i < 4; ++i) {
    const ThirdPartyType type = types[i];
    const auto meta = info(type);
    auto* button = new ProviderButton(box);
    button->setFont(appFont(16));
    button->setFixedHeight(px(50));
    button->setCursor(Qt::PointingHandCursor);
    button->setObjectName(QStringLiteral("login_") + QString::fromLatin1(meta.displayName));
    button->setText(QString::fromLatin1(meta.displayName) + QLatin1Char(' ') +
                    controlsMessage(QStringLiteral("user_login")));
    button->setIcon(
        QIcon(QPixmap::fromImage(platform::readPictureFile(QStringLiteral(":/") + QString::fromLatin1(meta.icon)))));
    button->setIconSize(QSize(px(26), px(26)));
    button->setFixedWidth(px(width));
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #1D1D1D; border: 1px solid #DCDCDC; "
                                         "border-radius: %1px; }")
                              .arg(px(8)));
    // The callback is copied into each button's handler, so it does not depend on the caller's
    // object. The box is the context, which ends the connections with it.
    QObject::connect(button, &QPushButton::clicked, box, [onSelect, i, type] {
      if (AgreementStateVM::instance().value()) {
        onSelect(i, type);
        return;
      }
      // Without consent the selection is handed over as a callback instead of being run here.
      showNeedAgreement([onSelect, i, type] { onSelect(i, type); });
    });
    col->addWidget(button, 0, Qt::AlignHCenter);
  }
  col->addSpacing(px(10));
  // The whole width: the text wraps in it rather than in its own guess of a
  // width, which cut the last line off.
  col->addWidget(userAgreementLine(15));
  return box;
}

UserLoginPage::UserLoginPage(UserInfoViewModel& vm, QWidget* parent) : QWidget(parent), vm_(&vm) {
  setObjectName(QStringLiteral("UserLoginPage"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(loginPicture(this));
  panel_ = new QWidget(this);
  // The 600 units of picture and 500 of panel add up to the 1100 that loginDialog asks for. Only
  // this panel is rebuilt on a page switch; the picture stays.
  panel_->setFixedWidth(px(500));
  panelLayout_ = new QVBoxLayout(panel_);
  panelLayout_->setContentsMargins(px(30), px(20), px(30), px(20));
  row->addWidget(panel_);
  build();
}

// Also called for the page already shown, in which case it simply clears the fields.
void UserLoginPage::setPage(LoginPageType page) {
  page_ = page;
  build();
}

void UserLoginPage::build() {
  // Every switch builds the screen afresh: empty fields.
  while (QLayoutItem* item = panelLayout_->takeAt(0)) {
    // The switch usually comes from a click on a button inside this panel. Deleting at once would
    // destroy that button while its signal is still being delivered, so deletion waits for the
    // event loop.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  if (page_ != LoginPageType::mainLogin) {
    // E-mail login leads back to the provider choice; registration and password reset, both
    // entered from e-mail login, lead back there.
    const bool toHome = page_ == LoginPageType::emailLogin;
    auto* back = new QPushButton(QStringLiteral("← ") + controlsMessage(toHome ? QStringLiteral("returnToLoginHome")
                                                                               : QStringLiteral("returnToEmailLogin")),
                                 panel_);
    back->setObjectName(QStringLiteral("backLink"));
    back->setFlat(true);
    back->setFont(appFont(15));
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #1D1D1D; text-align: left; }"));
    connect(back, &QPushButton::clicked, this,
            [this, toHome] { setPage(toHome ? LoginPageType::mainLogin : LoginPageType::emailLogin); });
    panelLayout_->addWidget(back, 0, Qt::AlignLeft);
  }
  switch (page_) {
    case LoginPageType::mainLogin: {
      auto* logo = new QLabel(panel_);
      logo->setObjectName(QStringLiteral("brandLogo"));
      logo->setPixmap(QPixmap::fromImage(platform::readPictureFile(brandAssetPath(QStringLiteral("login_logo.png")))
                                             .scaledToWidth(px(100), Qt::SmoothTransformation)));
      panelLayout_->addSpacing(px(40));
      panelLayout_->addWidget(logo, 0, Qt::AlignHCenter);
      panelLayout_->addSpacing(px(30));
      QWidget* types = loginTypeWidget(
          [this](int, ThirdPartyType type) {
            // E-mail only changes the screen, while the other types start a provider sign-in at
            // once.
            if (type == ThirdPartyType::email)
              setPage(LoginPageType::emailLogin);
            else
              providerLogin(type);
          },
          360);
      // Centred by a row of its own, which asks its height at the width it
      // gives: centred by the column, it got the height of the column's width,
      // and a wrapped agreement line (Arabic: two tall lines) was cut.
      types->setFixedWidth(px(360));
      auto* centred = new QWidget(panel_);
      auto* across = new QHBoxLayout(centred);
      across->setContentsMargins(0, 0, 0, 0);
      across->addStretch(1);
      across->addWidget(types);
      across->addStretch(1);
      panelLayout_->addWidget(centred);
      break;
    }
    case LoginPageType::emailLogin: panelLayout_->addWidget(emailLoginForm()); break;
    case LoginPageType::registerPage: panelLayout_->addWidget(registerForm()); break;
    case LoginPageType::forget: panelLayout_->addWidget(forgetForm()); break;
  }
  // The stretch takes up the spare height, keeping the content at the top of the panel.
  panelLayout_->addStretch(1);
}

// Builds the e-mail login form. One check drives the button and the password notice, and the
// button and the Enter key share one login routine.
QWidget* UserLoginPage::emailLoginForm() {
  auto* form = new QWidget(panel_);
  form->setObjectName(QStringLiteral("emailLoginForm"));
  auto* col = new QVBoxLayout(form);
  col->setSpacing(px(14));
  col->addWidget(loginTitle(QStringLiteral("emailLogin"), form));
  auto* email = new AuthField(QStringLiteral("icon_email@2x.png"), QStringLiteral("user_hintPleaseEmail"), false, form);
  auto* password = new AuthField(QStringLiteral("key@3x.png"), QStringLiteral("user_hintPleasePassword"), true, form);
  auto* notice = passwordNotice(form);
  auto* forget = new QPushButton(controlsMessage(QStringLiteral("user_forgetPassword")), form);
  forget->setObjectName(QStringLiteral("user_forgetPassword"));
  forget->setFlat(true);
  forget->setCursor(Qt::PointingHandCursor);
  forget->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #999999; text-decoration: underline; }"));
  auto* registerButton = authButton(QStringLiteral("user_register"), true, form);
  auto* login = authButton(QStringLiteral("user_login"), false, form);
  col->addWidget(email);
  col->addWidget(password);
  col->addWidget(notice);
  col->addWidget(forget, 0, Qt::AlignRight);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(px(20));
  buttons->addWidget(registerButton);
  buttons->addWidget(login);
  col->addLayout(buttons);
  col->addWidget(userAgreementLine(15));

  // The raw field pointers are children of the form, and the form is also the context of the
  // connections, so the handler cannot run after they are gone.
  const auto validate = [email, password, notice, login] {
    login->setEnabled(isValidEmail(email->text()) && isValidPassword(password->text()));
    updateNotice(notice, password->text());
  };
  // Run once by hand because no text has changed yet; it leaves the login button disabled for the
  // empty fields.
  validate();
  connect(email, &AuthField::textChanged, form, validate);
  connect(password, &AuthField::textChanged, form, validate);
  connect(forget, &QPushButton::clicked, this, [this] { setPage(LoginPageType::forget); });
  connect(registerButton, &QPushButton::clicked, this, [this] { setPage(LoginPageType::registerPage); });
  QPointer<UserLoginPage> self(this);
  const auto doLogin = [self, email, password] {
    // Checked again because submitted comes from the fields themselves and does not pass through
    // the disabled state of the button.
    if (!self || !isValidEmail(email->text()) || !isValidPassword(password->text())) return;
    const QString success = controlsMessage(QStringLiteral("tips_loginSuccess"));
    // No callback is passed here, unlike for the provider buttons, so after agreeing the user has
    // to press login again.
    if (!AgreementStateVM::instance().value()) {
      showNeedAgreement();
      return;
    }
    // The field texts arrive as copies, so the coroutine never goes back to widgets that a page
    // switch may have deleted during the wait.
    auto run = [](QPointer<UserLoginPage> selfArg, QString addressArg, QString secretArg,
                  QString successArg) -> QCoro::Task<void> {
      if (!selfArg || !selfArg->vm_) co_return;
      const auto user = co_await UserInfoViewModelEX::userLogin(*selfArg->vm_, addressArg, secretArg);
      llog().d(QStringLiteral("用户 : ") + (user ? user->toString() : QStringLiteral("null")));
      // Without a user the dialog stays open with the fields as typed. Past this point only free
      // functions are called, so the page itself may already be gone.
      if (!user) co_return;
      dismissTopDialog();
      showToastLocalize(successArg);
    };
    auto task = run(self, email->text(), password->text(), success);
    (void)task;
  };
  connect(login, &QPushButton::clicked, form, doLogin);
  connect(email, &AuthField::submitted, form, doLogin);
  connect(password, &AuthField::submitted, form, doLogin);
  return form;
}

QWidget* UserLoginPage::registerForm() {
  auto* form = new QWidget(panel_);
  form->setObjectName(QStringLiteral("registerForm"));
  auto* col = new QVBoxLayout(form);
  col->setSpacing(px(12));
  col->addWidget(loginTitle(QStringLiteral("emailRegister"), form));
  auto* name = new AuthField(QStringLiteral("user@2x.png"), QStringLiteral("user_name"), false, form);
  auto* email = new AuthField(QStringLiteral("icon_email@2x.png"), QStringLiteral("user_hintPleaseEmail"), false, form);
  auto* password = new AuthField(QStringLiteral("key@3x.png"), QStringLiteral("user_hintPleasePassword"), true, form);
  auto* notice = passwordNotice(form);
  col->addWidget(name);
  col->addWidget(email);
  col->addWidget(password);
  col->addWidget(notice);
  col->addWidget(userAgreementLine(15));
  auto* announcements = new QHBoxLayout;
  // Shared between the tick's handler and the registration, which reads the value at the moment of
  // sending. It starts true to agree with the box's initial state.
  auto subscribed = std::make_shared<bool>(true);
  // The handler needs the check box it is being passed to, which does not exist yet. This holder
  // is created empty and filled right after construction, and the guarded pointer inside it
  // becomes null with the box.
  auto tickRef = std::make_shared<QPointer<QzCheckBox>>();
  auto* tick = new QzCheckBox(
      true,
      [subscribed, tickRef](bool on) {
        *subscribed = on;
        if (*tickRef) (*tickRef)->setValue(on);
      },
      form);
  *tickRef = tick;
  tick->setObjectName(QStringLiteral("announcementsTick"));
  tick->setFixedSize(px(20), px(20));
  announcements->addWidget(tick);
  auto* noticeTitle = new QLabel(controlsMessage(QStringLiteral("user_notice")), form);
  noticeTitle->setFont(appFont(15));
  announcements->addWidget(noticeTitle);
  auto* noticeInfo = new QLabel(controlsMessage(QStringLiteral("user_notice_info")), form);
  noticeInfo->setFont(appFont(13));
  noticeInfo->setStyleSheet(QStringLiteral("color: #999999;"));
  noticeInfo->setWordWrap(true);
  announcements->addWidget(noticeInfo, 1);
  col->addLayout(announcements);
  auto* registerButton = authButton(QStringLiteral("user_register"), false, form);
  col->addWidget(registerButton);

  // One rule for enabling the button and for sending, so the two cannot drift apart. The name only
  // has to be non-empty.
  const auto valid = [name, email, password] {
    return !name->text().isEmpty() && isValidEmail(email->text()) && isValidPassword(password->text());
  };
  const auto validate = [valid, password, notice, registerButton] {
    registerButton->setEnabled(valid());
    updateNotice(notice, password->text());
  };
  validate();
  for (AuthField* f : {name, email, password}) connect(f, &AuthField::textChanged, form, validate);
  QPointer<UserLoginPage> self(this);
  const auto doRegister = [self, valid, name, email, password, subscribed] {
    // Enter in any field leads here too, so validity is tested again instead of relying on the
    // button being disabled.
    if (!self || !valid()) return;
    if (!AgreementStateVM::instance().value()) {
      showNeedAgreement();
      return;
    }
    auto run = [](QPointer<UserLoginPage> selfArg, QString addressArg, qint64 isSubscribeArg, QString nicknameArg,
                  QString secretArg) -> QCoro::Task<void> {
      if (!selfArg || !selfArg->vm_) co_return;
      showLoadingLocalize();
      // Kept separately from the page, because the page may be destroyed during the registration
      // while the view model lives on and is needed for the e-mail check.
      QPointer<UserInfoViewModel> vm = selfArg->vm_;
      const auto outcome =
          co_await UserInfoViewModelEX::userRegister(*vm, addressArg, isSubscribeArg, nicknameArg, secretArg);
      using Outcome = UserInfoViewModelEX::RegisterOutcome;
      if (outcome == Outcome::signedIn && vm) {
        // Copied before the dialogs close, so the address passed on below does not depend on later
        // changes to the model.
        const UserModel user = vm->model();
        // The first call takes down the loading box, the second the dialog beneath it. Both must
        // go before the e-mail check opens, or the second call would close that one instead.
        dismissTopDialog();
        dismissTopDialog();
        // The last argument is passed on as the request to send the code automatically, so a new
        // user need not ask for it.
        emailCheckDialog(*vm, user.email, true);
        showToastLocalize(QStringLiteral("tips_registerSuccess"));
        co_await appDelay(500);
        co_return;
      }
      // For the remaining outcomes only the loading box goes. After a failed registration the form
      // stays as typed for another try.
      dismissTopDialog();
      // Registered, but the sign-in after it gave no user: the e-mail login
      // screen, where the user signs in with the new account.
      if (outcome == Outcome::registeredOnly && selfArg) selfArg->setPage(LoginPageType::emailLogin);
    };
    // The tick travels as a number: 1 for subscribed, 0 for not.
    auto task = run(self, email->text(), *subscribed ? 1 : 0, name->text(), password->text());
    (void)task;
  };
  connect(registerButton, &QPushButton::clicked, form, doRegister);
  for (AuthField* f : {name, email, password}) connect(f, &AuthField::submitted, form, doRegister);
  return form;
}

QWidget* UserLoginPage::forgetForm() {
  QPointer<UserLoginPage> self(this);
  // Handed to the verification widget, which supplies the three texts. The page is captured
  // through a guarded pointer because the request may outlast it.
  auto confirm = [self](const QString& email, const QString& password, const QString& code) {
    auto run = [](QPointer<UserLoginPage> selfArg, QString emailArg, QString passwordArg,
                  QString codeArg) -> QCoro::Task<void> {
      if (!selfArg || !selfArg->vm_) co_return;
      showLoadingLocalize();
      // The service takes the code first, then address and password, while the callback receives
      // the code last. All three are QString, so the compiler would not notice a mix-up.
      const bool ok =
          (co_await NetServiceUser::forgetPassword(selfArg->vm_->service(), codeArg, emailArg, passwordArg)).ok();
      dismissTopDialog();
      // After a refusal the form stays for another try; success leads to e-mail login, where the
      // new password is used.
      if (!ok || !selfArg) co_return;
      selfArg->setPage(LoginPageType::emailLogin);
      showToastLocalize(QStringLiteral("tips_changeAndLogin"));
    };
    auto task = run(self, email, password, code);
    (void)task;
  };
  // Kind 1 is the password reset; emailCheckDialog gives the same widget kind 2 or 3.
  return new VerificationEmailWidget(vm_->service(), confirm, 1, 440, QString(), false, panel_);
}

// Shows a waiting box with a cancel button and runs the sign-in beside it. The two are joined by
// the poll task, which the button cancels, and by the box's tag, which the coroutine uses to close
// it.
void UserLoginPage::providerLogin(ThirdPartyType type) {
  if (!vm_) return;
  // Created without a parent, so the coroutine below owns it and releases it on every path.
  auto* poll = new LoopTask(2000, 2592000000LL);
  // After a failure the waiting box outlives the task, so its cancel button may be pressed when
  // the task is already deleted; the guarded pointer is null by then.
  QPointer<LoopTask> pollRef(poll);
  CustomDialogArgs waiting;
  waiting.title = QString();
  waiting.contentWidget.reset(loadingBoxWidget());
  waiting.oktitle = QString();
  waiting.cancelTitle = QStringLiteral("button_cancel");
  waiting.onCancel = [pollRef] {
    if (pollRef) pollRef->cancel();
  };
  waiting.width = 300;
  waiting.height = 240;
  waiting.showBlueTitleWidget = false;
  waiting.tag = QStringLiteral("mainlogin");
  // A click beside the box must not close it, because only the cancel button also stops the
  // polling.
  waiting.clickMaskDismiss = false;
  customDialog(std::move(waiting));
  auto run = [](QPointer<UserInfoViewModel> vmArg, LoopTask* pollArg, ThirdPartyType typeArg) -> QCoro::Task<void> {
    std::optional<UserModel> user;
    // Set in the handler rather than returning there, so that the release of the task below is
    // shared by success, cancellation and failure.
    bool failed = false;
    try {
      if (vmArg) user = co_await thirdLogin(*vmArg, *pollArg, typeArg);
    } catch (const std::exception& e) {
      // The waiting box stays until its cancel button: nothing was opened.
      llog().e(QStringLiteral("third-party sign-in: ") + QString::fromUtf8(e.what()));
      failed = true;
    }
    pollArg->deleteLater();
    if (failed) co_return;
    dismissDialog(QStringLiteral("mainlogin"));
    // Without a user only the waiting box has gone, and the login dialog stays for another choice.
    if (!user) co_return;
    dismissDialog(QString::fromLatin1(kLoginDialogTag));
    showToastLocalize(QStringLiteral("tips_loginSuccess"));
  };
  auto task = run(vm_, poll, type);
  (void)task;
}

void loginDialog(UserInfoViewModel& vm, bool showNeedLogin) {
  auto* layer = DialogLayer::instance();
  // Tested before the page is created, so nothing is left without an owner when there is no layer.
  if (!layer) return;
  auto* page = new UserLoginPage(vm);
  PublicDialogArgs args;
  args.width = 1100;
  args.height = 700;
  args.dialogBgColor = Qt::white;
  args.onTapClose = [] {
    // The agreement state is a single shared object that outlives the dialog, so it is reset here
    // and consent does not carry over from an abandoned login.
    AgreementStateVM::instance().reset();
    dismissDialog(QString::fromLatin1(kLoginDialogTag));
  };
  layer->showDialog(publicDialogWidget(page, QStringLiteral("user_login"), args),
                    LayerDialogOptions{QString::fromLatin1(kLoginDialogTag), false});
  // Comes after the dialog has been shown, telling a user who was sent here why it opened.
  if (showNeedLogin) showToastLocalize(QStringLiteral("tips_plsLogin"));
}

// One dialog for two tasks, told apart by the address: an empty one means a new address is to be
// bound, a given one means that address is to be verified.
void emailCheckDialog(UserInfoViewModel& vm, const QString& email, bool autoSendCodeRequest) {
  auto* layer = DialogLayer::instance();
  if (!layer) return;
  // This number picks the widget's form, the request on confirm, the title and the closing
  // message. An empty address gives 2, "bindEmail" and bindNewEmail; any other gives 3,
  // "verifyEmail" and emailVerification.
  const int kind = email.isEmpty() ? 2 : 3;
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(loginPicture(body));
  QPointer<UserInfoViewModel> vmRef(&vm);
  auto confirm = [vmRef, kind](const QString& address, const QString& password, const QString& code) {
    // The kind and the texts are passed as arguments so that they live in the coroutine and not in
    // a closure that is gone after the first wait.
    auto run = [](QPointer<UserInfoViewModel> vmArg, int kindArg, QString addressArg, QString passwordArg,
                  QString codeArg) -> QCoro::Task<void> {
      if (!vmArg) co_return;
      showLoadingLocalize();
      bool ok = false;
      if (kindArg == 2) {
        auto binding = UserInfoViewModelEX::bindNewEmail(*vmArg, codeArg, addressArg, passwordArg);
        ok = co_await binding;
      } else {
        // Needs only the code: address and password from the widget play no part in this case.
        auto verifying = UserInfoViewModelEX::emailVerification(*vmArg, codeArg);
        ok = co_await verifying;
      }
      dismissTopDialog();
      // On failure only the loading box has been closed, so the code can be entered again.
      if (!ok) co_return;
      dismissDialog(QString::fromLatin1(kEmailCheckDialogTag));
      // Only binding adds a new way to log in, so only there does a message explain it; a verified
      // address closes without one.
      if (kindArg != 2) co_return;
      CustomDialogArgs done;
      done.title = QStringLiteral("bindSuccess");
      done.content = QStringLiteral("useBoundEmailToLogin");
      done.cancelTitle = QStringLiteral("iUnderstand");
      done.oktitle = QString();
      customDialog(std::move(done));
    };
    auto task = run(vmRef, kind, address, password, code);
    (void)task;
  };
  row->addWidget(new VerificationEmailWidget(vm.service(), confirm, kind, 500, email, autoSendCodeRequest, body));
  PublicDialogArgs args;
  args.width = 1100;
  args.height = 700;
  args.dialogBgColor = Qt::white;
  args.onTapClose = [] { dismissDialog(QString::fromLatin1(kEmailCheckDialogTag)); };
  layer->showDialog(
      publicDialogWidget(body, kind == 3 ? QStringLiteral("verifyEmail") : QStringLiteral("bindEmail"), args),
      LayerDialogOptions{QString::fromLatin1(kEmailCheckDialogTag), false});
}

// The id makes the answer belong to one account: user 42 gets "NeedBindEmail-42", and declining
// there does not silence the reminder for another user on the same device.
QString needBindEmailKey(qint64 userId) { return QStringLiteral("NeedBindEmail-") + QString::number(userId); }

// Reminds a signed-in user whose address is still unverified. The stored flag has three states:
// absent is set to true and reminds, true reminds again, and false stops it.
void showNeedBindEmailReminder(UserInfoViewModel& vm, KeyValueStore& store) {
  const UserModel user = vm.model();
  // Without an address there is nothing to verify, so an account with an empty e-mail gets no
  // reminder.
  if (!vm.hasLogin() || user.email.isEmpty() || user.emailVerification != 0) return;
  const QString key = needBindEmailKey(user.id);
  // A stored value that is not true (false, or anything unreadable) stops it.
  if (store.hasValue(key) && store.getFlag(key) != std::optional<bool>(true)) return;
  if (!store.hasValue(key)) store.addFlag(key, true);
  QPointer<UserInfoViewModel> vmRef(&vm);
  // Held as a plain pointer, so the store has to outlive both the two-second delay and the dialog
  // whose cancel button writes to it.
  KeyValueStore* storeRef = &store;
  // The user is captured as a copy, so the dialog works with the address and state from the time
  // of the call, not from when the timer fires.
  AppTimer::instance().singleShot(2000, [vmRef, storeRef, key, user] {
    CustomDialogArgs args;
    args.title = QStringLiteral("verifyEmail");
    args.content = QStringLiteral("verifyEmailForSecurity");
    args.contentColor = kGrayTextColor;
    args.oktitle = QStringLiteral("verifyNow");
    args.cancelTitle = QStringLiteral("noRemind");
    args.width = 500;
    args.height = 300;
    args.clickMaskDismiss = false;
    // Stores the false that the check above stops on. Choosing to verify leaves the flag true, so
    // the reminder returns on a later call if the address is still unverified.
    args.onCancel = [storeRef, key] { storeRef->addFlag(key, false); };
    args.onOK = [vmRef, user] {
      if (vmRef && user.emailVerification == 0) emailCheckDialog(*vmRef, user.email);
    };
    customDialog(std::move(args));
  });
}
