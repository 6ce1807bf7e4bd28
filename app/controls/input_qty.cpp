/*
 * Joins a numeric field to two painted buttons and keeps the text, the current value and the
 * buttons' enabled state in agreement. Button presses go through step(), keystrokes through
 * onUserChanged(), and Enter, a press outside or lost focus through finishInput(); a number
 * accepted there reaches setCurrent(), which also decides which button still has an action.
 * currentval_ is the live value, lastValue_ the one that finishInput() falls back to when the text
 * holds no number. A held button hands its action to startTimer(), which repeats it until the
 * release calls endTimer().
 */
#include "app/controls/input_qty.h"

#include "app/controls/tap_outside.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/screen_manage.h"
#include "platform/console/console.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

QString toString(QtyStyle v) {
  switch (v) {
    case QtyStyle::btnOnBothSides: return QStringLiteral("QtyStyle.btnOnBothSides");
    case QtyStyle::btnOnLeft: return QStringLiteral("QtyStyle.btnOnLeft");
    case QtyStyle::btnOnRight: return QStringLiteral("QtyStyle.btnOnRight");
  }
  // Reached only by a value outside the named enumerators; the result is then a null string.
  return {};
}

QString toString(BorderShapeBtn v) {
  switch (v) {
    case BorderShapeBtn::none: return QStringLiteral("BorderShapeBtn.none");
    case BorderShapeBtn::circle: return QStringLiteral("BorderShapeBtn.circle");
    case BorderShapeBtn::square: return QStringLiteral("BorderShapeBtn.square");
    case BorderShapeBtn::arrow: return QStringLiteral("BorderShapeBtn.arrow");
  }
  return {};
}

QString toString(OutputType v) {
  switch (v) {
    case OutputType::number: return QStringLiteral("_OutputType.number");
    case OutputType::integer: return QStringLiteral("_OutputType.integer");
    // The enumerator ends in an underscore because double is a keyword; the text drops it.
    case OutputType::double_: return QStringLiteral("_OutputType.double");
  }
  return {};
}

// Plus rounds a top corner and minus a bottom one, so a stacked pair is rounded only at its outer
// edge. Buttons on both sides share the left-hand case. The radii not set here stay 0, which draws
// square corners.
QtyCornerRadii setupBorderRadiusDefault(bool isPlus, QtyStyle style) {
  const double r = uiRatio(4);
  QtyCornerRadii out;
  if (style == QtyStyle::btnOnRight) {
    (isPlus ? out.topRight : out.bottomRight) = r;
  } else {
    (isPlus ? out.topLeft : out.bottomLeft) = r;
  }
  return out;
}

// ---------------------------------------------------------------- BuildBtn

namespace {
// Walks clockwise from the end of the top-left curve. Each corner is a quadratic curve with the
// corner point as its control point, so a radius of 0 collapses it to a square corner.
QPainterPath inputQtyRoundedRect(const QRectF& r, const QtyCornerRadii& c) {
  QPainterPath p;
  p.moveTo(r.left() + c.topLeft, r.top());
  p.lineTo(r.right() - c.topRight, r.top());
  p.quadTo(r.topRight(), QPointF(r.right(), r.top() + c.topRight));
  p.lineTo(r.right(), r.bottom() - c.bottomRight);
  p.quadTo(r.bottomRight(), QPointF(r.right() - c.bottomRight, r.bottom()));
  p.lineTo(r.left() + c.bottomLeft, r.bottom());
  p.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - c.bottomLeft));
  p.lineTo(r.left(), r.top() + c.topLeft);
  p.quadTo(r.topLeft(), QPointF(r.left() + c.topLeft, r.top()));
  p.closeSubpath();
  return p;
}
}  // namespace

