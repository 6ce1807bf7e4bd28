/*
 * Builds the controls the account screens share and keeps the state behind them that outlives a
 * single widget: the agreement tick and one countdown per email address. The verification form is
 * put together from AuthField and authButton. Edits in its fields run validate(), which sets the
 * confirm button and then redraws the send button. Once a code has been sent, the form switches to
 * state 2 and the send button follows the countdown stored for the address. Both kinds of shared
 * state announce changes by signal, so a form opened later picks up a countdown still running.
 */
#include "app/pages/auth/account_widgets.h"

#include "app/controls/control_bases.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/core/timer_tools.h"
#include "app/core/url_tool.h"
#include "app/l10n/global_messages.h"
#include "app/net/net_service.h"
#include "app/net/net_service_account.h"
#include "app/pages/auth/account_assets.h"
#include "platform/pictures/picture_file.h"

#include <qcoro/qcorotask.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace {
// Scales a design size to whole pixels. The fraction is cut off, not rounded: a scaled size of
// 37.5 gives 37.
int units(double n) { return int(uiRatio(n)); }

// Writes the colour as #AARRGGBB, a form Qt style sheets accept, so alpha is kept.
QString colourText(const QColor& c) { return c.name(QColor::HexArgb); }

QPixmap authIcon(const QString& name, double side) { return accountPicture(accountAssetPath(name), units(side)); }
}  // namespace

AuthField::AuthField(const QString& iconName, const QString& hintKey, bool password, QWidget* parent)
    : QWidget(parent) {
  // A QWidget subclass does not paint a style sheet's background or border without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  // The style sheet selects by this name, so the border stays on the frame and is not inherited by
  // the edit or the buttons inside.
  setObjectName(QStringLiteral("authField"));
  setStyleSheet(QStringLiteral("#authField { background: white; border: 1px solid #DCDCDC; border-radius: %1px; }")
                    .arg(units(8)));
  setFixedHeight(units(50));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(units(12), 0, units(8), 0);
  row->setSpacing(units(8));
  auto* icon = new QLabel(this);
  icon->setPixmap(authIcon(iconName, 22));
  icon->setFixedSize(units(24), units(24));
  row->addWidget(icon);
  edit_ = new QLineEdit(this);
  edit_->setFrame(false);
  edit_->setFont(appFont(16));
  edit_->setPlaceholderText(controlsMessage(hintKey));
  edit_->setObjectName(hintKey);
  row->addWidget(edit_, 1);
  // Without the password flag eye_ stays null, and eyeButton() then returns null.
  if (password) {
    edit_->setEchoMode(QLineEdit::Password);
    eye_ = new QPushButton(this);
    eye_->setObjectName(QStringLiteral("eye"));
    eye_->setFlat(true);
    eye_->setFixedSize(units(30), units(30));
    eye_->setCursor(Qt::PointingHandCursor);
    // Picks the icon from the current echo mode, so it has to run after each change of the mode.
    // It runs once here for the initial hidden state.
    const auto showEye = [this] {
      const bool hidden = edit_->echoMode() == QLineEdit::Password;
      eye_->setIcon(
          QIcon(authIcon(hidden ? QStringLiteral("eye_hide@2x.png") : QStringLiteral("eye_open@2x.png"), 22)));
      eye_->setIconSize(QSize(units(22), units(22)));
    };
    showEye();
    connect(eye_, &QPushButton::clicked, this, [this, showEye] {
      edit_->setEchoMode(edit_->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
      showEye();
    });
    row->addWidget(eye_);
  }
  connect(edit_, &QLineEdit::textChanged, this, &AuthField::textChanged);
  connect(edit_, &QLineEdit::returnPressed, this, &AuthField::submitted);
}

// The field becomes the widget's owner and the layout appends it, so it lands right of the edit,
// and of the eye if there is one.
void AuthField::setRightWidget(QWidget* widget) {
  widget->setParent(this);
  layout()->addWidget(widget);
}

// setText() still emits textChanged for a new text, so whoever is already connected hears of it.
void AuthField::setReadOnlyText(const QString& text) {
  edit_->setText(text);
  edit_->setReadOnly(true);
}

// Replaces the button's whole style sheet, so it can be called again to switch between the two
// looks. Only the filled look has a separate disabled colour.
void styleAuthButton(QPushButton* button, bool outline) {
  const QString theme = colourText(kThemeColor);
  const QString pale = colourText(QColor::fromRgba(0xFFA9CBF2));
  // Each arg() call fills the lowest markers left. In the filled style the two colours take %1 and
  // %2 together, and the radius then takes %3.
  button->setStyleSheet(
      outline
          ? QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: %2px; }")
                .arg(theme)
                .arg(units(8))
          : QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %3px; }"
                           "QPushButton:disabled { background: %2; }")
                .arg(theme, pale)
                .arg(units(8)));
}

