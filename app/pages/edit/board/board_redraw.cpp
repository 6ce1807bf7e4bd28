// The board's changed area between two scenes.
#include "app/pages/edit/board/board_redraw.h"

#include "app/render/label_renderer.h"

#include <QSet>

namespace board {

// Elements are keyed by tag, so of two with the same tag only the later is kept. Clearing first
// drops removed elements, which dirtySince would otherwise report on each later call.
void DrawnScene::remember(const render::LabelScene& s) {
  drawn_.clear();
  for (const render::SceneElement& el : s.elements) drawn_.insert(el.tag, el);
  selection_ = s.overlay.selected;
  lines_ = s.overlay.alignLines;
  printerDots_ = s.printerDots;
}

namespace {
// An element that a snap line names wears the snap outline.
bool outlined(const QList<render::AlignLine>& lines, qint64 tag) {
  for (const render::AlignLine& l : lines)
    if (l.tag == tag) return true;
  return false;
}

// A snap line is a strip across the canvas; the label's own lines frame it.
QRectF linesArea(const QList<render::AlignLine>& lines, const render::LabelScene& s, double side, double zoom) {
  QRectF r;
  // Dividing by the zoom keeps the margin at 4 screen pixels: at zoom 0.5 it is 8 dots, so a strip
  // is 16 dots wide.
  const double pad = 4 / zoom;
  for (const render::AlignLine& l : lines) {
    if (l.vLine) r = r.united(QRectF(l.vLine->x1() - pad, 0, 2 * pad, side));
    if (l.hLine) r = r.united(QRectF(0, l.hLine->y1() - pad, side, 2 * pad));
    if (l.tag == s.overlay.labelTag) r = r.united(s.labelRect.adjusted(-pad, -pad, pad, pad));
  }
  return r;
}
}  // namespace

QRectF DrawnScene::dirtySince(const render::LabelScene& s, double side, double zoom) const {
  if (s.printerDots != printerDots_) return {0, 0, side, side};
  QRectF dirty;
  QSet<qint64> seen;
  const QList<qint64>& selection = s.overlay.selected;
  for (const render::SceneElement& el : s.elements) {
    seen.insert(el.tag);
    const auto old = drawn_.constFind(el.tag);
    // Selection is compared by membership, so a mere change of order in the selected list repaints
    // nothing.
    const bool selChanged = selection.contains(el.tag) != selection_.contains(el.tag) ||
                            outlined(s.overlay.alignLines, el.tag) != outlined(lines_, el.tag);
    if (old == drawn_.constEnd()) {
      dirty = dirty.united(render::LabelRenderer::elementPaintBounds(s, el));
      continue;
    }
    if (old->geometry == el.geometry && old->facts == el.facts && old->wrapper == el.wrapper && !selChanged) continue;
    // Both boxes are needed: the old one to wipe what was drawn there, the new one to draw the
    // element in its present place.
    dirty = dirty.united(render::LabelRenderer::elementPaintBounds(s, *old));
    dirty = dirty.united(render::LabelRenderer::elementPaintBounds(s, el));
  }
  // Tags that were drawn but not seen in the loop above belong to removed elements, whose old
  // boxes must be wiped.
  for (auto it = drawn_.cbegin(); it != drawn_.cend(); ++it)
    if (!seen.contains(it.key())) dirty = dirty.united(render::LabelRenderer::elementPaintBounds(s, *it));
  // The remembered lines are included as well as the present ones, or a line that moved or
  // vanished would stay on the canvas.
  if (lines_ != s.overlay.alignLines)
    dirty = dirty.united(linesArea(lines_, s, side, zoom)).united(linesArea(s.overlay.alignLines, s, side, zoom));
  return dirty;
}

}  // namespace board
