// Symbols placed on the device's pixel grid: whole-pixel modules computed
// from the painter's transform, rectangles filled in device pixels.
#include "app/render/code_symbols.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

namespace {

// Painter axes as device axes: a quarter turn or mirror of a scale only.
struct SymbolAxes {
  bool ok = false;
  QPoint ux, uy;          // device direction of the painter's x and y
  double sx = 0, sy = 0;  // device pixels per painter unit along them
};

int symbolSign(double v) { return v < 0 ? -1 : 1; }

SymbolAxes symbolAxes(const QTransform& t) {
  SymbolAxes a;
  const bool straight = qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21());
  const bool turned = qFuzzyIsNull(t.m11()) && qFuzzyIsNull(t.m22());
  if (t.type() > QTransform::TxRotate || !(straight || turned)) return a;
  a.sx = std::hypot(t.m11(), t.m12());
  a.sy = std::hypot(t.m21(), t.m22());
  if (!(a.sx > 0) || !(a.sy > 0)) return a;
  a.ux = straight ? QPoint(symbolSign(t.m11()), 0) : QPoint(0, symbolSign(t.m12()));
  a.uy = straight ? QPoint(0, symbolSign(t.m22())) : QPoint(symbolSign(t.m21()), 0);
  a.ok = true;
  return a;
}

// Whole pixels that fit in `length` device pixels per `count` modules.
int wholeModule(double length, double count) { return std::max(1, int(std::floor(length / count + 1e-6))); }

// The symbol's corner at module (0, 0) in device pixels, and the rectangle
// between two module offsets.
struct SymbolGrid {
  QPoint origin;
  QPoint ux, uy;
  [[nodiscard]] QRect rect(int u0, int v0, int u1, int v1) const {
    const QPoint a = origin + ux * u0 + uy * v0;
    const QPoint b = origin + ux * u1 + uy * v1;
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
  }
};

// A symbol of su x sv device pixels centred on the box's centre.
SymbolGrid symbolGrid(const QTransform& t, const SymbolAxes& a, const QRectF& box, int su, int sv) {
  const QPointF c = t.map(box.center());
  const QPointF o = c - QPointF(a.ux) * (su / 2.0) - QPointF(a.uy) * (sv / 2.0);
  return {QPoint(int(std::floor(o.x() + 0.5)), int(std::floor(o.y() + 0.5))), a.ux, a.uy};
}

// Fills grid rectangles without antialiasing in one call: device pixels,
// or the printer's dots of `toDots`, each edge on the device pixel edge
// nearest to it. The edges are rounded here, not by the rasteriser, so an
// edge that falls half-way between two pixels goes the same way whatever
// part of the device is being painted.
class SymbolDeviceFill {
 public:
  SymbolDeviceFill(QPainter& painter, const QColor& color, const std::optional<QTransform>& toDots) : p_(painter) {
    if (toDots) dotsToDevice_ = toDots->inverted() * p_.deviceTransform();
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setPen(Qt::NoPen);
    p_.setBrush(color);
    // Device pixels: undo the world transform, keep only the device's own.
    const QTransform deviceOnly = p_.worldTransform().inverted() * p_.deviceTransform();
    p_.setWorldTransform(deviceOnly.inverted());
  }
  ~SymbolDeviceFill() {
    if (!rects_.empty()) p_.drawRects(rects_.data(), int(rects_.size()));
    p_.restore();
  }
  SymbolDeviceFill(const SymbolDeviceFill&) = delete;
  SymbolDeviceFill& operator=(const SymbolDeviceFill&) = delete;
  void add(const QRect& r) {
    if (r.isEmpty()) return;
    if (!dotsToDevice_) {
      rects_.push_back(r);
      return;
    }
    const QRectF d = dotsToDevice_->mapRect(QRectF(r));
    // Half-way goes up; a hair of float noise below it counts as half-way.
    const auto edge = [](double v) { return int(std::floor(v + 0.5 + 1e-6)); };
    const QRect px(QPoint(edge(d.left()), edge(d.top())), QPoint(edge(d.right()) - 1, edge(d.bottom()) - 1));
    if (!px.isEmpty()) rects_.push_back(px);
  }

 private:
  QPainter& p_;
  std::optional<QTransform> dotsToDevice_;
  std::vector<QRect> rects_;
};

// Painter-unit rectangles for transforms no pixel grid follows.
void fillUnsnapped(QPainter& p, const std::vector<QRectF>& rects, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  if (!rects.empty()) p.drawRects(rects.data(), int(rects.size()));
  p.restore();
}

// Row heights in device pixels for a box `height` pixels high.
std::vector<int> rowPixels(const platform::codes::MatrixSymbol& s, double height) {
  double total = 0;
  for (int r = 0; r < s.rows; ++r) total += s.rowHeights.empty() ? 1.0 : s.rowHeights[std::size_t(r)];
  std::vector<int> px(std::size_t(s.rows));
  for (int r = 0; r < s.rows; ++r) {
    const double rel = s.rowHeights.empty() ? 1.0 : s.rowHeights[std::size_t(r)];
    px[std::size_t(r)] = wholeModule(height * rel, total);
  }
  return px;
}

