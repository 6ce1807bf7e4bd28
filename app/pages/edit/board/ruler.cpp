/*
 * Computes and paints millimetre rulers for the top and left of the board. A model from defaults()
 * holds the scaled lengths; topRuler or leftRuler then fills in the label's side, the screen
 * length per unit and the selection band, and returns the box to paint in. paintRuler works from
 * that filled model: it takes the ticks from rulerTicks, which spaces them by rulerSteps according
 * to the zoom and the width of the numbers.
 */
#include "app/pages/edit/board/ruler.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace board {

RulerModel RulerModel::defaults(double u) {
  RulerModel m;
  // The unit stays in the model for later gaps and shifts. maxValue and unitRatio are left
  // unscaled, since placeRuler sets them.
  m.ui = u;
  m.topMargin *= u;
  m.longStroke *= u;
  m.shortStroke *= u;
  m.shortLength *= u;
  m.mediumLength *= u;
  m.longLength *= u;
  m.fontSize *= u;
  m.painterHeight *= u;
  m.textGap *= u;
  return m;
}

QFont rulerFont(const RulerModel& m) {
  QFont font;
  font.setPixelSize(std::max(1, qRound(m.fontSize)));
  font.setWeight(QFont::Light);
  return font;
}

QRectF rulerNumberRect(const RulerModel& m, int i) {
  const QFontMetricsF metrics(rulerFont(m));
  return QRectF(rulerNumberAt(m, i), QSizeF(metrics.horizontalAdvance(QString::number(i)), metrics.height()));
}

RulerSteps rulerSteps(const RulerModel& m) {
  // Closer than this the ticks run together into a grey bar; numbers keep
  // this much room beside the widest of them.
  const double minTickGap = 3 * m.ui;
  const double numberGap = 4 * m.ui;
  const double mm = 5 * m.unitRatio;  // one millimetre on the screen
  RulerSteps s;
  // The default steps are returned for an empty scale; they are above zero, so the loop in
  // rulerTicks still advances.
  if (!(mm > 0)) return s;
  const QFontMetricsF metrics(rulerFont(m));
  const double widest = metrics.horizontalAdvance(QString::number(qint64(std::floor(std::max(0.0, m.maxValue)))));
  // 1, 2, 5, 10, 20, 50, ... millimetres.
  const auto ladder = [](int k) { return int(std::pow(10, k / 3)) * (k % 3 == 0 ? 1 : k % 3 == 1 ? 2 : 5); };
  int k = 0;
  while (ladder(k) * mm < minTickGap && k < 26) ++k;
  s.tick = ladder(k);
  // rulerTicks visits only multiples of the tick step, so a number step that is no multiple would
  // lose numbers: with ticks every 20 mm, 50 is passed over for 100.
  k = 3;  // numbers every 10 mm at the least
  while ((ladder(k) * mm < widest + numberGap || ladder(k) % s.tick != 0) && k < 26) ++k;
  s.number = ladder(k);
  // Half the number step, if ticks fall on it: 10 with ticks every 2 gives none, as 5 is not a
  // multiple of 2.
  s.medium = (s.number / 2) % s.tick == 0 ? s.number / 2 : 0;
  return s;
}

QList<RulerTick> rulerTicks(const RulerModel& m) {
  const double shift = m.textDrawDown ? 0 : 15 * m.ui;
  const double shortShift = m.textDrawDown ? 0 : 4 * m.ui;
  const RulerSteps steps = rulerSteps(m);
  QList<RulerTick> ticks;
  for (int i = 0; i <= m.maxValue; i += steps.tick) {
    RulerTick t;
    t.x = i * 5 * m.unitRatio;
    // Tested first, because a multiple of the number step is also one of the medium step.
    if (i % steps.number == 0) {
      t.y0 = shift;
      t.y1 = shift + m.longLength;
      t.stroke = m.longStroke;
      t.number = i;
    } else if (steps.medium && i % steps.medium == 0) {
      t.y0 = shift;
      t.y1 = shift + m.mediumLength;
      t.stroke = m.longStroke;
    } else {
      t.y0 = shift + shortShift;
      t.y1 = shift + shortShift + m.shortLength;
      t.stroke = m.shortStroke;
    }
    ticks << t;
  }
  return ticks;
}

