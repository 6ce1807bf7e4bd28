/*
 * Each command opens an EditTransaction before its first change, so that all it does to the list
 * ends as one step. The order commands build a rearranged copy of state() and hand it to
 * layerFinishOrder, which publishes it and renumbers the positions. The alignment commands read
 * the label frame and the elements' location states, then write a new left or top through each
 * location view model. With one tag they align to the label or the board, with several to the
 * elements' own edges. Horizontal distribution is worked out here, while the vertical one is
 * handed to the list.
 */
#include "app/pages/edit/state/edit_all_ribbon_layer.h"

#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_document.h"
#include "app/pages/edit/state/element_state.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace {

// A layer command is a step also when it moved nothing.
const EditStepOptions kLayerStep{.evenUnchanged = true};

struct LayerFrame {
  QRectF label;       // L
  QRectF printable;   // P, relative to the label's corner
  double canvas = 0;  // C
};

LayerFrame layerFrame(const EditAllRibbon& list) {
  const ElementListDocument& document = list.document();
  return {document.labelBgRect(), document.printableRect(), document.boardWidth()};
}

// The elements of the tags, in tag order.
RibbonList layerByTags(const EditAllRibbon& list, const QList<qint64>& tags) {
  RibbonList out;
  // Follows the order of the tags, not the drawing order, so callers that need geometric order
  // must sort the result. Inert elements are left out here, while layerInListOrder keeps them.
  for (qint64 tag : tags)
    if (RibbonElementPtr v = list.getTapRibbon(tag); v && !v->isInert()) out.push_back(v);
  return out;
}

// The selected elements in list order (bottom to top).
RibbonList layerInListOrder(const EditAllRibbon& list, const QList<qint64>& tags) {
  // Repeated tags collapse in the set, so an element appears at most once in the result.
  const QSet<qint64> wanted(tags.begin(), tags.end());
  RibbonList out;
  for (const auto& v : list.state())
    if (wanted.contains(v->tag())) out.push_back(v);
  return out;
}

// The new order must be published before the renumbering, because resetPositions reads the indexes
// from list.state(). The transaction spans both calls, so order and positions land in the same
// step.
void layerFinishOrder(EditAllRibbon& list, RibbonList next) {
  const EditTransaction step(list, kLayerStep);
  list.updateOrder(std::move(next));
  EditAllRibbonLayer::resetPositions(list);
}

template <class F>
void layerEach(const RibbonList& views, F&& f) {
  for (const auto& v : views) f(v->location());
}

}  // namespace

namespace EditAllRibbonLayer {

void resetPositions(EditAllRibbon& list) {
  const RibbonList& all = list.state();
  for (int i = 0; i < all.size(); ++i) {
    RibbonLocationViewModel& loc = all[i]->location();
    // An element already at its index is left alone, which spares it a needless state change. The
    // stored position must agree with the list, since layerByPosition sorts by it.
    if (loc.state().position != i) loc.setState(loc.state().copyWith({.position = i}));
  }
}

void moveLayerDown(EditAllRibbon& list, const QList<qint64>& tags) {
  RibbonList next = list.state();
  // Goes from bottom to top so that neighbours move as a block: with A B C and B, C chosen, B goes
  // first (B A C), then C (B C A). The other way round, C and B would only swap places twice and
  // end where they began.
  for (const auto& v : layerInListOrder(list, tags)) {
    const qsizetype i = next.indexOf(v);
    if (i <= 0) continue;
    next.move(i, i - 1);
  }
  layerFinishOrder(list, next);
}

void moveLayerUp(EditAllRibbon& list, const QList<qint64>& tags) {
  RibbonList next = list.state();
  RibbonList chosen = layerInListOrder(list, tags);
  // Reversed so that the topmost goes first: with A B C and A, B chosen, B moves up (A C B), then
  // A (C A B). Starting with A would swap the two back and forth.
  std::reverse(chosen.begin(), chosen.end());
  for (const auto& v : chosen) {
    const qsizetype i = next.indexOf(v);
    if (i < 0 || i == next.size() - 1) continue;
    next.move(i, i + 1);
  }
  layerFinishOrder(list, next);
}

namespace {
RibbonList layerByPosition(const EditAllRibbon& list, const QList<qint64>& tags) {
  RibbonList chosen = layerInListOrder(list, tags);
  // Being stable, the sort leaves elements with equal positions in their list order.
  std::stable_sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) {
    return a->location().state().position < b->location().state().position;
  });
  return chosen;
}
}  // namespace

void moveLayerBottom(EditAllRibbon& list, const QList<qint64>& tags) {
  const RibbonList chosen = layerByPosition(list, tags);
  RibbonList rest = list.state();
  rest.removeIf([&](const auto& v) { return chosen.contains(v); });
  // The chosen elements keep their order among themselves, and so do the others: A B C D with B
  // and D chosen becomes B D A C.
  layerFinishOrder(list, chosen + rest);
}

void moveLayerTop(EditAllRibbon& list, const QList<qint64>& tags) {
  const RibbonList chosen = layerByPosition(list, tags);
  RibbonList rest = list.state();
  rest.removeIf([&](const auto& v) { return chosen.contains(v); });
  layerFinishOrder(list, rest + chosen);
}

void moveToLeft(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, kLayerStep);
  const LayerFrame f = layerFrame(list);
  const RibbonList e = layerByTags(list, tags);
  if (tags.size() == 1) {
    // The printable area is relative to the label's corner, so its left is added to the label's: a
    // label at 10 with a printable left of 2 gives x = 12.
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateLeft(f.label.left() + f.printable.left()); });
  } else {
    // The search starts at a bound taken from the label, so the common left edge is the smallest x
    // but never lies beyond that bound.
    double x = f.label.right() + f.printable.left();
    for (const auto& v : e) x = std::min(x, v->location().state().x);
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateLeft(x); });
  }
}

