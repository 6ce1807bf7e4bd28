/*
 * Three framed text fields that tie an editor to a TextEditingController and turn focus, Enter and
 * taps into the caller's callbacks. TextInputBox wraps a multi-line editor and syncs it by hand,
 * with syncing_ stopping the echo between pullFromController and pushToController. The two
 * one-line fields hand the controller to a ControlledLineEdit and add sizes, hints and, in
 * OneLineTextField, side widgets. All three filter their editor's events and feed them to an
 * EditingFocus, which decides when an edit begins or ends.
 */
#include "app/controls/text_input_fields.h"

#include "app/controls/control_bases.h"
#include "app/controls/tap_outside.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "platform/console/console.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {
void textFieldsFrame(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& border,
                     double borderWidth) {
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so the rectangle shrinks by half the border (0.5 for a width of
  // 1); otherwise the outer half would fall outside r.
  const QRectF in = r.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
  p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(in, radius, radius);
}

// Enter completes the edit: the caller's action, or else the focus leaves.
void textFieldsOnEnter(ControlledLineEdit* input, const std::function<void()>& onEditingComplete,
                       std::function<void()> then = {}) {
  // The callbacks are captured by value because the connection outlives this call. With
  // onEditingComplete set, the focus stays unless that callback moves it.
  QObject::connect(input, &QLineEdit::returnPressed, input, [input, onEditingComplete, then] {
    if (onEditingComplete)
      onEditingComplete();
    else
      input->clearFocus();
    if (then) then();
  });
}

QPixmap textFieldsClearIcon(int side, const QColor& color) {
  QPixmap pm(side, side);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, side / 9.0, Qt::SolidLine, Qt::RoundCap));
  // The cross spans 30% to 70% of the side: 12 to 28 for an icon of 40.
  const double a = side * 0.3, b = side * 0.7;
  p.drawLine(QPointF(a, a), QPointF(b, b));
  p.drawLine(QPointF(b, a), QPointF(a, b));
  return pm;
}
}  // namespace

// ------------------------------------------------------------ TextInputBox

TextInputBox::TextInputBox(TextInputBoxSettings settings, QWidget* parent) : QWidget(parent), s_(std::move(settings)) {
  // The controller is used by the paint and event handlers for as long as the box lives, so it
  // must outlive the box.
  Q_ASSERT(s_.controller);
  edit_ = new QPlainTextEdit(this);
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setFont(s_.font);
  edit_->setCursorWidth(std::max(1, int(std::lround(s_.cursorWidth))));
  edit_->setFocusPolicy(Qt::StrongFocus);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette pal = edit_->palette();
  // The editor lies over the white fill and the placeholder that paintEvent draws, so its own
  // background has to let them through.
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, s_.textColor);
  pal.setColor(QPalette::Active, QPalette::Highlight, kDezirirThemeColor);
  pal.setColor(QPalette::Active, QPalette::HighlightedText, s_.textColor);
  // Selected text is highlighted only while the box has the focus.
  pal.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, s_.textColor);
  edit_->setPalette(pal);
  // With no document margin the typed text starts where paintEvent puts the placeholder, at the
  // padding alone.
  edit_->document()->setDocumentMargin(0);
  auto* lay = new QVBoxLayout(this);
  const int pad = int(std::lround(s_.padding));
  lay->setContentsMargins(pad, pad, pad, pad);
  lay->addWidget(edit_);
  setMinimumHeight(32);
  // Both filters are needed: keys and focus changes arrive at the editor, mouse presses at its
  // viewport.
  edit_->installEventFilter(this);
  edit_->viewport()->installEventFilter(this);

  // The editor is filled before its own signals are connected, so the starting text is not
  // reported as an edit.
  pullFromController();
  connect(s_.controller, &TextEditingController::changed, this, &TextInputBox::pullFromController);
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    if (syncing_) return;
    pushToController();
    update();  // the placeholder
    // textChanged can also come without a new text, for instance on a format change. lastText_
    // holds what was last loaded or reported, so onChanged runs for real changes only.
    if (s_.controller->text() == lastText_) return;
    lastText_ = s_.controller->text();
    if (s_.onChanged) s_.onChanged(lastText_);
  });
  // Caret moves and selections leave the text alone, so they need their own way to the controller.
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!syncing_) pushToController();
  });
  connect(edit_, &QPlainTextEdit::selectionChanged, this, &TextInputBox::selectionChanged);
  // The watcher is a child of this box and is deleted with it. One tap can run onTapOutside twice,
  // here and again when the focus loss reaches eventFilter, so the callback must accept a second
  // call with the same text.
  new TapOutsideWatcher(this, [this] {
    if (s_.onTapOutside) s_.onTapOutside(s_.controller->text());
    if (edit_->hasFocus()) edit_->clearFocus();
  });
}

