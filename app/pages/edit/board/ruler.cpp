#include "app/pages/edit/board/ruler.h"

#include <QFont>
#include <QPen>
#include <algorithm>

namespace board {

RulerModel RulerModel::defaults(double u) {
  RulerModel m;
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

QList<RulerTick> rulerTicks(const RulerModel& m) {
  const double shift = m.textDrawDown ? 0 : 15 * m.ui;
  const double shortShift = m.textDrawDown ? 0 : 4 * m.ui;
  QList<RulerTick> ticks;
  for (int i = 0; i <= m.maxValue; ++i) {
    RulerTick t;
    t.x = i * 5 * m.unitRatio;
    if (i % 10 == 0) {
      t.y0 = shift;
      t.y1 = shift + m.longLength;
      t.stroke = m.longStroke;
      t.number = i;
    } else if (i % 5 == 0) {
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
  return {i * 5 * m.unitRatio - 2 * m.unitRatio, m.textDrawDown ? m.longLength + m.textGap : 0};
}

namespace {
RulerPlacement placeRuler(RulerModel m, double dots, double mm, double z, std::optional<QPair<double, double>> band) {
  RulerPlacement r;
  m.maxValue = mm;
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
  r.box = QRectF(ox + (S - r.length) / 2, 0, r.length, 44 * defaults.ui);
  return r;
}

RulerPlacement leftRuler(const RulerModel& defaults, double h, double hmm, double S, double oy, double z,
                         std::optional<QPair<double, double>> band) {
  RulerModel m = defaults;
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
  const double dx = (size.width() - scale) / 2;
  if (m.ribbonPositionRect)
    p.fillRect(QRectF(m.ribbonPositionRect->left() + dx, m.topMargin + 3 * u + shift, m.ribbonPositionRect->width(),
                      m.longLength),
               bandColor);
  p.translate(dx, m.topMargin + 3 * u);
  QPen pen(Qt::black);
  pen.setWidthF(u);
  p.setPen(pen);
  const double baseY = m.textDrawDown ? 0 : 2 * m.longLength + m.textGap - 2 * u;
  p.drawLine(QPointF(-u, baseY), QPointF(scale + u, baseY));
  QFont font;
  font.setPixelSize(std::max(1, qRound(m.fontSize)));
  font.setWeight(QFont::Light);
  p.setFont(font);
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