BuildBtn::BuildBtn(bool isPlus, const QtyDecorationProps& props,
                   std::function<void(std::function<void()>)> longPressStart, std::function<void()> longPressEnd,
                   QWidget* parent)
    : QWidget(parent),
      isPlus_(isPlus),
      props_(props),
      longPressStart_(std::move(longPressStart)),
      longPressEnd_(std::move(longPressEnd)) {
  const auto& make = isPlus ? props.plusChild : props.minusChild;
  if (make) {
    child_ = make();
    if (child_) {
      child_->setParent(this);
      // Without this the child would take the presses and the button would see neither taps nor
      // long presses.
      child_->setAttribute(Qt::WA_TransparentForMouseEvents);
      child_->resize(child_->sizeHint());
    }
  }
  setCursor(Qt::PointingHandCursor);
  // Must follow the creation of the child, since sizeHint() prefers the child's size to the
  // icon's.
  setFixedSize(sizeHint());
}

// The pending long-press callback captures this, so it must not fire after the button is gone.
BuildBtn::~BuildBtn() { AppTimer::instance().stop(longPressTimer_); }

void BuildBtn::setAction(std::function<void()> action) {
  const bool had = bool(action_);
  action_ = std::move(action);
  // Painting depends only on whether an action exists, so swapping one action for another, as
  // happens on every step, needs no repaint.
  if (had != bool(action_)) update();
}

QSize BuildBtn::sizeHint() const {
  if (child_) return child_->sizeHint();
  const int icon = int(uiRatio(props_.btnShape == BorderShapeBtn::arrow ? 16 : 22));
  // Leaves 4 pixels around the icon on each side: an icon of 22 gives a button of 30 by 30.
  return {icon + 8, icon + 8};
}

void BuildBtn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor color = action_ ? props_.btnColor : QColor(Qt::gray);
  // Half a pixel inwards puts the 1-pixel pen inside the widget; on the bare rect its outer half
  // would be cut off.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The arrow shape gets the same rounded outline as the square one; only circle and none differ.
  if (props_.btnShape != BorderShapeBtn::none) {
    p.setPen(QPen(color, 1));
    p.setBrush(Qt::NoBrush);
    if (props_.btnShape == BorderShapeBtn::circle)
      p.drawEllipse(r);
    else
      p.drawPath(inputQtyRoundedRect(r, setupBorderRadiusDefault(isPlus_, props_.qtyStyle)));
  }
  // A custom child replaces the icon but keeps the outline drawn above.
  if (child_) return;
  const bool arrow = props_.btnShape == BorderShapeBtn::arrow;
  const double s = uiRatio(arrow ? 16 : 22);
  const QPointF c = QRectF(rect()).center();
  // The stroke grows with the icon and never drops below 1.5: size 22 gives about 2.4, size 16
  // about 1.8.
  p.setPen(QPen(color, std::max(1.5, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const double h = s * 0.35;
  if (arrow) {
    // y grows downwards, so -1 puts the tip of the plus arrow at the top and 1 puts the tip of the
    // minus arrow at the bottom.
    const double dir = isPlus_ ? -1 : 1;
    p.drawLine(QPointF(c.x(), c.y() - dir * h), QPointF(c.x(), c.y() + dir * h));
    // The head's strokes span 0.8 h both sideways and vertically, so they meet the shaft at 45
    // degrees.
    p.drawLine(QPointF(c.x() - h * 0.8, c.y() + dir * (h - h * 0.8)), QPointF(c.x(), c.y() + dir * h));
    p.drawLine(QPointF(c.x() + h * 0.8, c.y() + dir * (h - h * 0.8)), QPointF(c.x(), c.y() + dir * h));
  } else {
    p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    if (isPlus_) p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
  }
}

// Arms the long press. Qt's default double-click handler calls this too, so the second of two
// quick taps counts as a press of its own.
void BuildBtn::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  longPressed_ = false;
  AppTimer::instance().stop(longPressTimer_);
  longPressTimer_ = AppTimer::instance().singleShot(kLongPressMs, [this] {
    longPressTimer_ = 0;
    longPressed_ = true;
    // The action is read when the time is up, not at the press, and may be empty if the button was
    // disabled meanwhile.
    if (longPressStart_) longPressStart_(action_);
  });
}

void BuildBtn::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  AppTimer::instance().stop(longPressTimer_);
  longPressTimer_ = 0;
  // A long press has already run its action through longPressStart_, so its release only ends the
  // repeat and must not count as a tap as well.
  if (longPressed_) {
    longPressed_ = false;
    if (longPressEnd_) longPressEnd_();
    return;
  }
  // Qt sends the release to the pressed widget even when the pointer has left it; sliding off the
  // button before letting go cancels the tap.
  if (rect().contains(e->position().toPoint()) && action_) {
    auto action = action_;  // the action may rebuild this button's action
    action();
  }
}

