// The text, serial-number and date/time kinds' registrations: their rows in
// every layer.
#include "app/controls/text_localize.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/text/text_board_views.h"
#include "app/pages/edit/elements/text/text_kinds.h"
#include "app/pages/edit/elements/text/text_panels.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/render/kind_entries.h"

#include <QDateTime>

namespace {

// A text bound to a column shows the column's first value; with the
// printable area known it reaches the label's right edge (the printable
// area's for a label of no width), else it is twice its first value wide.
SheetColumnKind textSheetColumnKind() {
  // Board rectangles come in dots, so the label's and the printable area's widths are divided by
  // kBoardDotsPerMM before at.x, which is already in the model's unit, is taken off. The width is
  // settled by the first branch that applies: the label, then the printable area, then the text's
  // own measure.
  return {.make =
              [](const SheetColumnPlace& at) {
                const QSizeF size = EditAllRibbonExcel::excelMeasureText(at.firstValue, 25);
                TextRibbonModel m = sheetTextModel(at.firstValue);
                const double labelWidth = at.labelBgRect.width() / kBoardDotsPerMM;
                // A label 50 wide after the division, with the text placed at x 10, gives a width
                // of 40. With no printable area, a value measuring 12 by 5 becomes 24 wide, and
                // one that measures no width takes four heights, here 20, so the element never
                // collapses to a zero width on that account.
                if (at.printable && labelWidth != 0)
                  m.width = labelWidth - at.x;
                else if (at.printable)
                  m.width = at.printable->width() / kBoardDotsPerMM - at.x;
                else
                  m.width = size.width() > 0 ? size.width() * 2 : size.height() * 4;
                // The height is that of the value measured by itself, whichever branch chose the
                // width.
                m.height = size.height();
                return sheetColumnElement(m, at);
              },
          .binding = sheetBindingOf<TextRibbonModel>(),
          .withBinding = sheetBindingInto<TextRibbonModel>()};
}

}  // namespace

// Adds one row per table under the same RibbonType. Of the three kinds registered here this is the
// only one with a sheet column row, and the only one with board hooks of its own; serial and time
// share textLikeBoardHooks.
void registerTextKind(const ElementKindTables& t) {
  t.model.add(textRibbonKind());
  t.painters.add(RibbonType::text, render::textKindEntry());
  t.boardHooks.add(RibbonType::text, textBoardHooks());
  t.panels.add(RibbonType::text, &editTextToolWidget);
  t.editing.add(textEditKind());
  t.sheetColumns.add(RibbonType::text, textSheetColumnKind());
  t.insertBar.add(
      RibbonType::text,
      InsertBarEntry{.order = 10,
                     .key = nameKey(RibbonType::text),
                     .icon = QStringLiteral("editor_new_text"),
                     .add = [](OpenBoard& board) {
                       // The placeholder is looked up when the button's action runs, not at
                       // registration, so it follows the messages in force at that moment.
                       addToBoard(&board, makeBaseTextModel(controlsMessage(QStringLiteral("Double_click_to_edit"))));
                     }});
}

void registerSerialKind(const ElementKindTables& t) {
  t.model.add(serialRibbonKind());
  t.painters.add(RibbonType::serial, render::serialKindEntry());
  t.boardHooks.add(RibbonType::serial, textLikeBoardHooks());
  t.panels.add(RibbonType::serial, &editSerialToolWidget);
  t.editing.add(serialEditKind());
  t.insertBar.add(RibbonType::serial,
                  InsertBarEntry{.order = 80,
                                 .key = nameKey(RibbonType::serial),
                                 .icon = QStringLiteral("editor_new_serial"),
                                 .add = [](OpenBoard& board) {
                                   // The fresh serial model goes through getRibbonBaseModel before
                                   // it is placed, as the time model below does.
                                   addToBoard(&board, ribbonTransformTool().getRibbonBaseModel(makeSerialModel()));
                                 }});
}

void registerTimeKind(const ElementKindTables& t) {
  t.model.add(timeRibbonKind());
  t.painters.add(RibbonType::time, render::timeKindEntry());
  t.boardHooks.add(RibbonType::time, textLikeBoardHooks());
  t.panels.add(RibbonType::time, &editTimeToolWidget);
  t.editing.add(timeEditKind());
  t.insertBar.add(RibbonType::time, InsertBarEntry{.order = 70,
                                                   .key = nameKey(RibbonType::time),
                                                   .icon = QStringLiteral("editor_new_time"),
                                                   .add = [](OpenBoard& board) {
                                                     TimeRibbonModel m = makeTimeModel();
                                                     // Read inside the action so that each new element
                                                     // gets the second it was inserted; taken at
                                                     // registration, every element would carry the same
                                                     // moment. It has to be set before the model is
                                                     // handed to addToBoard.
                                                     m.timestamp = QDateTime::currentSecsSinceEpoch();
                                                     addToBoard(&board, ribbonTransformTool().getRibbonBaseModel(m));
                                                   }});
}
