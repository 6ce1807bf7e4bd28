#pragma once
// The rulers' scale steps from the zoom, and the room their numbers take.
#include "app/pages/edit/board/ruler.h"

#include <QFont>
#include <QRectF>

namespace board {

// The scale's steps in millimetres: a tick every mm, a longer one every 5
// and a number every 10 while they have room; a long label seen small
// thins them out (1-2-5 steps) so ticks stay apart and no number runs into
// the next.
struct RulerSteps {
  int tick = 1;
  int medium = 5;  // 0: no medium ticks
  int number = 10;
};
RulerSteps rulerSteps(const RulerModel& m);
QFont rulerFont(const RulerModel& m);
// The box the text of tick i's number covers, from where it starts.
QRectF rulerNumberRect(const RulerModel& m, int i);

}  // namespace board
