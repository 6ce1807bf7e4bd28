#pragma once
// The caption above the fields of property panels and print settings: one
// left-aligned line that shrinks instead of wrapping, optionally followed by
// a notice icon with a localised tooltip. Sizes in design units.
#include <QString>
#include <QWidget>
#include <optional>

class TextLocalize;
class QLabel;

struct LabelWidgetArgs {
  std::optional<double> bottomPadding{};
  std::optional<double> fontSize{};
  bool showRightIcon = false;
  QString tipsMessage{};
  std::optional<double> topPadding{};
};

// Where the notice icon comes from in this build.
QString labelWidgetNoticeIconPath();

class LabelWidget : public QWidget {
  Q_OBJECT

 public:
  LabelWidget(const QString& text, LabelWidgetArgs args = {}, QWidget* parent = nullptr);
  TextLocalize* caption() const { return caption_; }
  QLabel* noticeIcon() const { return icon_; }

 private:
  TextLocalize* caption_;
  QLabel* icon_ = nullptr;
};

LabelWidget* labelWidget(const QString& text, LabelWidgetArgs args = {}, QWidget* parent = nullptr);
