// The rubber band: its start past the drag distance, its area and its pick.
#include "app/pages/edit/board/band_tool.h"

namespace board {

bool BandTool::claims(const ToolPointer&, const render::Hit& hit) const { return hit.kind == render::Hit::Kind::none; }

void BandTool::press(const ToolPointer& p, const render::Hit&) {
  state_ = State::pressed;
  pressAt_ = p.at;
}

std::optional<QRectF> BandTool::band() const {
  if (state_ != State::band) return std::nullopt;
  return render::selectArea(start_, current_);
}

void BandTool::move(const ToolPointer& p) {
  BoardDocument* doc = host_.document();
  if (state_ == State::idle || !doc) return;
  if (state_ == State::pressed) {
    // The drag distance is the screen's: the travel is measured in pixels
    // (a hair of rounding from the conversion to dots forgiven).
    const double travel = (p.at - pressAt_).manhattanLength() * host_.zoom();
    if (travel + 1e-6 < host_.dragDistance()) return;
    endTap(*doc);
    state_ = State::band;
    start_ = pressAt_;
    current_ = {};
  }
  const auto old = band();
  if (!host_.pinching()) current_ = p.at;
  const auto now = band();
  QRectF dirty;
  if (old) dirty = *old;
  if (now) dirty = dirty.united(*now);
  if (!dirty.isEmpty()) host_.redrawArea(dirty);
}

void BandTool::cancel() {
  const auto was = band();
  state_ = State::idle;
  start_ = current_ = {};
  if (was) host_.redrawArea(*was);
}

void BandTool::release(const ToolPointer&) {
  BoardDocument* doc = host_.document();
  const State was = state_;
  const QRectF area = band().value_or(QRectF(0, 0, 0, 0));
  state_ = State::idle;
  start_ = current_ = {};
  if (!doc) return;
  if (was == State::pressed) {
    endTap(*doc);
  } else if (was == State::band) {
    checkRibbonInRect(*doc, area);
    host_.redrawArea(area);
  }
}

}  // namespace board
