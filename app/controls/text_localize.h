#pragma once
// Localised text and tooltip. The text handed to them is a message key,
// looked up each time the control is drawn, so a language switch shows at
// the next paint; a text that is no key shows unchanged.
//
// Language switches reach these controls as QEvent::LanguageChange (sent to
// the application, which forwards it to every widget).
#include "app/controls/qz_text_style.h"

#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

// The lookup every localised control uses. Tests may put a catalog of their
// own in its place; an empty function restores the application's catalogs.
QString controlsMessage(const QString& key);
using ControlsMessageLookup = std::function<QString(const QString&)>;
void setControlsMessageLookup(ControlsMessageLookup lookup);

// Tells every widget that the language has changed, so the localised
// controls measure and draw themselves again in the new one.
void relocalizeViews();

enum class TextOverflow { clip, ellipsis, visible };

struct TextLocalizeArgs {
  std::optional<QColor> color{};
  std::optional<double> fontSize{};
  std::optional<int> maxLines{};
  QString notTranslate{};
  QString notTranslatePrefix{};
  TextOverflow overflow = TextOverflow::clip;
  std::optional<AppTextStyle> style{};
  // Where a fixed place cannot hold the text in every language: while the
  // line limit or the width cuts it, the whole text shows as a tooltip.
  bool tooltipWhenCut = false;
  // Horizontal part: the text's alignment; vertical part: where the text
  // block sits when the control is taller than the text.
  Qt::Alignment textAlign = Qt::AlignLeft | Qt::AlignVCenter;
};

class TextLocalize : public QWidget {
  Q_OBJECT

 public:
  explicit TextLocalize(const QString& text, TextLocalizeArgs args = {}, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  // The text as it would be drawn now, in the current language.
  QString shownText() const;
  // The lines as drawn at the present width; the last ends with an ellipsis
  // when the line limit cuts the text.
  QStringList shownLines() const;
  const AppTextStyle& textStyle() const { return style_; }
  const TextLocalizeArgs& args() const { return args_; }
  // Whether the text as laid out at the present width loses a part.
  bool isCut() const;

  // Draws the text on one line, shrunk to the width when it does not fit.
  void setScaleDownToFit(bool on);

  // Prefix, looked-up remainder, suffix (see shownText).
  static QString assemble(const QString& text, const QString& notTranslate, const QString& notTranslatePrefix);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QString text_;
  TextLocalizeArgs args_;
  AppTextStyle style_;
  bool scaleDown_ = false;
};

// A tooltip over a child widget whose message is looked up when it shows.
// It lives as long as the child. An empty message shows no tooltip.
class TooltipLocalize : public QObject {
  Q_OBJECT

 public:
  TooltipLocalize(QWidget* child, const QString& message, std::optional<double> verticalOffset = {});

  void setMessage(const QString& message) { message_ = message; }
  QString message() const { return message_; }
  QString shownText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* child_;
  QString message_;
  std::optional<double> verticalOffset_;
};