// ---------------------------------------------------------------- InputQty

InputQty::InputQty(InputQtySettings settings, QWidget* parent) : QWidget(parent), s_(std::move(settings)) {
  currentval_ = s_.initialValue;
  stepPlaces_ = s_.outputType == OutputType::integer ? 0 : countDecimalPlaces(s_.step);

  // A caller's controller is used as it is and gets no parent here; one made here is a child of
  // this widget and goes with it.
  valCtrl_ =
      s_.formProps.controller ? s_.formProps.controller : new TextEditingController(s_.initialValue.toString(), this);
  field_ = new ControlledLineEdit(valCtrl_, this);
  field_->setFormatters(s_.inputFormatters);
  field_->setAlignment(s_.formProps.textAlign);
  field_->setFont(s_.formProps.font);
  field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  QPalette pal = field_->palette();
  pal.setColor(QPalette::Text, s_.formProps.textColor);
  field_->setPalette(pal);
  field_->setFrame(false);
  if (s_.qtyDecoration.showBorder)
    field_->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid black;background:transparent;}"));
  else
    field_->setStyleSheet(QStringLiteral("QLineEdit{border:none;background:transparent;}"));
  // Lets eventFilter() see the field's focus events, which end the edit when the focus moves away.
  field_->installEventFilter(this);

  auto start = [this](std::function<void()> a) { startTimer(std::move(a)); };
  auto end = [this] { endTimer(); };
  plusBtn_ = new BuildBtn(true, s_.qtyDecoration, start, end, this);
  minusBtn_ = new BuildBtn(false, s_.qtyDecoration, start, end, this);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Called only for the styles with both buttons on one side; it stacks plus above minus.
  auto column = [this] {
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(plusBtn_);
    col->addWidget(minusBtn_);
    return col;
  };
  switch (s_.qtyDecoration.qtyStyle) {
    case QtyStyle::btnOnBothSides:
      row->addWidget(minusBtn_);
      row->addWidget(field_, 1);
      row->addWidget(plusBtn_);
      break;
    case QtyStyle::btnOnLeft:
      row->addLayout(column());
      row->addWidget(field_, 1);
      break;
    case QtyStyle::btnOnRight:
      row->addWidget(field_, 1);
      row->addLayout(column());
      break;
  }

  connect(field_, &ControlledLineEdit::userChanged, this, &InputQty::onUserChanged);
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    const auto r = finishInput();
    if (s_.onInputDone) s_.onInputDone(r);
  });
  connect(valCtrl_, &TextEditingController::changed, this, &InputQty::onControllerChanged);
  new TapOutsideWatcher(field_, [this] {
    const auto r = finishInput();
    if (s_.onTapOutsideDone) s_.onTapOutsideDone(r);
  });

  // The starting text counts as accepted, so clearing the field and leaving it brings this value
  // back.
  if (!valCtrl_->text().isEmpty()) lastValue_ = QtyNumber::tryParse(valCtrl_->text());
  updateButtons();
}

// A repeat still running when the control goes away ends with it.
InputQty::~InputQty() { AppTimer::instance().stop(repeatTimer_); }

