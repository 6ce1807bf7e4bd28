// Text elements drawn the way every output draws them, through the text
// kind's painter at 203 dpi: one 40-character string on a 60 x 30 mm element
// straight (the baseline, same run), vertically and on a 180-degree arc; and
// a board of 500 text elements repainted, to hold against a 60 Hz frame.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/render/kind_painters.h"
#include "app/render/text_measure.h"
#include "app/render/text_painters.h"

#include <benchmark/benchmark.h>
#include <QImage>
#include <QPainter>

namespace {

constexpr double kTextDotsPerMm = 8;

render::SceneElement textElement(const QString& content, qint64 dir, double wMm, double hMm) {
  TextRibbonModel m = makeTextModel();
  m.content = content;
  m.textDir = dir;
  m.angle = 180;
  m.fontSize = 3;
  render::SceneElement e;
  e.type = RibbonType::text;
  e.facts.type = RibbonType::text;
  e.geometry.width = wMm * kTextDotsPerMm;
  e.geometry.height = hMm * kTextDotsPerMm;
  e.wrapper.type = value(RibbonType::text);
  e.wrapper.data = ribbonModelToJson(RibbonModel{m});
  e.model = RibbonModel{m};
  return e;
}

void textPaintOne(const render::SceneElement& e, QImage& target) {
  const render::KindPainter& painter = *render::kindEntry(RibbonType::text).painter;
  render::PaintContext ctx;
  ctx.mode = render::RenderMode::print;
  target.fill(Qt::white);
  QPainter p(&target);
  const QSizeF size(e.geometry.width, e.geometry.height);
  p.translate(size.width() / 2, size.height() / 2);
  ctx.contentRect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
  painter.paint(p, e, ctx);
}

const QString& textForty() {
  static const QString s = QStringLiteral("Label printing 2026: forty characters!!");
  return s;
}

void BM_TextDirection(benchmark::State& state) {
  const render::SceneElement e = textElement(textForty(), state.range(0), 60, 30);
  QImage target(int(e.geometry.width), int(e.geometry.height), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    textPaintOne(e, target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.SetLabel(state.range(0) == 0 ? "straight (baseline)" : state.range(0) == 1 ? "vertical" : "arc 180");
}
BENCHMARK(BM_TextDirection)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 500 distinct texts of a 150 x 100 mm label, all repainted into one board
// picture; a 60 Hz frame is 16.7 ms. Argument 0 draws every glyph (how
// previews and printing draw), 1 repaints an unchanged board from its kept
// pictures (the screen's way), 2 is the board's first paint, which draws
// and keeps the pictures.
void BM_TextBoard500(benchmark::State& state) {
  const int way = int(state.range(0));
  render::setScreenPicturesEnabled(way != 0);
  render::textScreenPictures().clear();
  render::textScreenPictures().resetCounts();
  std::vector<render::SceneElement> elements;
  for (int i = 0; i < 500; ++i)
    elements.push_back(textElement(QString::asprintf("Item %03d price 12.%02d", i, i % 100), 0, 28, 4));
  const render::KindPainter& painter = *render::kindEntry(RibbonType::text).painter;
  QImage board(150 * 8, 100 * 8, QImage::Format_ARGB32_Premultiplied);
  render::PaintContext ctx;
  ctx.mode = render::RenderMode::edit;
  const auto repaint = [&] {
    board.fill(Qt::white);
    QPainter p(&board);
    for (int i = 0; i < int(elements.size()); ++i) {
      const render::SceneElement& e = elements[std::size_t(i)];
      const QSizeF size(e.geometry.width, e.geometry.height);
      p.save();
      p.translate((i % 5) * 30 * 8 + size.width() / 2, (i / 5) % 25 * 4 * 8 + size.height() / 2);
      ctx.contentRect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
      painter.paint(p, e, ctx);
      p.restore();
    }
  };
  repaint();  // layouts (and pictures) as after the board's first paint
  for (auto _ : state) {
    if (way == 2) {
      state.PauseTiming();
      render::textScreenPictures().clear();
      state.ResumeTiming();
    }
    repaint();
    benchmark::DoNotOptimize(board.constBits());
  }
  const render::PictureCounts c = render::textScreenPictures().counts();
  state.counters["hits"] = c.hits;
  state.counters["misses"] = c.misses;
  state.counters["direct"] = c.direct;
  state.counters["MiB"] = double(render::textScreenPictures().bytes()) / (1 << 20);
  render::setScreenPicturesEnabled(true);
  state.SetLabel(way == 0 ? "drawn" : way == 1 ? "kept pictures" : "first paint, keeping");
}
BENCHMARK(BM_TextBoard500)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same 500 strings drawn by QPainter alone in the stand-in family at
// the same pixel size: what Qt itself takes to put these glyphs down, the
// same-run baseline of the board above.
void BM_TextBoard500BareQPainter(benchmark::State& state) {
  QStringList texts;
  for (int i = 0; i < 500; ++i) texts << QString::asprintf("Item %03d price 12.%02d", i, i % 100);
  QImage board(150 * 8, 100 * 8, QImage::Format_ARGB32_Premultiplied);
  QFont font(QString::fromLatin1(render::kDefaultTextFamilyStandIn));
  font.setPixelSize(25);
  for (auto _ : state) {
    board.fill(Qt::white);
    QPainter p(&board);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < int(texts.size()); ++i)
      p.drawText(QRectF((i % 5) * 30 * 8, (i / 5) % 25 * 4 * 8, 28 * 8, 4 * 8), Qt::AlignLeft | Qt::TextWordWrap,
                 texts[i]);
    benchmark::DoNotOptimize(board.constBits());
  }
}
BENCHMARK(BM_TextBoard500BareQPainter)->Unit(benchmark::kMillisecond);

}  // namespace