QSize TextInputBox::sizeHint() const { return {200, 32}; }

bool TextInputBox::showsPlaceholder() const { return s_.controller->text().isEmpty() && !s_.placeholder.isEmpty(); }

// Loads the controller's value into the editor. It returns at once when the change came from
// pushToController, and sets syncing_ itself so that the editor's signals are not written back.
void TextInputBox::pullFromController() {
  if (syncing_) return;
  syncing_ = true;
  const TextEditingValue v = s_.controller->value();
  // setPlainText resets the caret and the undo history, so it is left out when the text is already
  // the same.
  if (edit_->toPlainText() != v.text) edit_->setPlainText(v.text);
  if (v.selection.isValid()) {
    const int len = int(v.text.size());
    QTextCursor c = edit_->textCursor();
    // The base becomes the anchor and the extent the moving end, both limited to the text: offsets
    // 3 and 9 in a text of 5 select 3 to 5. An invalid selection leaves the editor's caret alone.
    c.setPosition(std::clamp(v.selection.baseOffset, 0, len));
    c.setPosition(std::clamp(v.selection.extentOffset, 0, len), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
  }
  syncing_ = false;
  // Remembering the loaded text keeps a change made through the controller from being reported to
  // onChanged.
  lastText_ = v.text;
  update();
}

void TextInputBox::pushToController() {
  syncing_ = true;
  const QTextCursor c = edit_->textCursor();
  // The anchor goes in as base and the position as extent, so a selection made backwards keeps its
  // direction.
  s_.controller->setValue({edit_->toPlainText(), TextSelection{c.anchor(), c.position()}});
  syncing_ = false;
}

void TextInputBox::selectionChanged() {
  const QTextCursor c = edit_->textCursor();
  // keyboardCause_ is set by a key press and cleared by a press in the viewport, so a selection
  // made with Shift and the arrows leaves showHandles_ false.
  const bool show = c.hasSelection() && !keyboardCause_ && !edit_->toPlainText().isEmpty();
  if (show == showHandles_) return;
  showHandles_ = show;
  update();
}

void TextInputBox::tapped() {
  // After setText the controller has no valid selection; the caret then goes to the end, at 5 for
  // a text of 5. The controller's changed signal carries it into the editor through
  // pullFromController.
  if (!s_.controller->selection().isValid()) {
    const int end = int(s_.controller->text().size());
    s_.controller->setSelection(TextSelection::collapsed(end));
  }
  edit_->setFocus(Qt::MouseFocusReason);
}

// Receives presses on the padding, which the editor does not cover.
void TextInputBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) tapped();
}

void TextInputBox::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only the first show takes the focus; hiding and showing the box again does not take it back.
  if (s_.autofocus && !autofocusDone_) {
    autofocusDone_ = true;
    edit_->setFocus(Qt::OtherFocusReason);
  }
}

bool TextInputBox::eventFilter(QObject* obj, QEvent* e) {
  if (obj == edit_->viewport() && e->type() == QEvent::MouseButtonPress) {
    keyboardCause_ = false;
    // This runs before the editor handles the press, which still reaches it afterwards and can
    // move the caret to the point clicked.
    if (!s_.controller->selection().isValid()) tapped();
  } else if (obj == edit_) {
    if (e->type() == QEvent::KeyPress) keyboardCause_ = true;
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) update();
    switch (focus_.feed(e)) {
      case EditingFocus::gained:
        if (s_.onFocusGained) s_.onFocusGained();
        break;
      case EditingFocus::lost:
        if (s_.onFocusLost) s_.onFocusLost();
        if (s_.onTapOutside) s_.onTapOutside(s_.controller->text());
        break;
      case EditingFocus::none: break;
    }
  }
  return QWidget::eventFilter(obj, e);
}

void TextInputBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  textFieldsFrame(p, rect(), 4, Qt::white, isEnabled() ? s_.borderColor : QColor(Qt::lightGray), 1);
  if (!showsPlaceholder()) return;
  QFont f = s_.font;
  f.setWeight(QFont::Normal);
  p.setFont(f);
  p.setPen(Qt::gray);
  const QRectF r = QRectF(rect()).adjusted(s_.padding, s_.padding, -s_.padding, -s_.padding);
  p.drawText(r, Qt::AlignLeft | Qt::AlignTop,
             QFontMetricsF(f).elidedText(controlsMessage(s_.placeholder), Qt::ElideRight, r.width()));
}

