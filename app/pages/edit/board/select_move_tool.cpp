// Select and move: the press rule, the double-press decision on the app
// timer, and the drag of the selection with snapping.
#include "app/pages/edit/board/select_move_tool.h"

#include <QCursor>

namespace board {

SelectMoveTool::~SelectMoveTool() {
  if (timer_) AppTimer::instance().stop(timer_);
}

bool SelectMoveTool::claims(const ToolPointer&, const render::Hit& hit) const {
  return hit.kind == render::Hit::Kind::element;
}

const QCursor* SelectMoveTool::cursor(const render::Hit&) const {
  static const QCursor hand(Qt::PointingHandCursor);
  return &hand;
}

void SelectMoveTool::pressRule(BoardDocument& doc, qint64 tag, const QPointF& local, bool ctrl) {
  if (!doc.selectedTags().contains(tag)) {
    doc.select({tag}, ctrl);
    return;
  }
  host_.tappedSelected(tag, local);
  if (ctrl) doc.deselect({tag});
}

void SelectMoveTool::press(const ToolPointer& p, const render::Hit& hit) {
  BoardDocument* doc = host_.document();
  if (!doc) return;
  state_ = State::pressed;
  tag_ = hit.tag;
  pressAt_ = last_ = p.at;
  firstStep_ = true;
  QPointF local;
  for (const render::HitItem& h : boardHitItems(*doc, host_.zoom()))
    if (h.tag == hit.tag) local = p.at - h.frame.topLeft();
  if (!timer_) timer_ = AppTimer::instance().singleShot(kPressDecisionMs, [this] { decide(); });
  // Only the first press of a run acts at once; the run's end decides
  // whether it was a double press.
  if (tapCount_ == 0) {
    tapTag_ = hit.tag;
    tapLocal_ = local;
    tapCtrl_ = p.ctrl;
    pressRule(*doc, hit.tag, local, p.ctrl);
    if (!doc->isEditingInPlace(hit.tag)) doc->setInPlaceEditing({}, {});
  }
  ++tapCount_;
}

void SelectMoveTool::decide() {
  timer_ = 0;
  BoardDocument* doc = host_.document();
  if (tapCount_ > 1 && doc) {
    pressRule(*doc, tapTag_, tapLocal_, tapCtrl_);
    doc->setInPlaceEditing({}, {tapTag_});
  }
  tapCount_ = 0;
}

void SelectMoveTool::move(const ToolPointer& p) {
  if (state_ == State::idle) return;
  // The element follows from the first movement: the step from the press
  // is applied at once. A press and release in place stays a press.
  if (state_ == State::pressed) {
    if (p.at == pressAt_) return;
    state_ = State::dragging;
  }
  step(p);
}

void SelectMoveTool::step(const ToolPointer& p) {
  BoardDocument* doc = host_.document();
  const QPointF d = p.at - last_;
  last_ = p.at;
  if (!doc || host_.pinching()) return;
  if (firstStep_) {
    // The drag picks its element once; a selected one stays selected.
    firstStep_ = false;
    if (!doc->selectedTags().contains(tag_)) doc->select({tag_}, p.ctrl);
  }
  if (!multiSelectMove(*doc, host_.snap(), doc->templateModel().getLabelBgRect(), d.x(), d.y())) host_.moveRefused();
}

void SelectMoveTool::release(const ToolPointer&) { cancel(); }

// The press run goes on: its decision still falls on the clock.
void SelectMoveTool::cancel() {
  const bool dragged = state_ == State::dragging;
  state_ = State::idle;
  if (!endDrag(host_, dragged, tag_)) return;
  host_.snap().clean();
  host_.snapCleared();
}

}  // namespace board