// A linear symbol on the grid: module and bar height in grid cells.
struct SymbolLinearPlacement {
  SymbolGrid grid;
  int module = 0, height = 0, width = 0;
};
SymbolLinearPlacement symbolLinearPlacement(const QTransform& t, const SymbolAxes& a,
                                            const platform::codes::LinearSymbol& s, const QRectF& box) {
  SymbolLinearPlacement l;
  l.module = wholeModule(box.width() * a.sx, s.modules);
  l.height = std::max(1, int(std::lround(box.height() * a.sy)));
  l.width = l.module * s.modules;
  l.grid = symbolGrid(t, a, box, l.width, l.height);
  return l;
}

// A 2-D symbol on the grid: module width and the rows' edges in cells.
struct SymbolMatrixPlacement {
  SymbolGrid grid;
  int module = 0;
  std::vector<int> edges;
};
SymbolMatrixPlacement symbolMatrixPlacement(const QTransform& t, const SymbolAxes& a,
                                            const platform::codes::MatrixSymbol& s, const QRectF& box,
                                            bool squareModules) {
  SymbolMatrixPlacement m;
  std::vector<int> rows;
  if (squareModules) {
    const SymbolFit fit = fitSymbol(t, box, s.columns, s.rows, true);
    m.module = fit.moduleWidth;
    rows.assign(std::size_t(s.rows), fit.moduleHeight);
  } else {
    m.module = wholeModule(box.width() * a.sx, s.columns);
    rows = rowPixels(s, box.height() * a.sy);
  }
  m.edges.assign(std::size_t(s.rows) + 1, 0);
  for (int r = 0; r < s.rows; ++r) m.edges[std::size_t(r) + 1] = m.edges[std::size_t(r)] + rows[std::size_t(r)];
  m.grid = symbolGrid(t, a, box, m.module * s.columns, m.edges.back());
  return m;
}

}  // namespace

SymbolFit fitSymbol(const QTransform& toDevice, const QRectF& box, int columns, int rows, bool square) {
  SymbolFit fit;
  const SymbolAxes a = symbolAxes(toDevice);
  if (!a.ok || columns <= 0 || rows <= 0 || box.isEmpty()) return fit;
  if (square) {
    const double side = std::min(box.width() / columns, box.height() / rows);
    fit.moduleWidth = wholeModule(side * a.sx, 1);
    fit.moduleHeight = wholeModule(side * a.sy, 1);
  } else {
    fit.moduleWidth = wholeModule(box.width() * a.sx, columns);
    fit.moduleHeight = wholeModule(box.height() * a.sy, rows);
  }
  const int su = fit.moduleWidth * columns, sv = fit.moduleHeight * rows;
  fit.device = symbolGrid(toDevice, a, box, su, sv).rect(0, 0, su, sv);
  return fit;
}

void paintLinearSymbol(QPainter& painter, const platform::codes::LinearSymbol& symbol, const QRectF& box,
                       const QColor& color, const std::optional<QTransform>& toDots) {
  if (symbol.modules <= 0 || box.isEmpty()) return;
  const QTransform t = toDots ? *toDots : painter.deviceTransform();
  const SymbolAxes a = symbolAxes(t);
  if (!a.ok) {
    std::vector<QRectF> rects;
    const double unit = box.width() / symbol.modules;
    int at = 0;
    for (std::size_t i = 0; i < symbol.runs.size(); ++i) {
      const int next = at + symbol.runs[i];
      if (i % 2 == 0) rects.emplace_back(box.left() + at * unit, box.top(), (next - at) * unit, box.height());
      at = next;
    }
    fillUnsnapped(painter, rects, color);
    return;
  }
  const SymbolLinearPlacement l = symbolLinearPlacement(t, a, symbol, box);
  SymbolDeviceFill fill(painter, color, toDots);
  int at = 0;
  for (std::size_t i = 0; i < symbol.runs.size(); ++i) {
    const int next = at + symbol.runs[i];
    if (i % 2 == 0) fill.add(l.grid.rect(at * l.module, 0, next * l.module, l.height));
    at = next;
  }
}

QRectF linearSymbolArea(const QTransform& toGrid, const platform::codes::LinearSymbol& symbol, const QRectF& box) {
  if (symbol.modules <= 0 || box.isEmpty()) return {};
  const SymbolAxes a = symbolAxes(toGrid);
  if (!a.ok) return box;
  const SymbolLinearPlacement l = symbolLinearPlacement(toGrid, a, symbol, box);
  return toGrid.inverted().mapRect(QRectF(l.grid.rect(0, 0, l.width, l.height)));
}

