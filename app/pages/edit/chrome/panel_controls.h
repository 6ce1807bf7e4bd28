#pragma once
// The two controls the element panels share: the multi-line text input
// (toolInputText) and the full-width command button (toolBtn), plus the
// caption button both the button and the help panel's Next are made of.
#include "app/controls/text_input_fields.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class TextEditingController;
class TextLocalize;

class CaptionButton : public QWidget {
  Q_OBJECT
 public:
  struct Style {
    QColor background = Qt::white;
    QColor textColor = Qt::black;
    double fontSize = 14;  // design units
    double radius = 6;     // design units
  };
  CaptionButton(const QString& captionKey, std::function<void()> onTap, Style style, QWidget* parent = nullptr);
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  QString key_;
  std::function<void()> onTap_;
  Style style_;
};

// A white box of the panel's width, 40 units high, with the caption.
CaptionButton* toolBtn(std::function<void()> onTap, const QString& captionKey);

struct ToolInputTextOptions {
  double height = 200;  // design units
  TextCallback onTapOutside;
  QString placeholder;
};
// The panels' text field, 500 units at most, `height` high.
QWidget* toolInputText(bool autofocus, TextEditingController* controller, std::function<void()> onFocus,
                       TextCallback onChanged, std::function<void()> onBlur, ToolInputTextOptions options = {});