QPushButton* authButton(const QString& titleKey, bool outline, QWidget* parent) {
  auto* button = new QPushButton(controlsMessage(titleKey), parent);
  button->setObjectName(titleKey);
  button->setFont(appFont(16));
  button->setFixedHeight(units(50));
  button->setCursor(Qt::PointingHandCursor);
  styleAuthButton(button, outline);
  return button;
}

AgreementStateVM& AgreementStateVM::instance() {
  static AgreementStateVM vm;
  return vm;
}

// Flips the value and does not set it: two calls in a row leave the tick as it was.
void AgreementStateVM::change() {
  value_ = !value_;
  Q_EMIT changed();
}

// Emits even when the value was already false, so listeners must cope with a signal that brings no
// change.
void AgreementStateVM::reset() {
  value_ = false;
  Q_EMIT changed();
}

namespace {
// The hash holds the countdowns by raw pointer and they have no parent, so an entry taken out must
// also be deleted, as renew() and forgetAll() do.
QHash<QString, EmailTimeLoopVM*>& emailTimeLoops() {
  static QHash<QString, EmailTimeLoopVM*> loops;
  return loops;
}
}  // namespace

EmailTimeLoopVM::EmailTimeLoopVM() {
  task_ = new LoopTask(
      1000, 61000, [] { llog().d(QStringLiteral("finishBlock"), QStringLiteral("djs")); }, this);
}

// Creates the countdown on first request, at 60 and not started. The key is compared exactly, so
// addresses that differ only in case have separate countdowns. The pointer holds until renew() or
// forgetAll() drops the entry; keep it in a QPointer if it is stored.
EmailTimeLoopVM* EmailTimeLoopVM::of(const QString& email) {
  auto& loops = emailTimeLoops();
  auto it = loops.find(email);
  if (it == loops.end()) it = loops.insert(email, new EmailTimeLoopVM);
  return *it;
}

EmailTimeLoopVM* EmailTimeLoopVM::renew(const QString& email) {
  auto& loops = emailTimeLoops();
  // take() gives null for an unknown address. deleteLater() puts the deletion off to the event
  // loop, so a signal handler of the old countdown may still be on the stack here.
  if (auto* old = loops.take(email)) old->deleteLater();
  return of(email);
}

void EmailTimeLoopVM::forgetAll() {
  auto& loops = emailTimeLoops();
  for (auto* loop : std::as_const(loops)) loop->deleteLater();
  loops.clear();
}

// Each tick lowers the state by one, so the first takes 60 to 59, and then tells the watching
// forms. The state is not set back here; a new count from 60 needs renew().
void EmailTimeLoopVM::start() {
  task_->start([this] {
    --state_;
    Q_EMIT changed();
  });
}

bool EmailTimeLoopVM::isRunning() const { return task_->isRunning(); }
bool EmailTimeLoopVM::isFinish() const { return task_->isFinish(); }

namespace {
// The links of the agreement texts: "a" the user agreement, "p" the privacy
// policy, each in the current language.
void openAgreementLink(const QString& which) {
  // Any link name other than "a" opens the privacy policy. The language is read at the click, not
  // when the text was built.
  const QString lang = GlobalMessages::instance().currentLocale();
  UrlTool::openURLFromClick(which == QStringLiteral("a") ? WebUrl::userAgreement(lang) : WebUrl::privacyPolicy(lang));
}
}  // namespace