void paintMatrixSymbol(QPainter& painter, const platform::codes::MatrixSymbol& symbol, const QRectF& box,
                       const QColor& color, bool squareModules, const std::optional<QTransform>& toDots) {
  if (symbol.columns <= 0 || symbol.rows <= 0 || box.isEmpty()) return;
  std::vector<platform::codes::ModuleBlock> made;
  const std::vector<platform::codes::ModuleBlock>& blocks =
      symbol.blocks.empty() ? (made = platform::codes::moduleBlocks(symbol)) : symbol.blocks;
  const QTransform t = toDots ? *toDots : painter.deviceTransform();
  const SymbolAxes a = symbolAxes(t);
  if (!a.ok) {
    // Proportional rows in painter units.
    std::vector<double> edges(std::size_t(symbol.rows) + 1, 0);
    for (int r = 0; r < symbol.rows; ++r)
      edges[std::size_t(r) + 1] =
          edges[std::size_t(r)] + (symbol.rowHeights.empty() ? 1.0 : symbol.rowHeights[std::size_t(r)]);
    const double total = edges.back();
    for (double& e : edges) e = box.top() + box.height() * e / total;
    const double unitX = box.width() / symbol.columns;
    std::vector<QRectF> rects;
    rects.reserve(blocks.size());
    for (const auto& b : blocks)
      rects.emplace_back(QPointF(box.left() + b.column * unitX, edges[std::size_t(b.row)]),
                         QPointF(box.left() + (b.column + b.columns) * unitX, edges[std::size_t(b.row + b.rows)]));
    fillUnsnapped(painter, rects, color);
    return;
  }
  const SymbolMatrixPlacement m = symbolMatrixPlacement(t, a, symbol, box, squareModules);
  SymbolDeviceFill fill(painter, color, toDots);
  for (const auto& b : blocks)
    fill.add(m.grid.rect(b.column * m.module, m.edges[std::size_t(b.row)], (b.column + b.columns) * m.module,
                         m.edges[std::size_t(b.row + b.rows)]));
}

QRectF matrixSymbolArea(const QTransform& toGrid, const platform::codes::MatrixSymbol& symbol, const QRectF& box,
                        bool squareModules) {
  if (symbol.columns <= 0 || symbol.rows <= 0 || box.isEmpty()) return {};
  const SymbolAxes a = symbolAxes(toGrid);
  if (!a.ok) return box;
  const SymbolMatrixPlacement m = symbolMatrixPlacement(toGrid, a, symbol, box, squareModules);
  return toGrid.inverted().mapRect(QRectF(m.grid.rect(0, 0, m.module * symbol.columns, m.edges.back())));
}

void paintPlaceholderBars(QPainter& painter, const QRectF& box, const QColor& color) {
  if (box.isEmpty()) return;
  // About this many bars across, never thinner than two pixels: bars, not
  // a grey wash, at any zoom.
  constexpr int kBars = 16;
  constexpr int kThinnest = 2;
  const auto barsIn = [](int length, int bar) { return std::max(1, (length + bar) / (2 * bar)); };
  const QTransform t = painter.deviceTransform();
  const SymbolAxes a = symbolAxes(t);
  if (!a.ok) {
    const int bars = kBars;
    const double unit = box.width() / (2 * bars - 1);
    std::vector<QRectF> rects;
    for (int i = 0; i < bars; ++i) rects.emplace_back(box.left() + 2 * i * unit, box.top(), unit, box.height());
    fillUnsnapped(painter, rects, color);
    return;
  }
  const int su = int(std::floor(box.width() * a.sx + 1e-6));
  const int sv = int(std::floor(box.height() * a.sy + 1e-6));
  if (su < 1 || sv < 1) return;
  const int bar = std::min(su, std::max(kThinnest, su / (2 * kBars - 1)));
  const int bars = barsIn(su, bar);
  const SymbolGrid grid = symbolGrid(t, a, box, (2 * bars - 1) * bar, sv);
  SymbolDeviceFill fill(painter, color, std::nullopt);
  for (int i = 0; i < bars; ++i) fill.add(grid.rect(2 * i * bar, 0, 2 * i * bar + bar, sv));
}

void paintCodeErrorIcon(QPainter& painter, const QPointF& centre, double side) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xF5, 0x22, 0x2D));
  const QRectF disc(centre.x() - side / 2, centre.y() - side / 2, side, side);
  painter.drawEllipse(disc);
  painter.setBrush(Qt::white);
  const double w = side * 0.12;
  painter.drawRoundedRect(QRectF(centre.x() - w / 2, disc.top() + side * 0.2, w, side * 0.38), w / 2, w / 2);
  painter.drawEllipse(QRectF(centre.x() - w * 0.6, disc.top() + side * 0.68, w * 1.2, w * 1.2));
  painter.restore();
}

}  // namespace render
