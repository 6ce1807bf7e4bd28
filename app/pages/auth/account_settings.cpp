/*
 * Builds the account settings page and the dialogs opened from it: bindings, password change and
 * account deactivation. The page and the binding list redraw from scratch whenever the view model
 * emits changed. The password, nickname, unbind and deactivation actions run as detached
 * coroutines that show a loading dialog, await a view model call and close the loading dialog
 * before acting on the result. Dialogs are opened and closed by tag, so the tag given to
 * showDialog and to dismissDialog must match.
 */
#include "app/pages/auth/account_settings.h"

#include "app/controls/arrow_icon.h"
#include "app/controls/circular_image_widget.h"
#include "app/controls/control_bases.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/core/timer_tools.h"
#include "app/net/code_stream.h"
#include "app/net/net_service.h"
#include "app/pages/auth/account_assets.h"
#include "app/pages/auth/account_widgets.h"
#include "app/pages/auth/avatar_dialog.h"
#include "app/pages/auth/country_list.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/auth/third_party_login.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/auth/user_info_view_model_ex.h"
#include "platform/pictures/picture_file.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
int spx(double n) { return int(uiRatio(n)); }

constexpr double kPageWidth = 700;  // the settings dialog's width, design units

QLabel* settingsIcon(const QString& path, double side, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(accountPicture(path, spx(side)));
  return label;
}

// Empties a layout for a redraw. A layout does not own its widgets, so they are deleted apart from
// their items; deleteLater is needed because a redraw can come from the click handler of a row
// that is being removed. A nested layout is itself the item, so its contents go first and the
// delete then frees it.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    if (QLayout* l = item->layout()) clearLayout(l);
    delete item;
  }
}

// ---- binding ---------------------------------------------------------------
bool isBound(const UserModel& u, ThirdPartyType type) {
  switch (type) {
    case ThirdPartyType::apple: return hasBindApple(u);
    case ThirdPartyType::facebook: return hasBindFaceBook(u);
    case ThirdPartyType::amazon: return hasBindAmazon(u);
    case ThirdPartyType::google: return hasBindGoogle(u);
    case ThirdPartyType::email: return false;
  }
  return false;
}

// Asks before unbinding, or, when this is the only binding left, explains why it cannot go and
// offers the email dialog in its place. The view model may be destroyed while a dialog is open,
// hence the guarded pointer and the new test in each callback.
void askUnbind(QPointer<UserInfoViewModel> vm, ThirdPartyType type) {
  if (!vm) return;
  if (isOnlyOneBind(vm->model())) {
    CustomDialogArgs args;
    args.tag = QStringLiteral("cantunbind");
    args.title = QStringLiteral("cannotUnbind");
    args.content = QStringLiteral("cannotUnbindReason");
    args.oktitle = QStringLiteral("goBind");
    args.onOK = [vm] {
      if (vm) emailCheckDialog(*vm, vm->model().email);
    };
    customDialog(std::move(args));
    return;
  }
  CustomDialogArgs args;
  args.tag = QStringLiteral("unbind");
  args.title = QStringLiteral("tips");
  args.content = QStringLiteral("confirmUnbind");
  args.onOK = [vm, type] {
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, while captures would live in the lambda object, which is gone once this
    // callback returns. The other coroutine lambdas below follow the same rule.
    auto run = [](QPointer<UserInfoViewModel> vmArg, ThirdPartyType typeArg) -> QCoro::Task<void> {
      showLoadingLocalize();
      if (vmArg) co_await UserInfoViewModelEX::unbind(*vmArg, typeArg);
      // Closes the loading dialog, also when the view model was gone and nothing was unbound; the
      // rows themselves follow the changed signal.
      dismissTopDialog();
    };
    // QCoro starts the coroutine at once, and destroying the Task does not cancel it, so the work
    // goes on after this scope.
    auto task = run(vm, type);
    (void)task;
  };
  customDialog(std::move(args));
}