bool InputQty::isRepeating() const { return AppTimer::instance().isActive(repeatTimer_); }

// Brings a number to the type the callbacks are promised; number passes through unchanged.
QtyNumber InputQty::convert(const QtyNumber& n) const {
  switch (s_.outputType) {
    case OutputType::number: return n;
    case OutputType::integer: return QtyNumber(n.toInt());
    case OutputType::double_: return QtyNumber(n.toDouble());
  }
  return n;
}

// The flag marks the change as the control's own while the controller reports it, so
// onControllerChanged() does not take it for a text set by the caller.
void InputQty::setTextInternal(const QString& text, bool cursorAtEnd) {
  internalChange_ = true;
  if (cursorAtEnd)
    valCtrl_->setValue({text, TextSelection::collapsed(int(text.size()))});
  else
    valCtrl_->setText(text);
  internalChange_ = false;
}

void InputQty::setCurrent(std::optional<QtyNumber> v) {
  currentval_ = v;
  updateButtons();
}

// A button loses its action once the value has reached its limit, which greys it: with a maximum
// of 100, plus is off at 100 and at a typed 250, while minus stays on.
void InputQty::updateButtons() {
  const QtyNumber v = currentval_.value_or(s_.initialValue);
  plusBtn_->setAction(v < s_.maxValue ? std::function<void()>([this] { plus(); }) : std::function<void()>());
  minusBtn_->setAction(v > s_.minValue ? std::function<void()>([this] { minus(); }) : std::function<void()>());
}

void InputQty::step(bool up) {
  // Starts from the text on show rather than from currentval_, so an empty field or a lone minus
  // sign steps from the initial value.
  const QtyNumber v = QtyNumber::tryParse(valCtrl_->text()).value_or(s_.initialValue);
  QtyNumber r;
  int shown = 0;
  if (s_.outputType == OutputType::integer) {
    if (v.isInt() && s_.step.isInt())
      r = up ? QtyNumber(v.toInt() + s_.step.toInt()) : QtyNumber(v.toInt() - s_.step.toInt());
    else
      r = up ? QtyNumber(v.toDouble() + s_.step.toDouble()) : QtyNumber(v.toDouble() - s_.step.toDouble());
  } else {
    // Uses the finer precision of value and step, so neither loses digits: 1.5 with a step of 0.25
    // is worked out to 2 places and gives 1.75. fixedPlaces then limits only how many are shown.
    const int p = std::max(countDecimalPlaces(v), stepPlaces_);
    r = up ? addWithPrecision(v.toDouble(), s_.step.toDouble(), p)
           : redWithPrecision(v.toDouble(), s_.step.toDouble(), p);
    shown = std::min(s_.fixedPlaces, p);
  }
  // Going up checks only the maximum and going down only the minimum: 98 plus 5 with a maximum of
  // 100 gives 100. A held button repeats its own copy of the action even after the button is
  // disabled, so this is what stops it at the limit.
  if (up && r >= s_.maxValue) r = s_.maxValue;
  if (!up && r <= s_.minValue) r = s_.minValue;
  r = convert(r);
  setTextInternal(r.toStringAsFixed(shown));
  setCurrent(r);
  // Text and buttons are already up to date when the callbacks run, the general one before the one
  // for the direction.
  if (s_.onValueChanged) s_.onValueChanged(r);
  const auto& after = up ? s_.onQtyUpChanged : s_.onQtyDownChanged;
  if (after) after(r);
}

void InputQty::plus() { step(true); }
void InputQty::minus() { step(false); }

void InputQty::startTimer(std::function<void()> action) {
  // Empty when a disabled button is held; the timer then runs without effect until the release.
  if (action) action();
  repeatAction_ = std::move(action);
  AppTimer::instance().stop(repeatTimer_);
  repeatTimer_ = AppTimer::instance().periodic(kRepeatMs, [this] {
    if (repeatAction_) {
      // Runs a copy because the action may lead to endTimer(), which clears repeatAction_ while it
      // is being called.
      auto a = repeatAction_;
      a();
    }
  });
}

