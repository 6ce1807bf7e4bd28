#pragma once
// The board's millimetre rulers: their settings, their placement from the
// board's offset and zoom, and the painter. Lengths are logical pixels.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <optional>

namespace board {

struct RulerModel {
  double topMargin = 5;
  double longStroke = 2;
  double shortStroke = 1;
  double shortLength = 10;
  double mediumLength = 15;
  double longLength = 15;
  double fontSize = 8;
  double maxValue = 100;  // the label side in millimetres
  double unitRatio = 1;   // screen length of a fifth of a millimetre
  double painterHeight = 60;
  double textGap = 2;
  bool textDrawDown = true;
  std::optional<QRectF> ribbonPositionRect;  // left and width are used
  double ui = 1;                             // uiRatio(1)

  // The defaults of the editing page, every length through uiRatio.
  static RulerModel defaults(double uiUnit);
  bool operator==(const RulerModel&) const = default;
};

struct RulerTick {
  double x = 0;
  double y0 = 0, y1 = 0;
  double stroke = 0;
  std::optional<int> number;  // drawn at every 10 mm
};

// Ticks in painter coordinates, after the painter's origin shift.
QList<RulerTick> rulerTicks(const RulerModel& m);
// Where the number of tick i starts (its top-left corner).
QPointF rulerNumberAt(const RulerModel& m, int i);

struct RulerPlacement {
  RulerModel model;
  QRectF box;  // in the board area, before the left ruler's quarter turn
  double length = 0;
};
// The top ruler over the label (w dots, wmm millimetres) for a canvas of
// side S at offset ox and zoom z; bandLeft/bandWidth in dots from the
// label's left edge when one element is selected.
RulerPlacement topRuler(const RulerModel& defaults, double w, double wmm, double S, double ox, double z,
                        std::optional<QPair<double, double>> band);
RulerPlacement leftRuler(const RulerModel& defaults, double h, double hmm, double S, double oy, double z,
                         std::optional<QPair<double, double>> band);

// Paints one ruler into a size (length x 44 design units); the left ruler's
// caller turns the painter a quarter clockwise first.
void paintRuler(QPainter& p, const QSizeF& size, const RulerModel& m, const QColor& bandColor);

}  // namespace board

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