QPointF rulerNumberAt(const RulerModel& m, int i) {
  // Starts two fifths of a millimetre left of the tick: at unitRatio 1, number 10 has its tick at
  // 50 and its text at 48.
  return {i * 5 * m.unitRatio - 2 * m.unitRatio, m.textDrawDown ? m.longLength + m.textGap : 0};
}

namespace {
RulerPlacement placeRuler(RulerModel m, double dots, double mm, double z, std::optional<QPair<double, double>> band) {
  RulerPlacement r;
  m.maxValue = mm;
  // A 320-dot label of 40 mm at zoom 1 gives 320 / 40 / 5 = 1.6 pixels per fifth of a millimetre.
  // A side of 0 mm gives 0 instead of a division by zero.
  m.unitRatio = mm > 0 ? dots * z / mm / 5 : 0;
  if (band) m.ribbonPositionRect = QRectF(band->first * z, 0, band->second * z, 0);
  r.length = z * dots + 40 * m.ui;
  r.model = m;
  return r;
}
}  // namespace

RulerPlacement topRuler(const RulerModel& defaults, double w, double wmm, double S, double ox, double z,
                        std::optional<QPair<double, double>> band) {
  RulerPlacement r = placeRuler(defaults, w, wmm, z, band);
  // Centred on the canvas's middle, ox + S / 2, so the ruler grows evenly to both sides with the
  // zoom.
  r.box = QRectF(ox + (S - r.length) / 2, 0, r.length, 44 * defaults.ui);
  return r;
}

RulerPlacement leftRuler(const RulerModel& defaults, double h, double hmm, double S, double oy, double z,
                         std::optional<QPair<double, double>> band) {
  RulerModel m = defaults;
  // Set before placeRuler copies the model into the result, so painting also uses the mirrored
  // layout.
  m.textDrawDown = false;
  RulerPlacement r = placeRuler(m, h, hmm, z, band);
  r.box = QRectF(0, oy + (S - r.length) / 2, 44 * defaults.ui, r.length);
  return r;
}

void paintRuler(QPainter& p, const QSizeF& size, const RulerModel& m, const QColor& bandColor) {
  const double u = m.ui;
  const double shift = m.textDrawDown ? 0 : 15 * u;
  p.save();
  p.setClipRect(QRectF(QPointF(), size));
  const double scale = m.maxValue * 5 * m.unitRatio;
  // Half of the length beyond the scale; for a box from placeRuler that is 20 units at each end.
  const double dx = (size.width() - scale) / 2;
  // Filled before the ticks, so they stay visible on top, and before the translate, so it adds the
  // offsets itself.
  if (m.ribbonPositionRect)
    p.fillRect(QRectF(m.ribbonPositionRect->left() + dx, m.topMargin + 3 * u + shift, m.ribbonPositionRect->width(),
                      m.longLength),
               bandColor);
  p.translate(dx, m.topMargin + 3 * u);
  QPen pen(Qt::black);
  pen.setWidthF(u);
  p.setPen(pen);
  // With numbers above, the line runs at the lower end of the ticks: at unit 1 it is 2 * 15 + 2 -
  // 2 = 30, where long ticks end (15 + 15).
  const double baseY = m.textDrawDown ? 0 : 2 * m.longLength + m.textGap - 2 * u;
  p.drawLine(QPointF(-u, baseY), QPointF(scale + u, baseY));
  p.setFont(rulerFont(m));
  for (const RulerTick& t : rulerTicks(m)) {
    pen.setWidthF(t.stroke);
    p.setPen(pen);
    p.drawLine(QPointF(t.x, t.y0), QPointF(t.x, t.y1));
    if (t.number) {
      const QPointF at = rulerNumberAt(m, *t.number);
      p.drawText(QRectF(at, QSizeF(60 * u, m.fontSize * 1.6)), Qt::AlignLeft | Qt::AlignTop,
                 QString::number(*t.number));
    }
  }
  p.restore();
}

}  // namespace board
