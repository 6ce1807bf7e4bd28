#pragma once
// The text fields an element places over itself while it is typed in on
// the board: one the size of the element (text and codes) and one for a
// table cell. Both are child widgets of the canvas at the element's mapped
// rectangle; sizes are board dots, turned into pixels by the zoom.
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_input_fields.h"

#include "app/core/qt_owned.h"

#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

namespace board {

class BoardCanvas;

// The element-sized field. onDone runs when the field reports that editing
// is complete, and at the first press outside after each change.
class ElementInputField : public QObject {
  Q_OBJECT
 public:
  ElementInputField(BoardCanvas* canvas, qint64 tag, TextEditingController* controller, TextCallback onChanged,
                    TextCallback onDone, std::optional<double> fontSize = std::nullopt);
  ~ElementInputField() override;
  [[nodiscard]] TextInputBox* box() const { return box_.data(); }
  // The text size in board dots: the caller's, else 16 / zoom.
  [[nodiscard]] double fontSizeDots() const;
  // Follows the element's box and the zoom.
  void place();

 private:
  QPointer<BoardCanvas> canvas_;
  qint64 tag_;
  std::optional<double> fontSize_;
  bool finished_ = false;
  QtOwned<TextInputBox> box_;  // a child of the canvas, which may go first
};

// A table cell's font in board dots: never above 14.
[[nodiscard]] double tableCellFontSize(double cellFontSizeDots);

// The field of one table cell. It keeps the input field's own size; the
// table places it at the cell (board dots) and it follows the zoom.
class TableCellInputField : public QObject {
  Q_OBJECT
 public:
  TableCellInputField(BoardCanvas* canvas, TextEditingController* controller, TextCallback onChanged,
                      TextCallback onDone, TextCallback onFocusLost, double cellFontSizeDots);
  ~TableCellInputField() override;
  [[nodiscard]] InputTextField* field() const { return field_.data(); }
  [[nodiscard]] double fontSizeDots() const { return fontSize_; }
  void placeAt(const QRectF& cellDots);

 private:
  void place();

  QPointer<BoardCanvas> canvas_;
  double fontSize_;
  QRectF cell_;
  QtOwned<InputTextField> field_;  // a child of the canvas, which may go first
};

}  // namespace board