QWidget* userAgreementLine(double fontSize) {
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("userAgreementLine"));
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(units(6));
  // The click ignores the box's own new value and flips the shared one; the changed signal below
  // then brings the box in line with it.
  auto* tick = new QzCheckBox(
      AgreementStateVM::instance().value(), [](bool) { AgreementStateVM::instance().change(); }, line);
  tick->setObjectName(QStringLiteral("agreementTick"));
  tick->setFixedSize(units(20), units(20));
  // The tick is the connection's context, so the connection ends with it. The shared state lives
  // on after the line is gone and would otherwise call into a deleted box.
  QObject::connect(&AgreementStateVM::instance(), &AgreementStateVM::changed, tick,
                   [tick] { tick->setValue(AgreementStateVM::instance().value()); });
  row->addWidget(tick);
  // One text, so the links run on straight after the lead-in and wrap with
  // it (a lead-in of its own left a gap before the links once it wrapped).
  auto* text = new QLabel(line);
  text->setObjectName(QStringLiteral("userAgreementText"));
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  text->setFont(appFont(fontSize));
  const QString link = QStringLiteral("<a style='color:%1; text-decoration:none' href='%2'>%3</a>");
  const QString theme = kThemeColor.name();
  // The four texts go into one arg() call, which replaces all markers in a single pass, so a
  // percent marker inside a translation is not filled by mistake. The translations are escaped
  // because the label reads HTML.
  text->setText(
      QStringLiteral("<span style='color:#999999'>%1 </span>%2<span style='color:#999999'> %3 </span>%4")
          .arg(controlsMessage(QStringLiteral("user_iAgreeText")).toHtmlEscaped(),
               link.arg(theme, QStringLiteral("a"), controlsMessage(QStringLiteral("user_agreement")).toHtmlEscaped()),
               controlsMessage(QStringLiteral("user_and")).toHtmlEscaped(),
               link.arg(theme, QStringLiteral("p"),
                        controlsMessage(QStringLiteral("user_privetText")).toHtmlEscaped())));
  QObject::connect(text, &QLabel::linkActivated, text, &openAgreementLink);
  row->addWidget(text, 1);
  line->setMinimumHeight(units(25));
  return line;
}

QString sentenceSpace(const QString& locale) {
  return locale.startsWith(QLatin1String("zh")) || locale.startsWith(QLatin1String("ja")) ? QString()
                                                                                          : QStringLiteral(" ");
}

// Shows the prompt as a dialog and returns nothing; the outcome reaches the caller only through
// onOK, which may be empty.
void showNeedAgreement(std::function<void()> onOK) {
  auto* text = new QLabel;
  text->setWordWrap(true);
  text->setTextFormat(Qt::RichText);
  const QString theme = kThemeColor.name();
  // The five pieces are parts of one sentence: they are joined by the
  // language's word space (none in Chinese and Japanese), or English reads
  // "logging inUser Agreement".
  const QString gap = sentenceSpace(GlobalMessages::instance().currentLocale());
  text->setText((QStringLiteral("<span style='color:#999999'>%1</span>%7<a style='color:%6' href='a'>%2</a>"
                                "%7<span style='color:#999999'>%3</span>%7<a style='color:%6' href='p'>%4</a>"
                                "%7<span style='color:#999999'>%5</span>"))
                    .arg(controlsMessage(QStringLiteral("readBeforeLogin")).toHtmlEscaped(),
                         controlsMessage(QStringLiteral("user_agreement")).toHtmlEscaped(),
                         controlsMessage(QStringLiteral("user_and")).toHtmlEscaped(),
                         controlsMessage(QStringLiteral("user_privetText")).toHtmlEscaped(),
                         controlsMessage(QStringLiteral("allTerms")).toHtmlEscaped(), theme, gap));
  // The font and the width must be settled before the height is measured below.
  text->setFont(appFont(17));
  QObject::connect(text, &QLabel::linkActivated, text, &openAgreementLink);
  text->setFixedWidth(units(450));
  // Keeps the text height between 40 units and three lines of 17 at 1.5 spacing, which is 76.5
  // units.
  const int textHeight = std::max(units(40), std::min(text->heightForWidth(units(450)), units(17 * 1.5 * 3)));
  CustomDialogArgs args;
  args.title = QStringLiteral("userAgreementAndPrivacyPolicy");
  args.contentWidget.reset(text);
  args.oktitle = QStringLiteral("agreeAndContinue");
  args.tag = QStringLiteral("showNeedAgreement");
  // The text height is in pixels while the dialog height is in design units, so it is divided by
  // the scale. At a scale of 1, heights of 40 and 76 pixels give 260 and 296.
  args.height = 220 + textHeight / uiRatio(1.0);
  args.onOK = [onOK] {
    // This flips the tick, so the box ends up ticked only if it was clear when OK was pressed. It
    // comes before onOK so that the callback already sees the new value.
    AgreementStateVM::instance().change();
    if (onOK) onOK();
  };
  customDialog(std::move(args));
}