// Shows a waiting dialog while thirdBind works with a poll object. The cancel button, and either
// button of the error dialog, only cancel the poll; the coroutine below owns it and deletes it
// when thirdBind has returned or thrown. Dialogs can outlive that moment, so they hold guarded
// pointers.
void startBinding(QPointer<UserInfoViewModel> vm, ThirdPartyType type) {
  if (!vm) return;
  auto* poll = new LoopTask(2000, 2592000000LL);
  QPointer<LoopTask> pollRef(poll);
  CustomDialogArgs waiting;
  waiting.tag = QStringLiteral("bindLogin");
  waiting.title = QString();
  waiting.contentWidget.reset(loadingBoxWidget(QStringLiteral("binding")));
  waiting.oktitle = QString();
  waiting.cancelTitle = QStringLiteral("cancelBinding");
  waiting.onCancel = [pollRef] {
    if (pollRef) pollRef->cancel();
  };
  waiting.width = 300;
  waiting.height = 240;
  waiting.showBlueTitleWidget = false;
  // A click beside the dialog must not hide it while the attempt is still running.
  waiting.clickMaskDismiss = false;
  customDialog(std::move(waiting));
  // Only codes published from now on: the stream's held value is not seen.
  auto* watch = new QObject(poll);
  // watch is both the connection's context and a child of poll, so the listener ends with the
  // attempt or after the first 2021, whichever comes first.
  QObject::connect(&vm->service().errorCodes(), &CodeStream::published, watch, [watch, pollRef](int code) {
    if (code != 2021) return;
    watch->deleteLater();
    dismissDialog(QStringLiteral("bindLogin"));
    CustomDialogArgs failed;
    failed.title = QStringLiteral("bindFailed");
    failed.content = QStringLiteral("accountAlreadyBound");
    failed.cancelTitle = QStringLiteral("iUnderstand");
    failed.oktitle = QStringLiteral("button_ok");
    const auto stop = [pollRef] {
      if (pollRef) pollRef->cancel();
    };
    failed.onOK = stop;
    failed.onCancel = stop;
    customDialog(std::move(failed));
  });
  auto run = [](QPointer<UserInfoViewModel> vmArg, LoopTask* pollArg, ThirdPartyType typeArg) -> QCoro::Task<void> {
    std::optional<UserModel> user;
    // A throw must not skip the cleanup below: it is logged, user stays empty and the poll is
    // still deleted.
    try {
      if (vmArg) user = co_await thirdBind(*vmArg, *pollArg, typeArg);
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("binding: ") + QString::fromUtf8(e.what()));
    }
    // The attempt is over: its watch for 2021 ends with it.
    pollArg->deleteLater();
    if (user) dismissDialog(QStringLiteral("bindLogin"));
  };
  auto task = run(vm, poll, type);
  (void)task;
}

// Lists the accounts that can be bound, one button row each, and starts binding or unbinding on a
// click. It draws from the view model alone, so a finished bind or unbind shows up when changed is
// emitted.
class BindDialogBody : public QWidget {
 public:
  explicit BindDialogBody(UserInfoViewModel& vm) : vm_(&vm) {
    setObjectName(QStringLiteral("bindDialogBody"));
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(spx(30), spx(20), spx(30), spx(20));
    connect(&vm, &UserInfoViewModel::changed, this, [this] { redraw(); });
    redraw();
  }

 private:
  void redraw() {
    clearLayout(col_);
    if (!vm_) return;
    const UserModel user = vm_->model();
    // Google is not offered in this list, though isBound knows it and the settings page shows its
    // icon.
    for (ThirdPartyType type : {ThirdPartyType::apple, ThirdPartyType::facebook, ThirdPartyType::amazon}) {
      const auto meta = info(type);
      const bool bound = isBound(user, type);
      auto* row = new QPushButton(this);
      row->setObjectName(QStringLiteral("bind_") + QString::fromLatin1(meta.displayName));
      row->setFlat(true);
      row->setFixedHeight(spx(60));
      row->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 1px solid #E8E8E8; }"));
      auto* line = new QHBoxLayout(row);
      line->addWidget(settingsIcon(QStringLiteral(":/") + QString::fromLatin1(meta.icon), 32, row));
      auto* name = new QLabel(controlsMessage(QString::fromLatin1(meta.displayName)), row);
      name->setFont(appFont(16));
      line->addWidget(name, 1);
      auto* status = new QLabel(controlsMessage(bound ? QStringLiteral("bound") : QStringLiteral("bind")), row);
      status->setObjectName(QStringLiteral("bindStatus"));
      status->setAlignment(Qt::AlignCenter);
      status->setFixedSize(spx(120), spx(34));
      // A bound account gets a filled label, an unbound one an outline. In the second string %1
      // stands twice, and the first arg call fills both places.
      status->setStyleSheet(
          bound
              ? QStringLiteral("background: %1; color: white; border-radius: %2px;").arg(kThemeColor.name()).arg(spx(6))
              : QStringLiteral("background: white; color: %1; border: 1px solid %1; border-radius: %2px;")
                    .arg(kThemeColor.name())
                    .arg(spx(6)));
      line->addWidget(status);
      QPointer<UserInfoViewModel> vm = vm_;
      // bound is the state at drawing time; a change in the model rebuilds the row with a fresh
      // handler, so the click matches the label shown.
      connect(row, &QPushButton::clicked, this, [vm, type, bound] {
        if (bound)
          askUnbind(vm, type);
        else
          startBinding(vm, type);
      });
      col_->addWidget(row);
    }
    col_->addStretch(1);
  }

