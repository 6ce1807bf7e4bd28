#pragma once
// Pieces the account screens share: the framed field with its icon (and an
// eye for passwords), the account button, the agreement tick with its line
// and prompt, the per-address countdown of the code button and the
// verification-code form.
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class LoopTask;
class NetService;

// A rounded field: an icon at the left, the edit, an eye button for a
// password, optionally a widget at the right end.
class AuthField : public QWidget {
  Q_OBJECT
 public:
  AuthField(const QString& iconName, const QString& hintKey, bool password, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QString text() const { return edit_->text(); }
  QPushButton* eyeButton() const { return eye_; }
  void setRightWidget(QWidget* widget);
  void setReadOnlyText(const QString& text);

 signals:
  void textChanged(const QString& text);
  void submitted();

 private:
  QLineEdit* edit_ = nullptr;
  QPushButton* eye_ = nullptr;
};

// Theme colour when enabled, the paler blue when not; outline: white with a
// theme-coloured border.
QPushButton* authButton(const QString& titleKey, bool outline = false, QWidget* parent = nullptr);
void styleAuthButton(QPushButton* button, bool outline = false);

// The agreement tick for the whole run; the sign-in dialog's close button
// resets it.
class AgreementStateVM : public QObject {
  Q_OBJECT
 public:
  static AgreementStateVM& instance();
  bool value() const { return value_; }
  void change();
  void reset();

 signals:
  void changed();

 private:
  bool value_ = false;
};

// The countdown of one address's code button: 60 at first, one less every
// second once started, ended at 61 s. Kept for the run per exact address.
class EmailTimeLoopVM : public QObject {
  Q_OBJECT
 public:
  static EmailTimeLoopVM* of(const QString& email);
  // A fresh countdown (60, not started) in place of the address's old one.
  static EmailTimeLoopVM* renew(const QString& email);
  // Tests: every countdown of the run dropped.
  static void forgetAll();

  int state() const { return state_; }
  void start();
  bool isRunning() const;
  bool isFinish() const;

 signals:
  void changed();

 private:
  EmailTimeLoopVM();
  int state_ = 60;
  LoopTask* task_ = nullptr;
};

// The agreement line: the tick, "I agree", the two links.
QWidget* userAgreementLine(double fontSize = 15);
// The agreement prompt; OK ticks the box and runs onOK.
void showNeedAgreement(std::function<void()> onOK = {});
// The space between pieces of one sentence in a language ("zh_Hant", "en",
// ...): none where words stand without spaces (Chinese, Japanese).
QString sentenceSpace(const QString& locale);

// The verification-code form. Kind 1: a new password for a forgotten one;
// 2: binding an address; 3: verifying the account's address (given, fixed,
// no password field).
class VerificationEmailWidget : public QWidget {
  Q_OBJECT
 public:
  using Confirm = std::function<void(const QString& email, const QString& password, const QString& code)>;
  VerificationEmailWidget(NetService& net, Confirm confirm, int kind, double width, const QString& email = {},
                          bool autoSendCodeRequest = false, QWidget* parent = nullptr);

  AuthField* emailField() const { return email_; }
  AuthField* codeField() const { return code_; }
  AuthField* passwordField() const { return password_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* confirmButton() const { return confirm_; }
  int sendState() const { return sendState_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void validate();
  void drawSendButton();
  void sendVerify();
  void watch(EmailTimeLoopVM* loop);

  NetService& net_;
  Confirm confirmAction_;
  int kind_;
  bool autoSend_;
  bool autoSent_ = false;
  int sendState_ = 0;
  QString sentEmail_;
  QPointer<EmailTimeLoopVM> watched_;
  QMetaObject::Connection watchConnection_;
  AuthField* email_ = nullptr;
  AuthField* code_ = nullptr;
  AuthField* password_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* confirm_ = nullptr;
};