// Builds the form for its kind and wires it up last. The net service is kept by reference and has
// to outlive the form and any request it started.
VerificationEmailWidget::VerificationEmailWidget(NetService& net, Confirm confirm, int kind, double width,
                                                 const QString& email, bool autoSendCodeRequest, QWidget* parent)
    : QWidget(parent), net_(net), confirmAction_(std::move(confirm)), kind_(kind), autoSend_(autoSendCodeRequest) {
  setObjectName(QStringLiteral("verificationEmailWidget"));
  setFixedWidth(units(width));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(units(40), units(20), units(40), units(20));
  col->setSpacing(units(20));
  if (kind_ == 1) {
    auto* title = new TextLocalize(QStringLiteral("forgotPassword"), TextLocalizeArgs{.fontSize = 26});
    col->addWidget(title);
  } else {
    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap::fromImage(platform::readPictureFile(brandAssetPath(QStringLiteral("login_logo.png")))
                                           .scaledToWidth(units(100), Qt::SmoothTransformation)));
    col->addWidget(logo, 0, Qt::AlignHCenter);
  }
  email_ = new AuthField(QStringLiteral("icon_email@2x.png"), QStringLiteral("user_hintPleaseEmail"), false, this);
  // Kind 3 locks the field even when the address is empty; the other kinds lock it only when an
  // address is given.
  if (kind_ == 3 || !email.isEmpty()) email_->setReadOnlyText(email);
  col->addWidget(email_);
  code_ =
      new AuthField(QStringLiteral("verify@2x.png"), QStringLiteral("user_hintPleaseVerificationCode"), false, this);
  send_ = authButton(QStringLiteral("user_freeGet"));
  // Set before the width is measured below, since authButton() starts with a larger font. The
  // fixed size also replaces the height of 50 given there.
  send_->setFont(appFont(14));
  // 110 units, wider where the language's caption needs more; the countdown
  // that replaces it is shorter.
  send_->setFixedSize(std::max(units(110), send_->fontMetrics().horizontalAdvance(send_->text()) + units(16)),
                      units(35));
  code_->setRightWidget(send_);
  col->addWidget(code_);
  // Kind 3 leaves password_ null and puts a gap of a field's height in its place. Code that reads
  // password_ must allow for that.
  if (kind_ != 3) {
    password_ = new AuthField(QStringLiteral("key@3x.png"), QStringLiteral("user_hintPleaseNewPassword"), true, this);
    col->addWidget(password_);
  } else {
    col->addSpacing(units(50));
  }
  confirm_ = authButton(kind_ == 1 ? QStringLiteral("user_resetPassword") : QStringLiteral("button_ok"));
  confirm_->setFixedWidth(units(width / 2));
  col->addWidget(confirm_, 0, Qt::AlignHCenter);
  col->addStretch(1);

  for (AuthField* f : {email_, code_, password_}) {
    if (!f) continue;
    connect(f, &AuthField::textChanged, this, [this] { validate(); });
    // Enter in a field acts like a click on the confirm button, but only while the form is valid.
    connect(f, &AuthField::submitted, this, [this] {
      if (confirm_->isEnabled()) confirm_->click();
    });
  }
  connect(confirm_, &QPushButton::clicked, this,
          [this] { confirmAction_(email_->text(), password_ ? password_->text() : QString(), code_->text()); });
  connect(send_, &QPushButton::clicked, this, [this] { sendVerify(); });
  // The address was filled in before the signals were connected, so the first state of both
  // buttons has to be worked out here.
  validate();
}

