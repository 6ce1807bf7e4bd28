#pragma once
// The board's pointer tools: one small object per gesture (select and move,
// handle resize, rubber band) that claims a press by what lies under it and
// then turns the moves and the release into document commands. Points are
// board dots, the units of the label's own geometry, so a tool needs no
// widget: the canvas converts its pixels and forwards the left button's
// events; what a tool needs of the screen (zoom, repaints, the kinds' board
// hooks) it asks of its host. The tools a board uses, and the order it asks
// them in, are a table (tool_table.h).
#include "app/pages/edit/board/board_document.h"
#include "app/render/align_snap.h"
#include "app/render/board_geometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

class QCursor;

namespace board {

// One pointer event in board dots.
struct ToolPointer {
  QPointF at;
  bool ctrl = false;  // Ctrl adds to (or takes from) the selection
};

// What the tools need from the board that shows them.
class ToolHost {
 public:
  virtual ~ToolHost() = default;
  // None once the document has gone.
  [[nodiscard]] virtual BoardDocument* document() const = 0;
  [[nodiscard]] virtual render::AlignSnap& snap() = 0;
  [[nodiscard]] virtual double zoom() const = 0;
  // How far, in screen pixels, the pointer travels before a press on the
  // empty board becomes a band.
  [[nodiscard]] virtual double dragDistance() const = 0;
  // A pinch zoom is going on: moves then move nothing.
  [[nodiscard]] virtual bool pinching() const = 0;

  // A press on an element that was already selected; local to its frame.
  virtual void tappedSelected(qint64 tag, const QPointF& local) = 0;
  // A drag of an element or a handle ended, after its undo step.
  virtual void dragEnded(qint64 tag) = 0;
  // A move step was refused: a selected element is locked.
  virtual void moveRefused() = 0;
  // The band changed: this area (board dots) is to be drawn again.
  virtual void redrawArea(const QRectF& area) = 0;
  // A drag's end cleared the snap lines.
  virtual void snapCleared() = 0;
};

class BoardTool {
 public:
  virtual ~BoardTool() = default;
  // Whether a press here, over what lies under it, starts this tool's
  // gesture; the board gives the press to the first tool that claims it.
  [[nodiscard]] virtual bool claims(const ToolPointer& p, const render::Hit& hit) const = 0;
  // The press that starts the gesture, with what lay under it.
  virtual void press(const ToolPointer& p, const render::Hit& hit) = 0;
  // A move with the left button held.
  virtual void move(const ToolPointer& p) = 0;
  virtual void release(const ToolPointer& p) = 0;
  // The gesture stops before its release: a new press came first.
  virtual void cancel() = 0;

  // The pointer over a point this tool claims (none: the default one).
  [[nodiscard]] virtual const QCursor* cursor(const render::Hit&) const { return nullptr; }
  // The band the gesture draws now, in board dots, if it draws one.
  [[nodiscard]] virtual std::optional<QRectF> band() const { return std::nullopt; }
};

// The hit test's view of the document's elements at a zoom.
[[nodiscard]] QList<render::HitItem> boardHitItems(const BoardDocument& doc, double zoom);
// A press that is no tap after all: in-place editing ends and the
// selection clears.
void endTap(BoardDocument& doc);
// Ends a drag of the element `tag`: one undo step for the whole drag, also
// when every step was refused, and the kind hears that its drag ended.
// False when nothing was dragged (no step to record).
bool endDrag(ToolHost& host, bool dragged, qint64 tag);

}  // namespace board
