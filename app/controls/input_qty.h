#pragma once
// Quantity input: a one-line numeric field with plus and minus buttons.
// Steps are exact decimal steps, typing is checked key by key, and ending
// the edit rounds and clamps the value. Holding a button repeats its step.
#include "app/controls/controlled_line_edit.h"
#include "app/controls/qty_number.h"
#include "app/controls/tap_outside.h"

#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>

enum class QtyStyle { btnOnBothSides, btnOnLeft, btnOnRight };
enum class BorderShapeBtn { none, circle, square, arrow };
enum class OutputType { number, integer, double_ };

QString toString(QtyStyle v);
QString toString(BorderShapeBtn v);
QString toString(OutputType v);

struct QtyDecorationProps {
  BorderShapeBtn btnShape = BorderShapeBtn::square;
  // Views shown in the buttons instead of the built-in icons.
  std::function<QWidget*()> plusChild;
  std::function<QWidget*()> minusChild;
  QColor btnColor = QColor(Qt::blue);
  QtyStyle qtyStyle = QtyStyle::btnOnBothSides;
  bool showBorder = true;
};

struct QtyFormProps {
  Qt::Alignment textAlign = Qt::AlignLeft | Qt::AlignVCenter;
  QFont font;
  QColor textColor = QColor(Qt::black);
  QColor cursorColor = QColor(Qt::black);
  // Optional: the caller's text, when it must show a value set elsewhere.
  TextEditingController* controller = nullptr;
};

using QtyCallback = std::function<void(QtyNumber)>;
using QtyDoneCallback = std::function<void(std::optional<QtyNumber>)>;

struct InputQtySettings {
  QtyNumber maxValue = 100;
  QtyNumber initialValue = 0;
  QtyNumber minValue = 0;
  QtyNumber step = 1;
  QtyCallback onValueChanged;
  QtyCallback onQtyUpChanged;
  QtyCallback onQtyDownChanged;
  QtyDoneCallback onTapOutsideDone;
  QtyDoneCallback onInputDone;
  OutputType outputType = OutputType::integer;
  QtyDecorationProps qtyDecoration;
  QtyFormProps formProps;
  int fixedPlaces = 0;
  bool textFileCheckDecimalPlaces = false;
  TextInputFormatters inputFormatters;
};

// Corner radii of a button: top-left, top-right, bottom-right, bottom-left.
struct QtyCornerRadii {
  double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
  bool operator==(const QtyCornerRadii&) const = default;
};
QtyCornerRadii setupBorderRadiusDefault(bool isPlus, QtyStyle style);

// One plus or minus button. A tap runs the action; a long press runs
// longPressStart (with the action) once the press has lasted and
// longPressEnd when it is released.
class BuildBtn : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLongPressMs = 500;
  BuildBtn(bool isPlus, const QtyDecorationProps& props, std::function<void(std::function<void()>)> longPressStart,
           std::function<void()> longPressEnd, QWidget* parent = nullptr);
  ~BuildBtn() override;
  bool isPlus() const { return isPlus_; }
  // An empty action disables the button (drawn grey, taps do nothing).
  void setAction(std::function<void()> action);
  bool hasAction() const { return bool(action_); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool isPlus_;
  QtyDecorationProps props_;
  QWidget* child_ = nullptr;
  std::function<void()> action_;
  std::function<void(std::function<void()>)> longPressStart_;
  std::function<void()> longPressEnd_;
  quint64 longPressTimer_ = 0;
  bool pressed_ = false;
  bool longPressed_ = false;
};

class InputQty : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRepeatMs = 80;
  explicit InputQty(InputQtySettings settings, QWidget* parent = nullptr);
  ~InputQty() override;

  void plus();
  void minus();
  // Runs the action (when given) at once, then every 80 ms until endTimer.
  void startTimer(std::function<void()> action);
  void endTimer();
  bool isRepeating() const;
  // Settles the typed text; returns the settled value or none.
  std::optional<QtyNumber> finishInput(bool unfocus = true);

  QString text() const { return valCtrl_->text(); }
  ControlledLineEdit* field() const { return field_; }
  BuildBtn* plusButton() const { return plusBtn_; }
  BuildBtn* minusButton() const { return minusBtn_; }
  const InputQtySettings& settings() const { return s_; }
  // The value the buttons step from while the field holds no number.
  void setInitialValue(QtyNumber value) {
    s_.initialValue = value;
    updateButtons();
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* event) override;

 private:
  QtyNumber convert(const QtyNumber& n) const;
  void setTextInternal(const QString& text, bool cursorAtEnd = false);
  void setCurrent(std::optional<QtyNumber> v);
  void step(bool up);
  void onUserChanged(const QString& text);
  void onControllerChanged();
  void updateButtons();

  InputQtySettings s_;
  TextEditingController* valCtrl_ = nullptr;
  ControlledLineEdit* field_ = nullptr;
  BuildBtn* plusBtn_ = nullptr;
  BuildBtn* minusBtn_ = nullptr;
  std::optional<QtyNumber> currentval_;
  std::optional<QtyNumber> lastValue_;
  int stepPlaces_ = 0;
  quint64 repeatTimer_ = 0;
  std::function<void()> repeatAction_;
  bool internalChange_ = false;
  EditingFocus focus_;
};