void InputQty::endTimer() {
  AppTimer::instance().stop(repeatTimer_);
  repeatTimer_ = 0;
  repeatAction_ = {};
}

// Checks each keystroke but not the limits: with a maximum of 100, a typed 250 is reported as 250
// and only finishInput() brings it down to 100.
void InputQty::onUserChanged(const QString& t) {
  const bool integerPoint = s_.outputType == OutputType::integer && t.contains(QLatin1Char('.'));
  if (!integerPoint) {
    // Both are steps on the way to a number, so they stay in the field, nothing is reported and
    // the current value is kept.
    if (t.isEmpty() || t == QLatin1String("-")) return;
    if (const auto n = QtyNumber::tryParse(t)) {
      const QtyNumber v = convert(*n);
      if (s_.onValueChanged) s_.onValueChanged(v);
      setCurrent(v);
      return;
    }
  }
  // Anything else is undone by writing the current value back: in integer mode a point typed after
  // 12 leaves 12, with the cursor at the end.
  setTextInternal(currentval_ ? currentval_->toString() : QString(), true);
}

void InputQty::onControllerChanged() {
  // A text set by the caller counts as a rebuild: it becomes the last
  // accepted value, as at construction.
  if (internalChange_ || field_->hasFocus()) return;
  if (!valCtrl_->text().isEmpty()) lastValue_ = QtyNumber::tryParse(valCtrl_->text());
}

// Rounds, clamps and rewrites the text without calling onValueChanged; callers pass the result to
// their own done callback. Text that holds no number is replaced by lastValue_, which steps and
// typing do not move. With no such value either, the text stays and none is returned.
std::optional<QtyNumber> InputQty::finishInput(bool unfocus) {
  // A press on another field has already moved the focus there; only a
  // focus still held here is taken away.
  if (unfocus && field_->hasFocus()) field_->clearFocus();
  platform::consolePrint(QStringLiteral("点击外部 onTapOutside"));
  std::optional<QtyNumber> r = QtyNumber::tryParse(valCtrl_->text());
  if (s_.outputType == OutputType::double_ && s_.textFileCheckDecimalPlaces && r) {
    const int a = std::max(countDecimalPlaces(*r), stepPlaces_);
    // Subtracting 0 serves only to round to a places. The text form then cuts to fixedPlaces:
    // 1.256 with fixedPlaces 2 becomes 1.26.
    const QtyNumber rounded(redWithPrecision(r->toDouble(), 0, a));
    r = QtyNumber::tryParse(rounded.toStringAsFixed(std::min(s_.fixedPlaces, a)));
    if (r) setTextInternal(r->toString());
  }
  if (r) {
    QtyNumber v = convert(*r);
    if (v >= s_.maxValue) {
      v = s_.maxValue;
      setTextInternal(v.toString());
    } else if (v < s_.minValue) {
      v = s_.minValue;
      setTextInternal(v.toString());
    }
    lastValue_ = v;
    setCurrent(v);
  }
  if (lastValue_) {
    setCurrent(lastValue_);
    setTextInternal(lastValue_->toString());
    return lastValue_;
  }
  return r;
}

bool InputQty::eventFilter(QObject* obj, QEvent* event) {
  if (obj == field_) {
    if (focus_.feed(event) == EditingFocus::lost) {
      // Reported after the event that moved the focus has been handled.
      QMetaObject::invokeMethod(
          this,
          [this] {
            // The focus has already left, so finishInput() must not try to take it away again.
            const auto r = finishInput(false);
            if (s_.onInputDone) s_.onInputDone(r);
          },
          Qt::QueuedConnection);
    }
  }
  return QWidget::eventFilter(obj, event);
}
