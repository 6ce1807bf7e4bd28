#include "app/render/code_symbols.h"

#include <QPainterPath>
#include <cmath>
#include <vector>

namespace render {

namespace {

// Fills rectangles given in the painter's coordinates, each snapped to the
// device's pixel grid. Corners of neighbouring modules map to the same
// rounded edge, so modules neither overlap nor leave gaps. The rectangles
// are gathered and filled in one call when the filler goes.
class SymbolPixelFiller {
 public:
  SymbolPixelFiller(QPainter& painter, const QColor& color, std::size_t expected = 0) : p_(painter), color_(color) {
    pixels_.reserve(expected);
    const QTransform t = p_.deviceTransform();
    axisAligned_ = t.type() <= QTransform::TxRotate &&
                   ((qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21())) || (qFuzzyIsNull(t.m11()) && qFuzzyIsNull(t.m22())));
    toDevice_ = t;
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setPen(Qt::NoPen);
    p_.setBrush(color_);
    if (axisAligned_) {
      // Device pixels: undo the world transform, keep only the device's own.
      const QTransform deviceOnly = p_.worldTransform().inverted() * t;
      p_.setWorldTransform(deviceOnly.inverted());
    }
  }
  ~SymbolPixelFiller() {
    if (!pixels_.empty()) p_.drawRects(pixels_.data(), int(pixels_.size()));
    if (!exact_.empty()) p_.drawRects(exact_.data(), int(exact_.size()));
    p_.restore();
  }

  void fill(double x0, double y0, double x1, double y1) {
    if (!axisAligned_) {
      exact_.push_back(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
      return;
    }
    const QTransform& m = toDevice_;
    const double ax = m.m11() * x0 + m.m21() * y0 + m.dx(), ay = m.m12() * x0 + m.m22() * y0 + m.dy();
    const double bx = m.m11() * x1 + m.m21() * y1 + m.dx(), by = m.m12() * x1 + m.m22() * y1 + m.dy();
    const int l = symbolRound(std::min(ax, bx));
    const int r = symbolRound(std::max(ax, bx));
    const int t = symbolRound(std::min(ay, by));
    const int btm = symbolRound(std::max(ay, by));
    if (r > l && btm > t) pixels_.push_back(QRect(l, t, r - l, btm - t));
  }

 private:
  static int symbolRound(double v) { return int(std::floor(v + 0.5)); }

  QPainter& p_;
  QColor color_;
  QTransform toDevice_;
  bool axisAligned_ = false;
  std::vector<QRect> pixels_;
  std::vector<QRectF> exact_;
};

}  // namespace

void paintLinearSymbol(QPainter& painter, const platform::codes::LinearSymbol& symbol, const QRectF& box,
                       const QColor& color) {
  if (symbol.modules <= 0 || box.isEmpty()) return;
  SymbolPixelFiller fill(painter, color);
  const double unit = box.width() / symbol.modules;
  int at = 0;
  for (std::size_t i = 0; i < symbol.runs.size(); ++i) {
    const int next = at + symbol.runs[i];
    if (i % 2 == 0) fill.fill(box.left() + at * unit, box.top(), box.left() + next * unit, box.bottom());
    at = next;
  }
}

void paintMatrixSymbol(QPainter& painter, const platform::codes::MatrixSymbol& symbol, const QRectF& box,
                       const QColor& color) {
  if (symbol.columns <= 0 || symbol.rows <= 0 || box.isEmpty()) return;
  std::vector<platform::codes::ModuleBlock> made;
  const std::vector<platform::codes::ModuleBlock>& blocks =
      symbol.blocks.empty() ? (made = platform::codes::moduleBlocks(symbol)) : symbol.blocks;
  // Row edges from the relative heights, so every block of a row shares them.
  std::vector<double> edges(std::size_t(symbol.rows) + 1);
  double total = 0;
  for (int r = 0; r < symbol.rows; ++r) total += symbol.rowHeights.empty() ? 1.0 : symbol.rowHeights[r];
  double acc = 0;
  edges[0] = box.top();
  for (int r = 0; r < symbol.rows; ++r) {
    acc += symbol.rowHeights.empty() ? 1.0 : symbol.rowHeights[r];
    edges[std::size_t(r) + 1] = box.top() + box.height() * acc / total;
  }
  const double unitX = box.width() / symbol.columns;
  SymbolPixelFiller fill(painter, color, blocks.size());
  for (const auto& b : blocks)
    fill.fill(box.left() + b.column * unitX, edges[std::size_t(b.row)], box.left() + (b.column + b.columns) * unitX,
              edges[std::size_t(b.row + b.rows)]);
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
