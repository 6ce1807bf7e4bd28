#include "app/pages/edit/board/board_document.h"

#include <QHash>

namespace board {

bool multiSelectMove(BoardDocument& doc, render::AlignSnap& snap, const QRectF& labelRect, double dx, double dy) {
  const QList<qint64> selected = doc.selectedTags();
  const QList<render::SceneElement> all = doc.elements();
  QList<render::SnapItem> before, others;
  QHash<qint64, EditRibbonLocationModel> geometry;
  for (const render::SceneElement& e : all) {
    geometry.insert(e.tag, e.geometry);
    if (selected.contains(e.tag)) {
      if (e.geometry.isLock) return false;
      before << render::SnapItem{e.tag, e.geometry.getRect()};
    } else {
      others << render::SnapItem{e.tag, e.geometry.getRect()};
    }
  }
  if (before.isEmpty()) return true;
  for (const render::SnapItem& s : before) {
    EditRibbonLocationModel g = geometry.value(s.tag);
    g.x += dx;
    g.y += dy;
    geometry[s.tag] = g;
  }
  const render::SnapResult r = snap.checkAlign(others, before, labelRect, dx, dy);
  for (const render::SnapMove& m : r.moves)
    for (qint64 tag : m.tags) {
      if (!geometry.contains(tag)) continue;
      geometry[tag].x += m.dx;
      geometry[tag].y += m.dy;
    }
  for (const render::SnapItem& s : before) doc.setGeometry(s.tag, geometry.value(s.tag));
  return true;
}

void checkRibbonInRect(BoardDocument& doc, const QRectF& band) {
  QList<qint64> picked;
  for (const render::SceneElement& e : doc.elements())
    if (render::boxInBand(e.geometry.getRect(), band)) picked << e.tag;
  if (picked.isEmpty())
    doc.cancelTap();
  else
    doc.select(picked, false);
}

}  // namespace board
