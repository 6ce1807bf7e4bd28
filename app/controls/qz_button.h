#pragma once
// The shared button: a rounded box with a localised title or a child of the
// caller's, calling back on a tap. A disabled button ignores taps and looks
// the same.
#include "app/controls/qz_text_style.h"
#include "app/controls/rounded_box.h"

#include <QWidget>
#include <functional>
#include <optional>

class TextLocalize;
class TooltipLocalize;

struct AppButtonArgs {
  std::optional<QColor> bgColor{};
  std::optional<QColor> borderColor{};
  std::optional<CornerRadii> borderRadius{};
  QWidget* customChild = nullptr;  // the button takes ownership
  std::optional<double> fontSize{};
  std::optional<double> height{};
  bool isEnable = true;
  std::function<void()> onTap{};
  std::optional<double> radius{};
  QString tips{};
  QString title = QStringLiteral("btn");
  std::optional<QColor> titleColor{};
  std::optional<AppTextStyle> titleStyle{};
  std::optional<double> width{};
};

class AppButton : public QWidget {
  Q_OBJECT

 public:
  explicit AppButton(AppButtonArgs args, QWidget* parent = nullptr);

  bool isEnable() const { return args_.isEnable; }
  TextLocalize* titleView() const { return titleView_; }
  TooltipLocalize* tooltip() const { return tooltip_; }
  const AppButtonArgs& args() const { return args_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  AppButtonArgs args_;
  TextLocalize* titleView_ = nullptr;
  TooltipLocalize* tooltip_ = nullptr;
  bool pressed_ = false;
};

AppButton* appButton(AppButtonArgs args, QWidget* parent = nullptr);