  QPointer<UserInfoViewModel> vm_;
  QVBoxLayout* col_ = nullptr;
};

// ---- settings page -----------------------------------------------------------
QLabel* greyText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(appFont(15));
  label->setStyleSheet(QStringLiteral("color: #999999;"));
  return label;
}

// Opens the password dialog. Save stays disabled until both fields hold at least 6 characters, and
// a save closes the dialog only if it succeeded, so a failure leaves the typed text in place.
void showPasswordDialog(QPointer<UserInfoViewModel> vm) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("passwordDialogBody"));
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(spx(40), spx(30), spx(40), spx(30));
  col->setSpacing(spx(20));
  auto* current = new AuthField(QStringLiteral("key@3x.png"), QStringLiteral("user_currentPassword"), true, body);
  auto* next = new AuthField(QStringLiteral("key@3x.png"), QStringLiteral("user_newPassword"), true, body);
  auto* save = authButton(QStringLiteral("button_save"), false, body);
  col->addWidget(current);
  col->addWidget(next);
  col->addWidget(save);
  const auto validate = [current, next, save] {
    save->setEnabled(current->text().size() >= 6 && next->text().size() >= 6);
  };
  validate();
  QObject::connect(current, &AuthField::textChanged, body, validate);
  QObject::connect(next, &AuthField::textChanged, body, validate);
  QObject::connect(save, &QPushButton::clicked, body, [vm, current, next] {
    // The new password comes first and the old one second, here and in changePassword; both are
    // strings, so a swap would compile.
    auto run = [](QPointer<UserInfoViewModel> vmArg, QString freshArg, QString oldArg) -> QCoro::Task<void> {
      showLoadingLocalize();
      bool ok = false;
      if (vmArg) {
        auto changing = UserInfoViewModelEX::changePassword(*vmArg, freshArg, oldArg);
        ok = co_await changing;
      }
      // The loading dialog lies on top and has to go first, on failure too.
      dismissTopDialog();
      if (!ok) co_return;
      dismissDialog(QStringLiteral("user_changePassword"));
      showToastLocalize(QStringLiteral("tips_changeSuccess"));
    };
    auto task = run(vm, next->text(), current->text());
    (void)task;
  });
  PublicDialogArgs args;
  args.width = 500;
  args.height = 360;
  args.dialogBgColor = Qt::white;
  args.onTapClose = [] { dismissDialog(QStringLiteral("user_changePassword")); };
  DialogLayer::instance()->showDialog(publicDialogWidget(body, QStringLiteral("user_changePassword"), args),
                                      LayerDialogOptions{QStringLiteral("user_changePassword"), false});
}

