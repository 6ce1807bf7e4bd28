/*
 * Keeps a line edit and its controller at the same text and selection in both directions. A user's
 * edit first passes the validator, which runs the formatters against the controller's value, then
 * is pushed to the controller and finally reported through userChanged. Changes made on the
 * controller are pulled into the edit without a report. The syncing_ flag stops each direction
 * from setting off the other.
 */
#include "app/controls/controlled_line_edit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

// Runs the formatters inside the line edit's own change handling, so a
// refused edit is undone by the edit itself (cursor included).
class ControlledLineEditValidator : public QValidator {
 public:
  explicit ControlledLineEditValidator(ControlledLineEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int& pos) const override {
    // Text pulled from the controller is not formatted again.
    if (edit_->syncing_ || edit_->formatters_.empty() || !edit_->controller_) return Acceptable;
    // The controller still holds the text from before this edit, since the push comes after
    // validation.
    const TextEditingValue oldValue = edit_->controller_->value();
    const TextEditingValue newValue{input, TextSelection::collapsed(pos)};
    if (oldValue.text == input) return Acceptable;
    const TextEditingValue result = applyFormatters(edit_->formatters_, oldValue, newValue);
    if (result.text == input) return Acceptable;
    // With a digits-only formatter and "12" in the edit, typing "a" gives "12" again and is
    // refused, while pasting "3a" gives "123", which replaces the input below.
    if (result.text == oldValue.text) return Invalid;
    input = result.text;
    pos = std::clamp(result.selection.extentOffset, 0, int(input.size()));
    return Acceptable;
  }

 private:
  ControlledLineEdit* edit_;
};

ControlledLineEdit::ControlledLineEdit(TextEditingController* controller, QWidget* parent) : QLineEdit(parent) {
  setValidator(new ControlledLineEditValidator(this));
  connect(this, &QLineEdit::textEdited, this, &ControlledLineEdit::onEdited);
  connect(this, &QLineEdit::textChanged, this, &ControlledLineEdit::pushToController);
  connect(this, &QLineEdit::cursorPositionChanged, this, &ControlledLineEdit::pushToController);
  connect(this, &QLineEdit::selectionChanged, this, &ControlledLineEdit::pushToController);
  setController(controller);
}

void ControlledLineEdit::setController(TextEditingController* controller) {
  // A null controller passes this check and selects the edit's own one.
  if (controller && controller == controller_) return;
  if (controller_) disconnect(controller_, nullptr, this, nullptr);
  if (!controller) {
    // Made on first need and kept, so returning to it later finds its earlier text.
    if (!ownController_) ownController_ = new TextEditingController(QString(), this);
    controller = ownController_;
  }
  controller_ = controller;
  connect(controller_, &TextEditingController::changed, this, &ControlledLineEdit::pullFromController);
  lastReported_ = controller_->text();
  pullFromController();
}

void ControlledLineEdit::setFormatters(TextInputFormatters formatters) { formatters_ = std::move(formatters); }

void ControlledLineEdit::pullFromController() {
  if (syncing_ || !controller_) return;
  const TextEditingValue v = controller_->value();
  syncing_ = true;
  // Setting equal text would still move the cursor and clear the undo history.
  if (text() != v.text) setText(v.text);
  if (v.selection.isValid()) {
    const int len = int(v.text.size());
    const int base = std::clamp(v.selection.baseOffset, 0, len);
    const int extent = std::clamp(v.selection.extentOffset, 0, len);
    // A selection made backwards has a negative length: base 5 and extent 2 select -3 from 5.
    if (base == extent)
      setCursorPosition(extent);
    else
      setSelection(base, extent - base);
  }
  syncing_ = false;
  // Text that came from the controller counts as already reported.
  lastReported_ = v.text;
}

void ControlledLineEdit::pushToController() {
  if (syncing_ || !controller_) return;
  TextEditingValue v{text(), TextSelection::collapsed(cursorPosition())};
  if (hasSelectedText()) {
    const int s = selectionStart();
    const int e = s + int(selectedText().size());
    // A cursor at the selection's start means it was made backwards: characters 1 to 4 with the
    // cursor at 1 give base 4 and extent 1.
    v.selection = cursorPosition() == s ? TextSelection{e, s} : TextSelection{s, e};
  }
  syncing_ = true;
  controller_->setValue(v);
  syncing_ = false;
}

void ControlledLineEdit::onEdited() {
  // Pushed here without waiting for textChanged, so that userChanged listeners already find the
  // new text in the controller.
  pushToController();
  const QString now = text();
  if (now == lastReported_) return;
  lastReported_ = now;
  Q_EMIT userChanged(now);
}

void ControlledLineEdit::setHint(const QString& text, const QFont& font, const QColor& color) {
  hint_ = text;
  hintFont_ = font;
  hintColor_ = color;
  update();
}

void ControlledLineEdit::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (hint_.isEmpty() || !text().isEmpty()) return;
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
  r = r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
  QPainter p(this);
  p.setFont(hintFont_);
  p.setPen(hintColor_);
  const QFontMetrics fm(hintFont_);
  // The alignment is mirrored for right-to-left layouts, and a hint too long for the edit is
  // elided.
  p.drawText(r, int(QStyle::visualAlignment(layoutDirection(), alignment())),
             fm.elidedText(hint_, Qt::ElideRight, r.width()));
}