// -------------------------------------------------------- OneLineTextField

OneLineTextField::OneLineTextField(OneLineTextFieldSettings settings, QWidget* parent)
    : QWidget(parent), s_(std::move(settings)) {
  Q_ASSERT(s_.controller);
  // A width, height or font size of 0 selects the default. The margin is added outside the frame:
  // a width of 100 with 5 on either side makes the widget 110 wide, with box_ from 5 to 105.
  const double w = s_.width == 0 ? uiRatio(200) : s_.width;
  const double h = s_.height == 0 ? uiRatio(50) : s_.height;
  const double fontSize = s_.fontSize == 0 ? uiRatio(16) : s_.fontSize;
  radius_ = s_.radius.value_or(uiRatio(8));
  rightSize_ = s_.rightWidgetSize.value_or(QSizeF(uiRatio(30), uiRatio(30)));
  setFixedSize(int(std::lround(w + s_.margin.left() + s_.margin.right())),
               int(std::lround(h + s_.margin.top() + s_.margin.bottom())));
  box_ = QRectF(s_.margin.left(), s_.margin.top(), w, h);

  if (s_.leftWidget) {
    // The builder may return null, in which case resizeEvent reserves no room on that side.
    left_ = s_.leftWidget();
    if (left_) {
      left_->setParent(this);
      left_->setFixedSize(int(uiRatio(30)), int(uiRatio(30)));
    }
  }
  if (s_.rightWidget) {
    right_ = s_.rightWidget();
    if (right_) {
      right_->setParent(this);
      right_->setFixedSize(rightSize_.toSize());
      right_->setCursor(Qt::PointingHandCursor);
      right_->installEventFilter(this);
    }
  }
  // Either input_ or readOnly_ is created, never both, so later code tests the pointer before
  // using it.
  if (s_.enable) {
    input_ = new ControlledLineEdit(s_.controller, this);
    input_->setFrame(false);
    input_->setFormatters(s_.inputFormatters);
    input_->setAlignment(s_.textAlign | Qt::AlignVCenter);
    input_->setFont(appFontPixels(fontSize));
    input_->setTextMargins(int(uiRatio(10)), 0, int(uiRatio(10)), 0);
    input_->setHint(s_.hintText, appFontPixels(fontSize - uiRatio(2)), QColor(0, 0, 0, 128));
    QString css = QStringLiteral("QLineEdit{border:none;background:transparent;color:black;}");
    if (s_.obscureText) {
      input_->setEchoMode(QLineEdit::Password);
      css += QStringLiteral("QLineEdit{lineedit-password-character:8226;}");
    }
    input_->setStyleSheet(css);
    if (s_.showCleanBtn) {
      auto* act = input_->addAction(QIcon(textFieldsClearIcon(40, QColor(0xFF757575))), QLineEdit::TrailingPosition);
      connect(act, &QAction::triggered, this, [this] { s_.controller->clear(); });
      // addAction returns the action and not its button, so the button is taken as the first child
      // widget of the line edit; this depends on the order in which its children are made.
      clean_ = input_->findChildren<QWidget*>().value(0);
    }
    connect(input_, &ControlledLineEdit::userChanged, this, [this](const QString& t) {
      if (s_.onChanged) s_.onChanged(t);
    });
    // On Enter onEditingComplete runs before onSubmitted, and the text is read only then, so
    // onSubmitted gets any change the first callback made.
    textFieldsOnEnter(input_, s_.onEditingComplete, [this] {
      if (s_.onSubmitted) s_.onSubmitted(s_.controller->text());
    });
    input_->installEventFilter(this);
  } else {
    readOnly_ = new QLabel(this);
    readOnly_->setFont(appFontPixels(fontSize));
    readOnly_->setStyleSheet(QStringLiteral("color:black;background:transparent;"));
    readOnly_->setAlignment(s_.textAlign | Qt::AlignVCenter);
    // A label has no text margins like the input's; two spaces set the text off from the edge
    // instead.
    readOnly_->setText(QStringLiteral("  ") + s_.controller->text());
    connect(s_.controller, &TextEditingController::changed, readOnly_,
            [this] { readOnly_->setText(QStringLiteral("  ") + s_.controller->text()); });
  }
}

