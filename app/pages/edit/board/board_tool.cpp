// What every board tool shares: the hit test's items and the end of a tap.
#include "app/pages/edit/board/board_tool.h"

#include "app/core/screen_manage.h"
#include "app/render/kind_painters.h"

namespace board {

QList<render::HitItem> boardHitItems(const BoardDocument& doc, double zoom) {
  QList<render::HitItem> items;
  const QList<qint64> selected = doc.selectedTags();
  // Read once, so that the frames in one list all use the same point size.
  const double ps = kBoardPointsize();
  for (const render::SceneElement& e : doc.elements()) {
    const render::KindEntry& entry = render::kindEntry(e.type);
    render::HitItem h;
    h.tag = e.tag;
    // The box is taken at the given zoom, so a list built for one zoom does not serve another.
    h.frame =
        render::frameBox(e.geometry.getRect(), zoom, ps, e.facts.textTextDir == 2, e.circularRect, e.geometry.rotation);
    h.selected = selected.contains(e.tag);
    h.locked = e.geometry.isLock;
    h.takesMouse = entry.takesMouse;
    h.handles = entry.handles(e.facts, e.geometry.rotation, e.geometry.isFreeDrag);
    items << h;
  }
  return items;
}

void endTap(BoardDocument& doc) {
  doc.setInPlaceEditing({}, {});
  doc.cancelTap();
}

bool endDrag(ToolHost& host, bool dragged, qint64 tag) {
  BoardDocument* doc = host.document();
  if (!dragged || !doc) return false;
  // The undo step is recorded before the host hears of the end, so whatever dragEnded changes is
  // not part of the drag's step.
  doc->record();
  host.dragEnded(tag);
  return true;
}

}  // namespace board