// Asks for confirmation with a ten-second wait before the OK button works. The countdown and the
// button handlers hang on body, so they end when it is destroyed.
void showDeactivateDialog(QPointer<UserInfoViewModel> vm) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("deactivateDialogBody"));
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(spx(40), spx(30), spx(40), spx(30));
  auto* text = new QLabel(controlsMessage(QStringLiteral("user_deletedAccountDescribe")), body);
  text->setWordWrap(true);
  text->setFont(appFont(15));
  col->addWidget(text, 1);
  auto* row = new QHBoxLayout;
  auto* cancel = authButton(QStringLiteral("button_cancel"), true, body);
  auto* ok = authButton(QStringLiteral("button_ok"), false, body);
  ok->setObjectName(QStringLiteral("deactivateOk"));
  row->addWidget(cancel);
  row->addWidget(ok);
  col->addLayout(row);
  auto left = std::make_shared<int>(10);
  const auto draw = [ok, left] {
    ok->setText(deactivateOkLabel(*left));
    ok->setEnabled(*left <= 0);
  };
  draw();
  // Ten ticks take the counter from 10 to 0 and enable the button; the 11000 limit leaves room for
  // an eleventh, which the test on left turns into a plain redraw.
  auto* countdown = new LoopTask(1000, 11000, {}, body);
  countdown->start([left, draw] {
    if (*left > 0) --*left;
    draw();
  });
  QObject::connect(cancel, &QPushButton::clicked, body,
                   [] { dismissDialog(QStringLiteral("user_deletedAccountTitle")); });
  QObject::connect(ok, &QPushButton::clicked, body, [vm] {
    auto run = [](QPointer<UserInfoViewModel> vmArg) -> QCoro::Task<void> {
      showLoadingLocalize();
      bool accepted = false;
      if (vmArg) {
        auto cancelling = UserInfoViewModelEX::cancelAccount(*vmArg);
        accepted = co_await cancelling;
      }
      dismissTopDialog();
      // Not accepted: the dialog stays open. On acceptance the confirmation closes first and then
      // the settings dialog under it.
      if (!accepted) co_return;
      dismissDialog(QStringLiteral("user_deletedAccountTitle"));
      dismissDialog(QString::fromLatin1(kUserSettingDialogTag));
    };
    auto task = run(vm);
    (void)task;
  });
  PublicDialogArgs args;
  args.width = 500;
  args.height = 320;
  args.dialogBgColor = Qt::white;
  args.onTapClose = [] { dismissDialog(QStringLiteral("user_deletedAccountTitle")); };
  DialogLayer::instance()->showDialog(publicDialogWidget(body, QStringLiteral("user_deletedAccountTitle"), args),
                                      LayerDialogOptions{QStringLiteral("user_deletedAccountTitle"), false});
}

// The settings page: a column of rows rebuilt on each changed signal. What must survive a rebuild,
// namely the nickname edit mode and the fetched country name, is kept in members rather than in
// the child widgets.
class UserSettingPage : public QWidget {
 public:
  explicit UserSettingPage(UserInfoViewModel& vm) : vm_(&vm) {
    setObjectName(QStringLiteral("userSettingPage"));
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(spx(30), spx(10), spx(30), spx(20));
    connect(&vm, &UserInfoViewModel::changed, this, [this] { redraw(); });
    redraw();
  }