void moveToRight(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, kLayerStep);
  const LayerFrame f = layerFrame(list);
  const RibbonList e = layerByTags(list, tags);
  if (tags.size() == 1) {
    // The left inset of the printable area also serves as the margin on the right. With a label
    // right of 200, an inset of 5 and a width of 40, x becomes 155.
    layerEach(
        e, [&](RibbonLocationViewModel& l) { l.updateLeft(f.label.right() - f.printable.left() - l.state().width); });
  } else {
    double r = 0;
    for (const auto& v : e) r = std::max(r, v->location().state().x + v->location().state().width);
    // The right edges meet, so each left depends on the element's own width: with r = 120, widths
    // of 30 and 50 give x = 90 and x = 70.
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateLeft(r - l.state().width); });
  }
}

void moveToTop(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, kLayerStep);
  const LayerFrame f = layerFrame(list);
  const RibbonList e = layerByTags(list, tags);
  if (tags.size() == 1) {
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateTop(f.label.top() + f.printable.top()); });
  } else if (!e.isEmpty()) {
    double y = std::numeric_limits<double>::max();
    for (const auto& v : e) y = std::min(y, v->location().state().y);
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateTop(y); });
  }
}

void moveToBottom(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, kLayerStep);
  const LayerFrame f = layerFrame(list);
  const RibbonList e = layerByTags(list, tags);
  if (tags.size() == 1) {
    layerEach(
        e, [&](RibbonLocationViewModel& l) { l.updateTop(f.label.bottom() - f.printable.top() - l.state().height); });
  } else {
    double b = 0;
    for (const auto& v : e) b = std::max(b, v->location().state().y + v->location().state().height);
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateTop(b - l.state().height); });
  }
}

void moveToHorizontalCenter(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, kLayerStep);
  const LayerFrame f = layerFrame(list);
  const RibbonList e = layerByTags(list, tags);
  if (tags.size() == 1) {
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateLeft((f.canvas - l.state().width) / 2); });
  } else if (!e.isEmpty()) {
    double lft = std::numeric_limits<double>::max(), rgt = std::numeric_limits<double>::lowest();
    for (const auto& v : e) {
      lft = std::min(lft, v->location().state().x);
      rgt = std::max(rgt, v->location().state().x + v->location().state().width);
    }
    // All centres go to the middle of the common extent: from 10 to 110 that is 60, so an element
    // 20 wide gets x = 50.
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateLeft((rgt - lft) / 2 + lft - l.state().width / 2); });
  }
}

void moveToVerticalCenter(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, kLayerStep);
  const LayerFrame f = layerFrame(list);
  const RibbonList e = layerByTags(list, tags);
  if (tags.size() == 1) {
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateTop((f.canvas - l.state().height) / 2); });
  } else if (!e.isEmpty()) {
    // Midway between the largest top and the smallest bottom.
    double t = std::numeric_limits<double>::lowest(), b = std::numeric_limits<double>::max();
    for (const auto& v : e) {
      t = std::max(t, v->location().state().y);
      b = std::min(b, v->location().state().y + v->location().state().height);
    }
    // With tops 10 and 30 and heights 40 and 10, t is 30 and b is 40; the shared centre is 35 and
    // the new tops are 15 and 30.
    layerEach(e, [&](RibbonLocationViewModel& l) { l.updateTop((b - t) / 2 + t - l.state().height / 2); });
  }
}

void horizontalDivideLayer(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, kLayerStep);
  RibbonList e = layerByTags(list, tags);
  if (!e.isEmpty()) {
    // Sorted by x, so that the front and back are the outermost elements whatever order the tags
    // came in.
    std::stable_sort(e.begin(), e.end(),
                     [](const auto& a, const auto& b) { return a->location().state().x < b->location().state().x; });
    // Held as copies of the states, so the span between the outer elements is measured from where
    // they stood before the moves.
    const EditRibbonLocationModel first = e.front()->location().state();
    const EditRibbonLocationModel last = e.back()->location().state();
    const bool hasInnerItems = e.size() >= 3;
    const auto innerBegin = hasInnerItems ? e.begin() + 1 : e.begin();
    const auto innerEnd = hasInnerItems ? e.end() - 1 : e.end();
    double widths = 0;
    for (auto it = innerBegin; it != innerEnd; ++it) widths += (*it)->location().state().width;
    const double span = last.x - (first.x + first.width);
    if (span > widths) {
      // With three elements, the first at 0 and 10 wide, the middle 20 wide and the last at 90,
      // the span is 80 and the gap (80 - 20) / 2 = 30. The middle one then goes to x = 40 and ends
      // at 60, 30 short of the last.
      const double gap = (span - widths) / double(tags.size() - 1);
      double running = first.x + first.width + gap;
      for (auto it = innerBegin; it != innerEnd; ++it) {
        RibbonLocationViewModel& l = (*it)->location();
        const double w = l.state().width;
        l.updateLeft(running);
        running += w + gap;
      }
    } else {
      // Without room for gaps, the elements are packed edge to edge from the first, which stays
      // put, and the last one moves too. If the last stood at 25 in the example above, the middle
      // would go to 10 and the last to 30.
      double running = first.x + first.width;
      for (auto it = e.begin() + 1; it != e.end(); ++it) {
        RibbonLocationViewModel& l = (*it)->location();
        const double w = l.state().width;
        l.updateLeft(running);
        running += w;
      }
    }
  }
}

void verticalDivideLayer(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, kLayerStep);
  // The false tells the list not to record by itself, as the transaction opened here already takes
  // the step.
  list.verticalDivideLayer(tags, false);
}

}  // namespace EditAllRibbonLayer
