#pragma once
// The frame nearly every dialog draws (a title bar in the theme colour with
// the title and a close cross, over the dialog's body) and the standard
// confirm dialog built in it. Sizes in design units; titles and texts are
// message keys.
#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppButton;
class TextLocalize;

inline constexpr double kPublicDialogCornerRadius = 16;

struct PublicDialogArgs {
  std::optional<QColor> bgColor{};        // the body's ground; transparent when not given
  std::optional<QColor> dialogBgColor{};  // the whole frame's ground; transparent when not given
  std::optional<double> height{};
  std::function<void()> onTapClose{};  // the cross closes the top dialog when not given
  std::optional<QMarginsF> padding{};
  bool showBlueTitleWidget = true;
  bool showCloseBtn = true;
  std::optional<double> width{};
};

class PublicDialogWidget : public QWidget {
  Q_OBJECT

 public:
  PublicDialogWidget(QWidget* body, const QString& title, PublicDialogArgs args = {}, QWidget* parent = nullptr);

  QWidget* titleBar() const { return titleBar_; }
  TextLocalize* titleView() const { return titleView_; }
  AppButton* closeButton() const { return closeButton_; }
  QWidget* bodyBox() const { return bodyBox_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Title and close button sit at the reading start and end of the bar, so
  // they swap sides in right-to-left languages.
  void placeTitleBar();

  QColor dialogBgColor_;
  QWidget* titleBar_ = nullptr;
  TextLocalize* titleView_ = nullptr;
  AppButton* closeButton_ = nullptr;
  QWidget* bodyBox_ = nullptr;
};

PublicDialogWidget* publicDialogWidget(QWidget* body, const QString& title, PublicDialogArgs args = {},
                                       QWidget* parent = nullptr);

struct CustomDialogArgs {
  QString title = QStringLiteral("tips");
  QString content{};
  std::optional<QColor> contentColor{};
  std::unique_ptr<QWidget> contentWidget{};
  std::unique_ptr<QWidget> customWidget{};
  QString oktitle = QStringLiteral("button_ok");
  QString cancelTitle = QStringLiteral("button_cancel");
  std::function<void()> onOK{};
  // Called before onOK with the dialog's own widget, from which the caller
  // reaches the application's view models.
  std::function<void(QWidget* dialog)> onRefOK{};
  std::function<void()> onCancel{};
  double width = 500;
  double height = 270;
  double paddingL = 30;
  double paddingT = 30;
  double paddingR = 30;
  bool showBlueTitleWidget = true;
  std::optional<QColor> dialogBgColor{};  // white when not given
  QString tag{};
  bool clickMaskDismiss = true;
};

// Object names of the confirm dialog's buttons, for whoever needs to find them.
inline constexpr const char* kCustomDialogOkName = "customDialogOk";
inline constexpr const char* kCustomDialogCancelName = "customDialogCancel";
inline constexpr const char* kPublicDialogCloseName = "publicDialogClose";

// Opens the confirm dialog in the dialog layer and returns at once.
void customDialog(CustomDialogArgs args = {});

// The notice that a template's bound spreadsheet could not be read and was
// unbound.
void showCustomDialog();