 private:
  // One row: the title (over a small grey description when given), then
  // on the right the row's pieces in order (its value, its icon or arrow).
  QPushButton* row(const QString& name, const QString& titleKey, QList<QWidget*> right, std::function<void()> onTap,
                   const QString& describeKey = {}) {
    auto* r = new QPushButton(this);
    r->setObjectName(name);
    r->setFlat(true);
    r->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 1px solid #E8E8E8; }"));
    auto* line = new QHBoxLayout(r);
    line->setSpacing(spx(8));
    auto* title = new QLabel(controlsMessage(titleKey), r);
    title->setFont(appFont(16));
    int height = spx(56);
    if (describeKey.isEmpty()) {
      line->addWidget(title, 1);
    } else {
      auto* texts = new QVBoxLayout;
      texts->setSpacing(spx(4));
      texts->addWidget(title);
      auto* describe = new QLabel(controlsMessage(describeKey), r);
      describe->setObjectName(describeKey);
      describe->setFont(appFont(12));
      describe->setStyleSheet(QStringLiteral("color: #999999;"));
      describe->setWordWrap(true);
      texts->addWidget(describe);
      line->addLayout(texts, 1);
      // As high as the wrapped description needs beside the row's pieces.
      const int textWidth = int(uiRatio(kPageWidth - 60 - 80));
      // The width is 700 - 60 - 80 = 560 design units before scaling, 60 being the page's side
      // margins of 30 each. The height of 10000 is just a bound large enough not to limit the
      // wrapped text.
      const QRect wrapped = QFontMetrics(describe->font())
                                .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, describe->text());
      height = std::max(height, QFontMetrics(title->font()).height() + wrapped.height() + spx(4 + 24));
    }
    // QPushButton reckons its size hint from its own text and icon, not from a layout inside it,
    // so the height has to be set.
    r->setFixedHeight(height);
    // Adding a piece makes it a child of the row, so it is deleted with the row on the next
    // redraw.
    for (QWidget* piece : right) line->addWidget(piece);
    if (onTap) connect(r, &QPushButton::clicked, this, std::move(onTap));
    col_->addWidget(r);
    return r;
  }

  QLabel* rowIcon(const QString& file, const QString& name) {
    QLabel* icon = settingsIcon(accountAssetPath(file), 24, this);
    icon->setObjectName(name);
    return icon;
  }

  // Rebuilds the whole column from a copy of the model. Handlers that need a model value capture
  // that copy, so what a tap uses is what the row showed.
  void redraw() {
    clearLayout(col_);
    if (!vm_) return;
    const UserModel u = vm_->model();
    QPointer<UserInfoViewModel> vm = vm_;
    // The strip covers two cases: no address yet asks to bind one, an unverified address asks to
    // verify it.
    if (u.emailVerification == 0) {
      auto* strip = new QPushButton(this);
      strip->setObjectName(QStringLiteral("noticeStrip"));
      strip->setFixedHeight(spx(40));
      strip->setStyleSheet(
          QStringLiteral(
              "QPushButton { background: #FFF7E0; border: none; color: %1; text-align: left; padding-left: %2px; }")
              .arg(kThemeColor.name())
              .arg(spx(12)));
      strip->setText(controlsMessage(u.email.isEmpty() ? QStringLiteral("bindEmailForSecurity")
                                                       : QStringLiteral("verifyEmailForSecurity")));
      strip->setIcon(QIcon(
          QPixmap::fromImage(platform::readPictureFile(accountAssetPath(QStringLiteral("notice_yellow@2x.png"))))));
      connect(strip, &QPushButton::clicked, this, [vm, u] {
        if (vm) emailCheckDialog(*vm, u.email);
      });
      col_->addWidget(strip);
    }
    const auto openAvatar = [vm] {
      if (vm) showAvatarDialog(*vm);
    };
    CircularImageOptions avatar;
    avatar.height = uiRatio(40);
    avatar.width = uiRatio(40);
    avatar.onTap = openAvatar;
    row(QStringLiteral("user_userImage"), QStringLiteral("user_userImage"),
        {circularImageWidget(u.avatar, avatar), forwardArrow(this)}, openAvatar);
    // Nickname: showing, or editing with its own save.
    if (!editingName_) {
      row(QStringLiteral("user_userNickname"), QStringLiteral("user_userNickname"),
          {greyText(u.nickname, this), rowIcon(QStringLiteral("text_eidt@2x.png"), QStringLiteral("editIcon"))},
          [this] {
            // The redraw removes the very row that was clicked, which works only because
            // clearLayout defers the deletion.
            editingName_ = true;
            redraw();
          });
    } else {
      auto* editor = new QWidget(this);
      auto* line = new QHBoxLayout(editor);
      line->setContentsMargins(0, 0, 0, 0);
      auto* edit = new QLineEdit(u.nickname, editor);
      edit->setObjectName(QStringLiteral("nicknameEdit"));
      auto* save = authButton(QStringLiteral("button_save"), false, editor);
      save->setFixedSize(spx(90), spx(34));
      line->addWidget(edit);
      line->addWidget(save);
      // A tap on the row beside the editor leaves edit mode without saving.
      row(QStringLiteral("user_userNickname"), QStringLiteral("user_userNickname"), {editor}, [this] {
        editingName_ = false;
        redraw();
      });
      connect(save, &QPushButton::clicked, this, [this, edit] { saveNickname(edit->text()); });
    }
    auto* country = greyText(countryName_, this);
    country->setObjectName(QStringLiteral("countryName"));
    // The name is fetched again only for a new country id.
    if (!countryFetched_ || *countryFetched_ != u.setCountryId) {
      // Noted before the request goes out: a redraw during the wait then finds the same id and
      // sends no second one.
      countryFetched_ = u.setCountryId;
      countryName_.clear();
      auto fetch = [](QPointer<UserInfoViewModel> vmArg, QPointer<QWidget> pageArg, qint64 idArg) -> QCoro::Task<void> {
        if (!vmArg) co_return;
        // A failed fetch leaves the row blank; the client has said why.
        const QString name = (co_await NetServiceUser::getCountryName(vmArg->service(), idArg)).value_or(QString());
        auto* page = static_cast<UserSettingPage*>(pageArg.data());
        // Drops a late answer. If id 5 was asked for and then 7, the answer for 5 finds 7 stored
        // and returns; the page may also have been closed meanwhile.
        if (!page || page->countryFetched_ != idArg) co_return;
        page->countryName_ = name;
        // The labels are looked up anew by name because redraws during the wait may have replaced
        // the one built above.
        for (auto* label : page->findChildren<QLabel*>(QStringLiteral("countryName"))) label->setText(name);
      };
      auto fetching = fetch(vm, QPointer<QWidget>(this), u.setCountryId);
      (void)fetching;
    }
    row(QStringLiteral("countryRegion"), QStringLiteral("countryRegion"), {country, forwardArrow(this)}, [vm, u] {
      if (vm) showCountryDialog(*vm, u.setCountryId);
    });
    row(QStringLiteral("user_userID"), QStringLiteral("user_userID"),
        {greyText(QString::number(u.id), this), rowIcon(QStringLiteral("copy@2x.png"), QStringLiteral("copyIcon"))},
        [u] {
          QApplication::clipboard()->setText(QString::number(u.id));
          showToastLocalize(QStringLiteral("Copied_to_clipboard"));
        });
    auto* email = new QLabel(u.email.isEmpty() ? controlsMessage(QStringLiteral("notBound")) : u.email, this);
    email->setObjectName(QStringLiteral("emailText"));
    email->setFont(appFont(15));
    email->setStyleSheet(!u.email.isEmpty() && u.emailVerification == 0 ? QStringLiteral("color: red;")
                                                                        : QStringLiteral("color: #999999;"));
    QList<QWidget*> emailPieces{email};
    // Nothing further to do for a verified address: no arrow.
    if (u.email.isEmpty() || u.emailVerification == 0) emailPieces << forwardArrow(this);
    row(QStringLiteral("user_email"), QStringLiteral("user_email"), emailPieces, [vm, u] {
      if (vm && u.emailVerification == 0) emailCheckDialog(*vm, u.email);
    });
    auto* links = new QWidget(this);
    auto* linkRow = new QHBoxLayout(links);
    linkRow->setContentsMargins(0, 0, 0, 0);
    for (ThirdPartyType t :
         {ThirdPartyType::apple, ThirdPartyType::google, ThirdPartyType::amazon, ThirdPartyType::facebook})
      if (isBound(u, t)) {
        auto* icon = settingsIcon(QStringLiteral(":/") + QString::fromLatin1(info(t).icon), 24, links);
        icon->setObjectName(QStringLiteral("linked_") + QString::fromLatin1(info(t).displayName));
        linkRow->addWidget(icon);
      }
    row(QStringLiteral("otherLoginMethods"), QStringLiteral("otherLoginMethods"), {links, forwardArrow(this)}, [vm] {
      if (vm) showBindDialog(*vm);
    });
    // The switch's new position is not passed on: subscribe gets just the view model, and a redraw
    // sets the switch from isSubscribe.
    auto* subscribeSwitch = switchButton(
        [this](bool) {
          auto run = [](QPointer<UserInfoViewModel> vmArg) -> QCoro::Task<void> {
            if (vmArg) co_await UserInfoViewModelEX::subscribe(*vmArg);
          };
          auto switching = run(vm_);
          (void)switching;
        },
        u.isSubscribe == 1);
    subscribeSwitch->setObjectName(QStringLiteral("subscribeSwitch"));
    row(QStringLiteral("user_subscribe"), QStringLiteral("user_subscribe"), {subscribeSwitch}, {},
        QStringLiteral("user_subscribeDescribe"));
    if (!u.email.isEmpty())
      row(QStringLiteral("user_changePassword"), QStringLiteral("user_changePassword"), {},
          [vm] { showPasswordDialog(vm); });
    row(QStringLiteral("user_deletedAccount"), QStringLiteral("user_deletedAccount"), {},
        [vm] { showDeactivateDialog(vm); });
    auto* logout = new QPushButton(controlsMessage(QStringLiteral("user_logout")), this);
    logout->setObjectName(QStringLiteral("user_logout"));
    logout->setFixedHeight(spx(48));
    logout->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: red; border: 1px solid #E8E8E8; border-radius: %1px; }")
            .arg(spx(8)));
    // The dialog closes at once; the sign-out is not awaited and runs on by itself.
    connect(logout, &QPushButton::clicked, this, [vm] {
      if (vm) {
        auto signingOut = UserInfoViewModelEX::userLogout(*vm);
        (void)signingOut;
      }
      dismissDialog(QString::fromLatin1(kUserSettingDialogTag));
    });
    col_->addSpacing(spx(20));
    col_->addWidget(logout);
    col_->addStretch(1);
  }

  // Sends a changed nickname; an unchanged one just ends editing, with no request. A failed change
  // ends editing as well, and the row then shows the model's name again.
  void saveNickname(const QString& text) {
    if (!vm_) return;
    if (text == vm_->model().nickname) {
      editingName_ = false;
      redraw();
      return;
    }
    auto run = [](QPointer<UserInfoViewModel> vmArg, QPointer<QWidget> pageArg, QString nameArg) -> QCoro::Task<void> {
      showLoadingLocalize();
      bool ok = false;
      if (vmArg) {
        auto renaming = UserInfoViewModelEX::changeNickName(*vmArg, nameArg);
        ok = co_await renaming;
      }
      dismissTopDialog();
      showToastLocalize(ok ? QStringLiteral("tips_changeSuccess") : QStringLiteral("tips_changeFailed"));
      // The page may have been closed during the request. The cast holds because saveNickname
      // passes this.
      if (auto* p = static_cast<UserSettingPage*>(pageArg.data())) {
        p->editingName_ = false;
        p->redraw();
      }
    };
    auto task = run(vm_, QPointer<QWidget>(this), text);
    (void)task;
  }

  QPointer<UserInfoViewModel> vm_;
  QVBoxLayout* col_ = nullptr;
  bool editingName_ = false;
  // Empty until the first fetch, so an id of 0 is still fetched once.
  std::optional<qint64> countryFetched_;
  QString countryName_;
};
}  // namespace

