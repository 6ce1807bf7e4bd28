/*
 * Places text fields over an element or a table cell on the canvas and keeps them there as the
 * zoom changes. Each constructor wraps the caller's callbacks in the field's settings, creates the
 * widget as a child of the canvas, connects place() and runs it once before showing the widget.
 * The element field looks its box up in the document by tag on each change, while the cell field
 * relies on placeAt for its rectangle.
 */
#include "app/pages/edit/board/in_place_field.h"

#include "app/core/app_colors.h"
#include "app/pages/edit/board/board_canvas.h"

#include <QDebug>
#include <QPlainTextEdit>
#include "app/controls/controlled_line_edit.h"

namespace board {

// A 20-dot cell font gives 14, a 9-dot one stays 9.
double tableCellFontSize(double cellFontSizeDots) { return std::min(cellFontSizeDots, 14.0); }

ElementInputField::ElementInputField(BoardCanvas* canvas, qint64 tag, TextEditingController* controller,
                                     TextCallback onChanged, TextCallback onDone, std::optional<double> fontSize)
    : QObject(canvas), canvas_(canvas), tag_(tag), fontSize_(fontSize) {
  // Typing goes on after what the element shows, as in any text editor.
  if (controller && !controller->selection().isValid())
    controller->setSelection(TextSelection::collapsed(int(controller->text().size())));
  TextInputBoxSettings s;
  s.controller = controller;
  s.autofocus = true;
  s.borderColor = kBoardColor;
  s.cursorWidth = 1;
  s.onChanged = [this, onChanged](const QString& text) {
    // New text re-arms the outside press, so the next one reports the changed text through onDone.
    finished_ = false;
    qDebug().noquote() << "in-place text:" << text;
    if (onChanged) onChanged(text);
  };
  s.onEditingComplete = [controller, onDone] {
    if (onDone) onDone(controller->text());
  };
  s.onTapOutside = [this, controller, onDone](const QString&) {
    qDebug() << "press outside the in-place field";
    // The flag starts false, so the first press outside calls onDone even if nothing was typed;
    // further presses do nothing until the text changes.
    if (finished_) return;
    finished_ = true;
    if (onDone) onDone(controller->text());
  };
  box_ = new TextInputBox(s, canvas);
  box_->setObjectName(QStringLiteral("inPlaceField"));
  connect(canvas, &BoardCanvas::zoomChanged, this, &ElementInputField::place);
  connect(canvas->document(), &BoardDocument::changed, this, &ElementInputField::place);
  place();
  box_->show();
}

ElementInputField::~ElementInputField() = default;

double ElementInputField::fontSizeDots() const {
  const double zoom = canvas_ ? canvas_->zoom() : 1;
  // Without a size from the caller the text stays 16 pixels high at any zoom: at zoom 2 this gives
  // 8 dots, which place() multiplies by 2 again.
  return fontSize_.value_or(16 / zoom);
}

void ElementInputField::place() {
  if (!canvas_ || !box_ || !canvas_->document()) return;
  for (const render::SceneElement& e : canvas_->document()->elements()) {
    // If no element has the tag, the loop ends and the field keeps its last place and font.
    if (e.tag != tag_) continue;
    const double z = canvas_->zoom();
    // Rounds outwards to whole pixels, so the field covers the whole element.
    box_->setGeometry(canvas_->toWidget(e.geometry.getRect()).toAlignedRect());
    QFont f = box_->editor()->font();
    // A font's pixel size must be above zero, and a small zoom could round it to 0.
    f.setPixelSize(std::max(1, qRound(fontSizeDots() * z)));
    box_->editor()->setFont(f);
    return;
  }
}

TableCellInputField::TableCellInputField(BoardCanvas* canvas, TextEditingController* controller, TextCallback onChanged,
                                         TextCallback onDone, TextCallback onFocusLost, double cellFontSizeDots)
    : QObject(canvas), canvas_(canvas), fontSize_(tableCellFontSize(cellFontSizeDots)) {
  InputTextFieldSettings s;
  s.borderColor = kBoardColor;
  s.controller = controller;
  s.padding = QMargins(1, 1, 1, 1);
  s.autofocus = true;
  s.onChanged = [onChanged](const QString& text) {
    qDebug().noquote() << "table cell text:" << text;
    if (onChanged) onChanged(text);
  };
  s.onEditingComplete = [controller, onDone] {
    if (onDone) onDone(controller->text());
  };
  s.onFocusLost = [controller, onFocusLost] {
    if (onFocusLost) onFocusLost(controller->text());
  };
  field_ = new InputTextField(s, canvas);
  field_->setObjectName(QStringLiteral("tableCellField"));
  connect(canvas, &BoardCanvas::zoomChanged, this, &TableCellInputField::place);
  // cell_ is still empty here; the field reaches its cell only with the first placeAt.
  place();
  field_->show();
}

TableCellInputField::~TableCellInputField() = default;

void TableCellInputField::placeAt(const QRectF& cellDots) {
  cell_ = cellDots;
  place();
}

void TableCellInputField::place() {
  if (!canvas_ || !field_) return;
  QFont f = field_->input()->font();
  f.setPixelSize(std::max(1, qRound(fontSize_ * canvas_->zoom())));
  field_->input()->setFont(f);
  // Exactly over its cell (or merged area): a field wider than the cell
  // would cover its neighbour and catch the click meant for it.
  const QRect box = canvas_->toWidget(cell_).toRect();
  // At least one pixel each way, also for an empty cell or a very small zoom.
  field_->setFixedSize(box.size().expandedTo(QSize(1, 1)));
  field_->move(box.topLeft());
}

}  // namespace board
