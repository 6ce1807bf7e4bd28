// The frame kind's registration: its rows in every layer.
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/elements/frame/frame_kind.h"
#include "app/render/kind_entries.h"

void registerFrameKind(const ElementKindTables& t) {
  t.model.add(frameRibbonKind());
  t.painters.add(RibbonType::frame, render::frameKindEntry());
  t.boardHooks.add(RibbonType::frame, {});
  t.panels.add(RibbonType::frame, &editFrameToolWidget);
  t.editing.add(frameEditKind());
}