// A count of 3 gives the OK text followed by (3s); 0 or less gives the plain text, the same limit
// at which the button is enabled.
QString deactivateOkLabel(int secondsLeft) {
  if (secondsLeft <= 0) return controlsMessage(QStringLiteral("button_ok"));
  return controlsMessage(QStringLiteral("button_ok")) + QStringLiteral("(") + QString::number(secondsLeft) +
         QStringLiteral("s)");
}

// Without a dialog layer nothing is built: the test comes before the new widget, which would
// otherwise have no owner.
void showBindDialog(UserInfoViewModel& vm) {
  auto* layer = DialogLayer::instance();
  if (!layer) return;
  PublicDialogArgs args;
  args.width = 500;
  args.height = 360;
  args.dialogBgColor = Qt::white;
  args.onTapClose = [] { dismissDialog(QString::fromLatin1(kBindDialogTag)); };
  layer->showDialog(publicDialogWidget(new BindDialogBody(vm), QStringLiteral("otherLoginMethods"), args),
                    LayerDialogOptions{QString::fromLatin1(kBindDialogTag), false});
}

// The page has no parent yet; whoever receives it must place it in a widget tree.
QWidget* userSettingPage(UserInfoViewModel& vm) { return new UserSettingPage(vm); }

void userSettingDialog(UserInfoViewModel& vm) {
  auto* layer = DialogLayer::instance();
  if (!layer) return;
  PublicDialogArgs args;
  // The same constant is used to measure the wrapped description in row, so width and row height
  // change together.
  args.width = kPageWidth;
  // Room for the newsletter row's two-line description below the rows.
  args.height = 820;
  args.dialogBgColor = Qt::white;
  args.onTapClose = [] { dismissDialog(QString::fromLatin1(kUserSettingDialogTag)); };
  layer->showDialog(publicDialogWidget(userSettingPage(vm), QStringLiteral("user_accontSetting"), args),
                    LayerDialogOptions{QString::fromLatin1(kUserSettingDialogTag), false});
}
