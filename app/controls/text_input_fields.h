/*
 * Declares three input widgets, each configured once through a settings struct that the
 * constructor takes and the widget keeps as a member, with no setters to change it later. The text
 * is shared through a TextEditingController held as a raw pointer, so the caller must keep it
 * alive while the widget uses it. The multi-line box works on a QPlainTextEdit, the two framed
 * fields on a ControlledLineEdit. Changes and focus events reach the caller through std::function
 * members that are empty by default; calling an empty one throws, so it has to be tested first.
 */
#pragma once
// The application's own text inputs: a multi-line box, a framed one-line
// field with optional end items, and a framed form field that reports focus.
#include "app/controls/controlled_line_edit.h"
#include "app/controls/tap_outside.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;

using TextCallback = std::function<void(const QString&)>;

// Callers that use designated initialisers must name the fields in this order, so moving a field
// can break call sites.
struct TextInputBoxSettings {
  TextEditingController* controller = nullptr;  // required, owned by the caller
  double padding = 5;                           // pixels on each side
  QString placeholder;                          // a message key, or a text shown as it is
  QFont font;
  QColor textColor = Qt::black;
  bool autofocus = false;
  TextCallback onChanged;
  std::function<void()> onFocusGained;
  std::function<void()> onFocusLost;
  std::function<void()> onEditingComplete;
  TextCallback onTapOutside;
  double cursorWidth = 1;
  QColor borderColor = Qt::white;
};

class TextInputBox : public QWidget {
  Q_OBJECT
 public:
  explicit TextInputBox(TextInputBoxSettings settings, QWidget* parent = nullptr);
  QPlainTextEdit* editor() const { return edit_; }
  bool showsSelectionHandles() const { return showHandles_; }
  bool showsPlaceholder() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // Runs ahead of the handling of any object this widget is installed on as a filter; returning
  // true keeps the event from that object.
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void tapped();
  void pullFromController();
  void pushToController();
  void selectionChanged();

  TextInputBoxSettings s_;
  QPlainTextEdit* edit_ = nullptr;
  bool showHandles_ = false;
  bool keyboardCause_ = false;
  bool syncing_ = false;
  bool autofocusDone_ = false;
  QString lastText_;
  EditingFocus focus_;
};

struct OneLineTextFieldSettings {
  QColor borderColor;                           // required
  TextEditingController* controller = nullptr;  // required
  double height = 0;                            // required; 0 means 50 units
  double width = 0;                             // 0 means 200 units
  double fontSize = 0;                          // 0 means 16 units
  QString hintText;
  // Order matters: applyFormatters hands each formatter the same old value but the result of the
  // one before. Pasting "1a2" into an empty field gives "12" with digits-only before decimal, but
  // nothing with decimal first, because that one refuses the whole edit.
  TextInputFormatters inputFormatters;
  std::function<QWidget*()> leftWidget;
  QMargins margin;
  bool obscureText = false;
  TextCallback onChanged;
  std::function<void()> onEditingComplete;
  TextCallback onSubmitted;
  std::function<void()> onTapRightWidget;
  QMargins padding;
  // Optional, unlike height and width, so that 0 stays usable as a radius of its own and only an
  // unset value means the default.
  std::optional<double> radius;  // default 8 units
  std::function<QWidget*()> rightWidget;
  std::optional<QSizeF> rightWidgetSize;  // default 30 x 30 units
  bool showCleanBtn = false;
  Qt::Alignment textAlign = Qt::AlignLeft;
  QColor backgroundColor = Qt::transparent;
  bool enable = true;
};

class OneLineTextField : public QWidget {
  Q_OBJECT
 public:
  explicit OneLineTextField(OneLineTextFieldSettings settings, QWidget* parent = nullptr);
  // The input while enabled, else none.
  ControlledLineEdit* input() const { return input_; }
  QLabel* readOnlyText() const { return readOnly_; }
  QWidget* leftItem() const { return left_; }
  QWidget* rightItem() const { return right_; }
  QWidget* cleanButton() const { return clean_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  OneLineTextFieldSettings s_;
  QRectF box_;
  // A plain value where the settings hold an optional. It has no initialiser, so the constructor
  // must set it before anything reads it.
  double radius_;
  QSizeF rightSize_;
  ControlledLineEdit* input_ = nullptr;
  QLabel* readOnly_ = nullptr;
  QWidget* left_ = nullptr;
  QWidget* right_ = nullptr;
  QWidget* clean_ = nullptr;
  EditingFocus focus_;
};

struct InputTextFieldSettings {
  QColor borderColor;                           // required
  TextEditingController* controller = nullptr;  // required
  TextCallback onChanged;                       // required
  std::function<void()> onFocusLost;            // required
  QMargins padding;                             // required
  bool autofocus = false;
  // The default is the size itself here, whereas in OneLineTextFieldSettings a 0 stands for the
  // default.
  double fontSize = 14;
  double height = 0;  // 0 means 30 units
  std::optional<QFont> hintFont;
  std::optional<QColor> hintColor;
  QString hintText;
  std::function<void()> onBeginFocus;
  std::function<void()> onEditingComplete;
  std::optional<QFont> textFont;
  std::optional<QColor> textColor;
  double width = 0;  // 0 means 200 units
};

class InputTextField : public QWidget {
  Q_OBJECT
 public:
  explicit InputTextField(InputTextFieldSettings settings, QWidget* parent = nullptr);
  ControlledLineEdit* input() const { return input_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  InputTextFieldSettings s_;
  ControlledLineEdit* input_ = nullptr;
  EditingFocus focus_;
};