// A widget can be shown many times; autoSent_ limits the automatic request to the first. The timer
// does not belong to the form, so the QPointer covers a form closed during the delay.
void VerificationEmailWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!autoSend_ || autoSent_) return;
  autoSent_ = true;
  QPointer<VerificationEmailWidget> self(this);
  AppTimer::instance().singleShot(600, [self] {
    if (self) self->sendVerify();
  });
}

void VerificationEmailWidget::validate() {
  const bool emailOk = isValidEmail(email_->text());
  // The test for kind 3 must come first: it keeps the null password_ from being read.
  const bool valid = emailOk && !code_->text().isEmpty() && (kind_ == 3 || isValidPassword(password_->text()));
  confirm_->setEnabled(valid);
  // State 0 means no valid address, 1 ready to send, 2 code sent. State 2 is left alone, so typing
  // during a countdown does not bring the send caption back.
  if (sendState_ != 2) sendState_ = emailOk ? 1 : 0;
  drawSendButton();
}

// Follows one countdown at a time. After renew() the address has a new object, so the old
// connection is cut and the new one made; without this the button would stop counting.
void VerificationEmailWidget::watch(EmailTimeLoopVM* loop) {
  if (watched_ == loop) return;
  if (watchConnection_) disconnect(watchConnection_);
  watched_ = loop;
  watchConnection_ = connect(loop, &EmailTimeLoopVM::changed, this, [this] { drawSendButton(); });
}

void VerificationEmailWidget::drawSendButton() {
  if (sendState_ != 2) {
    send_->setText(controlsMessage(QStringLiteral("user_freeGet")));
    send_->setEnabled(sendState_ == 1);
    return;
  }
  // Remembers the address at the first draw in state 2, so the redraws that typing triggers keep
  // to the same countdown.
  if (sentEmail_.isEmpty()) sentEmail_ = email_->text();
  EmailTimeLoopVM* loop = EmailTimeLoopVM::of(sentEmail_);
  watch(loop);
  // A countdown that already ran out stays out until a new code renews it.
  if (!loop->isRunning() && !loop->isFinish()) loop->start();
  llog().d(QStringLiteral("time ") + QString::number(loop->state()), QStringLiteral("djs"));
  // At 42 the button reads "42s" and is disabled; at 0 or below the caption returns and it can be
  // pressed.
  const bool counting = loop->state() > 0;
  send_->setText(counting ? QString::number(loop->state()) + QLatin1Char('s')
                          : controlsMessage(QStringLiteral("user_freeGet")));
  send_->setEnabled(!counting);
}

// Asks for a code for the address in the field and moves the button to the countdown on success.
// An empty address does nothing.
void VerificationEmailWidget::sendVerify() {
  const QString email = email_->text();
  if (email.isEmpty()) return;
  EmailTimeLoopVM* loop = EmailTimeLoopVM::of(email);
  // The countdown outlives the form, so a form reopened while it runs shows the seconds left and
  // sends no second request.
  if (loop->isRunning()) {
    sendState_ = 2;
    drawSendButton();
    return;
  }
  QPointer<VerificationEmailWidget> self(this);
  // The lambda captures nothing and takes its values as parameters, because a coroutine copies
  // parameters into its own frame. Captures would live in the lambda object, which is gone once
  // sendVerify() returns, while the coroutine is still waiting.
  auto run = [](QPointer<VerificationEmailWidget> selfArg, NetService& netArg, QString emailArg,
                int kindArg) -> QCoro::Task<void> {
    showLoadingLocalize();
    const bool sent = (co_await NetServiceUser::sendVerificationCode(netArg, emailArg, kindArg)).ok();
    // Closes the loading dialog before the checks below, so it goes away on failure too and when
    // the form no longer exists.
    dismissTopDialog();
    if (!sent || !selfArg) co_return;
    showToastLocalize(QStringLiteral("tips_hasSend"));
    // Must come before the redraw: a finished countdown would leave the button enabled with no
    // seconds shown. One that never started is used as it is, and drawSendButton() starts it.
    if (EmailTimeLoopVM::of(emailArg)->isFinish()) EmailTimeLoopVM::renew(emailArg);
    selfArg->sendState_ = 2;
    selfArg->drawSendButton();
  };
  // The coroutine runs at once up to its first wait, and dropping the task object does not cancel
  // it.
  auto task = run(self, net_, email, kind_);
  (void)task;
}
