// Painting the editing board: a full repaint of 500 mixed elements (every
// kind, 20 selected, grid and align lines shown) at the fitted zoom of a
// 1100 x 789 area, and the partial repaint of one drag step. Baseline: the
// same shapes (boxes, kind names, frames, handle dots, grid dots, dashed
// lines) drawn by bare QPainter calls into the same image.
#include "app/render/label_renderer.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBoardElements = 500;
constexpr double kZoom = 2.25;

render::LabelScene boardScene() {
  render::LabelScene s;
  s.canvasSide = 1920;
  s.labelRect = QRectF(760, 840, 400, 240);
  s.printableRect = QRectF(8, 0, 384, 240);
  const QList<RibbonType> kinds = render::KindRegistry::instance().kinds();
  for (int i = 0; i < kBoardElements; ++i) {
    render::SceneElement e;
    e.type = kinds[i % kinds.size()];
    e.tag = i + 1;
    e.facts.type = e.type;
    e.geometry.x = 760 + (i % 25) * 16;
    e.geometry.y = 840 + (i / 25) * 12;
    e.geometry.width = 14;
    e.geometry.height = 10;
    e.geometry.tag = e.tag;
    s.elements << e;
  }
  for (int i = 0; i < 20; ++i) s.overlay.selected << i * 25 + 1;
  s.overlay.zoom = kZoom;
  s.overlay.grid = true;
  s.overlay.alignLines = {{1, QLineF(880, -100000, 880, 100000), QLineF(-100000, 900, 100000, 900)}};
  return s;
}

QImage target() {
  QImage img(1100, 789, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

void toBoard(QPainter& p) {
  // The canvas transform of the board: centred offset, zoom about the centre.
  p.translate(-410 + 960, -565.5 + 960);
  p.scale(kZoom, kZoom);
  p.translate(-960, -960);
}

void bareShapes(QPainter& p, const render::LabelScene& s, const QRectF& region) {
  p.setClipRect(region);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(s.labelRect, 6, 6);
  QFont font;
  font.setPixelSize(6);
  p.setFont(font);
  for (const render::SceneElement& e : s.elements) {
    const QRectF r = e.geometry.getRect();
    if (!r.adjusted(-20, -20, 20, 20).intersects(region)) continue;
    p.fillRect(r, QColor(0xF2, 0xF4, 0xF7));
    p.setPen(QColor(0x8A, 0x93, 0xA3));
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("kind"));
    if (s.overlay.selected.contains(e.tag)) {
      p.setPen(QPen(Qt::green, 3 / kZoom));
      p.drawRect(r);
      p.setBrush(Qt::white);
      for (int k = 0; k < 8; ++k) p.drawEllipse(QRectF(r.x() + (k % 3) * r.width() / 2 - 2, r.y() - 2, 5, 5));
    }
  }
  QPen dot(Qt::red, 0.4);
  p.setPen(dot);
  const QList<QPointF> dots = render::LabelRenderer::gridDots(s.labelRect);
  p.drawPoints(dots.constData(), int(dots.size()));
  QPen dash(QColor(206, 0, 62, 201), 1.5 / kZoom);
  dash.setDashPattern({5, 5});
  p.setPen(dash);
  p.drawLine(QLineF(880, 0, 880, 1920));
  p.drawLine(QLineF(0, 900, 1920, 900));
}

void BM_BoardFullRepaint_Renderer(benchmark::State& state) {
  const render::LabelScene s = boardScene();
  QImage img = target();
  for (auto _ : state) {
    QPainter p(&img);
    toBoard(p);
    render::LabelRenderer::paintRegion(p, s, render::RenderMode::edit, QRectF(0, 0, 1920, 1920));
  }
}
BENCHMARK(BM_BoardFullRepaint_Renderer)->Unit(benchmark::kMillisecond);

void BM_BoardFullRepaint_BareQPainter(benchmark::State& state) {
  const render::LabelScene s = boardScene();
  QImage img = target();
  for (auto _ : state) {
    QPainter p(&img);
    toBoard(p);
    bareShapes(p, s, QRectF(0, 0, 1920, 1920));
  }
}
BENCHMARK(BM_BoardFullRepaint_BareQPainter)->Unit(benchmark::kMillisecond);

// One drag step: the union of the moved element's old and new paint bounds.
QRectF dragRegion(const render::LabelScene& s) {
  render::SceneElement moved = s.elements[0];
  const QRectF before = render::LabelRenderer::elementPaintBounds(s, moved);
  moved.geometry.x += 1;
  return before.united(render::LabelRenderer::elementPaintBounds(s, moved));
}

void BM_BoardDragStep_Renderer(benchmark::State& state) {
  const render::LabelScene s = boardScene();
  const QRectF region = dragRegion(s);
  QImage img = target();
  for (auto _ : state) {
    QPainter p(&img);
    toBoard(p);
    render::LabelRenderer::paintRegion(p, s, render::RenderMode::edit, region);
  }
}
BENCHMARK(BM_BoardDragStep_Renderer)->Unit(benchmark::kMicrosecond);

void BM_BoardDragStep_BareQPainter(benchmark::State& state) {
  const render::LabelScene s = boardScene();
  const QRectF region = dragRegion(s);
  QImage img = target();
  for (auto _ : state) {
    QPainter p(&img);
    toBoard(p);
    bareShapes(p, s, region);
  }
}
BENCHMARK(BM_BoardDragStep_BareQPainter)->Unit(benchmark::kMicrosecond);

}  // namespace