// Centres the side widgets vertically, a child of 30 in a height of 50 starting 10 down, and gives
// the text what remains between them.
void OneLineTextField::resizeEvent(QResizeEvent*) {
  const QRectF inner = box_.marginsRemoved(QMarginsF(s_.padding));
  if (left_) left_->move(int(inner.left()), int(inner.top() + (inner.height() - left_->height()) / 2));
  if (right_)
    right_->move(int(inner.right() - right_->width()), int(inner.top() + (inner.height() - right_->height()) / 2));
  QRectF area = inner;
  if (left_) area.setLeft(inner.left() + uiRatio(30));
  if (right_) area.setRight(inner.right() - rightSize_.width());
  if (input_) input_->setGeometry(area.toRect());
  if (readOnly_) readOnly_->setGeometry(area.toRect());
}

void OneLineTextField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  textFieldsFrame(p, box_, radius_, s_.backgroundColor, isEnabled() ? s_.borderColor : QColor(Qt::lightGray),
                  uiRatio(1));
}

bool OneLineTextField::eventFilter(QObject* obj, QEvent* e) {
  // The tap counts on release, and returning true keeps that release from the right widget itself.
  if (obj == right_ && e->type() == QEvent::MouseButtonRelease && isEnabled()) {
    if (s_.onTapRightWidget) s_.onTapRightWidget();
    return true;
  }
  if (obj == input_ && focus_.feed(e) == EditingFocus::lost) {
    platform::consolePrint(QStringLiteral("OneLineTextField 当 TextField 失去焦点  TextField lost focus"));
    // This also runs when the focus leaves after Enter has already called onEditingComplete, so
    // the callback must accept being called more than once for an edit.
    if (s_.onEditingComplete) s_.onEditingComplete();
  }
  return QWidget::eventFilter(obj, e);
}

// ---------------------------------------------------------- InputTextField

InputTextField::InputTextField(InputTextFieldSettings settings, QWidget* parent)
    : QWidget(parent), s_(std::move(settings)) {
  Q_ASSERT(s_.controller);
  const double w = s_.width == 0 ? uiRatio(200) : s_.width;
  const double h = s_.height == 0 ? uiRatio(30) : s_.height;
  setFixedSize(int(std::lround(w)), int(std::lround(h)));
  input_ = new ControlledLineEdit(s_.controller, this);
  input_->setFrame(false);
  input_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  input_->setTextMargins(10, 0, 10, 0);
  input_->setFont(s_.textFont.value_or(appFontPixels(s_.fontSize)));
  // The colour is written with its alpha, so a translucent text colour survives the style sheet.
  input_->setStyleSheet(QStringLiteral("QLineEdit{border:none;background:white;color:%1;}")
                            .arg(s_.textColor.value_or(QColor(Qt::black)).name(QColor::HexArgb)));
  input_->setHint(s_.hintText, s_.hintFont.value_or(appFontPixels(s_.fontSize)),
                  s_.hintColor.value_or(QColor(0, 0, 0, 128)));
  auto* lay = new QVBoxLayout(this);
  // The extra pixel on each side keeps the input's white background off the border that paintEvent
  // draws.
  lay->setContentsMargins(s_.padding + QMargins(1, 1, 1, 1));
  lay->addWidget(input_, 0, Qt::AlignTop);
  connect(input_, &ControlledLineEdit::userChanged, this, [this](const QString& t) {
    if (s_.onChanged) s_.onChanged(t);
  });
  // Without onEditingComplete, Enter clears the focus, which then reaches onFocusLost through
  // eventFilter.
  textFieldsOnEnter(input_, s_.onEditingComplete);
  input_->installEventFilter(this);
}

void InputTextField::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Unlike TextInputBox, this takes the focus at every show.
  if (s_.autofocus) input_->setFocus(Qt::OtherFocusReason);
}

void InputTextField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  textFieldsFrame(p, rect(), uiRatio(6), Qt::white, isEnabled() ? s_.borderColor : QColor(Qt::lightGray), 1);
}

bool InputTextField::eventFilter(QObject* obj, QEvent* e) {
  // EditingFocus keeps state between events, so only those of the input may be fed to it.
  if (obj != input_) return QWidget::eventFilter(obj, e);
  const auto change = focus_.feed(e);
  if (change == EditingFocus::gained) {
    platform::consolePrint(QStringLiteral("TextField   focus"));
    if (s_.onBeginFocus) s_.onBeginFocus();
  } else if (change == EditingFocus::lost) {
    platform::consolePrint(QStringLiteral("TextField lost focus"));
    if (s_.onFocusLost) s_.onFocusLost();
  }
  return QWidget::eventFilter(obj, e);
}
