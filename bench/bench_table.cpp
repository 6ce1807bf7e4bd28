// Painting a 20 x 20 table with a text in every cell, and one handle-drag
// step (the view model spreads the step over the cells, then the table is
// painted at its new size). Baseline: the same 400 cells' bars and texts
// drawn by bare QPainter calls into the same image.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/elements/table/table_view_model.h"
#include "app/render/kind_painters.h"
#include "app/render/scene_builder.h"
#include "app/render/table_painter.h"

#include <benchmark/benchmark.h>
#include <QPainter>

namespace {

// Clears the rows makeTableModel supplies first, so the grid is exactly 20 by 20 whatever the
// default holds. Every cell gets its own text, from R0C0 to R19C19.
TableRibbonModel tableBenchModel() {
  TableRibbonModel t = makeTableModel();
  t.dataArray.clear();
  for (int r = 0; r < 20; ++r) {
    QList<TableDetailRibbonModel> row;
    for (int c = 0; c < 20; ++c) {
      TableDetailRibbonModel cell;
      cell.content = QStringLiteral("R%1C%2").arg(r).arg(c);
      row << cell;
    }
    t.dataArray << row;
  }
  return t;
}

render::SceneElement tableBenchElement(const TableRibbonModel& t) {
  return render::sceneElementOf(ribbonTransformTool().getRibbonBaseModel(t), QRectF(0, 0, 4000, 2000));
}

// The two extra dots leave room for rounding in toSize and for the drag benchmark, which paints
// the table one dot wider than the element this image was sized from.
QImage tableBenchTarget(const render::SceneElement& e) {
  QImage img(e.geometry.getRect().size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

// The content rectangle is centred on the origin, so the painter is first moved by half the size
// to put the table's top left corner at the image's corner. The shift stays on p, so each call
// needs a fresh QPainter; a second call on the same one would draw further down and right.
void tableBenchPaint(QPainter& p, const render::SceneElement& e) {
  const QSizeF size = e.geometry.getRect().size();
  render::PaintContext ctx;
  ctx.mode = render::RenderMode::edit;
  ctx.contentRect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
  p.translate(size.width() / 2, size.height() / 2);
  render::kindEntry(RibbonType::table).painter->paint(p, e, ctx);
}

void BM_TablePaint_Renderer(benchmark::State& state) {
  const render::SceneElement e = tableBenchElement(tableBenchModel());
  QImage img = tableBenchTarget(e);
  for (auto _ : state) {
    QPainter p(&img);
    tableBenchPaint(p, e);
  }
}
BENCHMARK(BM_TablePaint_Renderer)->Unit(benchmark::kMillisecond);

void BM_TablePaint_BareQPainter(benchmark::State& state) {
  // The element serves only to size the image as in the renderer's benchmark; nothing below paints
  // it.
  const render::SceneElement e = tableBenchElement(tableBenchModel());
  QImage img = tableBenchTarget(e);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(25);
  for (auto _ : state) {
    QPainter p(&img);
    p.setFont(font);
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 20; ++c) {
        // Row 1, column 2 starts at (246.4, 43.2).
        const QRectF cell(c * 123.2, r * 43.2, 123.2, 43.2);
        p.fillRect(QRectF(cell.left(), cell.top(), cell.width(), 3.2), Qt::black);
        // Starting 0.5 lower and being 0.5 shorter, the left bar still ends at the cell's bottom
        // edge.
        p.fillRect(QRectF(cell.left(), cell.top() + 0.5, 3.2, cell.height() - 0.5), Qt::black);
        p.drawText(cell, Qt::AlignCenter, QStringLiteral("R%1C%2").arg(r).arg(c));
      }
  }
}
BENCHMARK(BM_TablePaint_BareQPainter)->Unit(benchmark::kMillisecond);

void BM_TableDragStep_Renderer(benchmark::State& state) {
  const TableRibbonModel t = tableBenchModel();
  render::SceneElement e = tableBenchElement(t);
  EditTableRibbonViewModel vm(t, QStringLiteral("bench"), t.ribbonUUID);
  QImage img = tableBenchTarget(e);
  double width = e.geometry.width;
  vm.computeNewSize(width, e.geometry.height, 0);
  int k = 0;
  // Even k widens and odd k narrows, so from width W the steps paint W+1, W, W+1 and so on.
  for (auto _ : state) {
    // Back and forth by a dot, so the image keeps its size.
    width += (k++ % 2) ? -1 : 1;
    vm.computeNewSize(width, e.geometry.height, 0);
    e.geometry.width = width;
    QPainter p(&img);
    tableBenchPaint(p, e);
  }
}
BENCHMARK(BM_TableDragStep_Renderer)->Unit(benchmark::kMillisecond);

}  // namespace
