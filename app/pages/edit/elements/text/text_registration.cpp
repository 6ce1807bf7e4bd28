// The text, serial-number and date/time kinds' registrations: their rows in
// every layer.
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/text/text_board_views.h"
#include "app/pages/edit/elements/text/text_kinds.h"
#include "app/pages/edit/elements/text/text_panels.h"
#include "app/render/kind_entries.h"

void registerTextKind(const ElementKindTables& t) {
  t.model.add(textRibbonKind());
  t.painters.add(RibbonType::text, render::textKindEntry());
  t.boardHooks.add(RibbonType::text, textBoardHooks());
  t.panels.add(RibbonType::text, &editTextToolWidget);
  t.editing.add(textEditKind());
}

void registerSerialKind(const ElementKindTables& t) {
  t.model.add(serialRibbonKind());
  t.painters.add(RibbonType::serial, render::serialKindEntry());
  t.boardHooks.add(RibbonType::serial, textLikeBoardHooks());
  t.panels.add(RibbonType::serial, &editSerialToolWidget);
  t.editing.add(serialEditKind());
}

void registerTimeKind(const ElementKindTables& t) {
  t.model.add(timeRibbonKind());
  t.painters.add(RibbonType::time, render::timeKindEntry());
  t.boardHooks.add(RibbonType::time, textLikeBoardHooks());
  t.panels.add(RibbonType::time, &editTimeToolWidget);
  t.editing.add(timeEditKind());
}
