// Code elements drawn the way every output draws them, through their kind
// painters at 203 dpi (eight dots a millimetre): 1,000 distinct Code 128
// contents on 50 x 15 mm elements and 1,000 distinct QR contents on 25 x 25
// mm ones, first with an empty encoding cache (each content encoded and
// painted), then the unchanged repaint of all of them (no encoder call).
// Baseline in the same run: zint encoding and rasterising the same contents
// itself (ZBarcode_Encode_and_Buffer) at the same size in pixels.
#include "app/model/codes/code_cache.h"
#include "app/model/model_make_tool.h"
#include "app/render/kind_painters.h"
#include "app/render/scene_builder.h"

#include <zint.h>

#include <benchmark/benchmark.h>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kCodesContents = 1000;
constexpr double kCodesDotsPerMm = 8;

struct CodesCase {
  render::SceneElement element;
  QByteArray bytes;  // the same content for zint
};

render::SceneElement codesElement(RibbonType type, const QString& data, double widthMm, double heightMm) {
  render::SceneElement e;
  e.type = type;
  e.facts.type = type;
  e.geometry.width = widthMm * kCodesDotsPerMm;
  e.geometry.height = heightMm * kCodesDotsPerMm;
  e.wrapper.type = value(type);
  e.wrapper.data = data;
  e.model = render::paintedModelOf(e.wrapper);
  return e;
}

const std::vector<CodesCase>& codesLinear() {
  static const std::vector<CodesCase> cases = [] {
    std::vector<CodesCase> out;
    for (int i = 0; i < kCodesContents; ++i) {
      BarcodeRibbonModel m = makeBarcodeModel();
      m.content = QString::asprintf("LBL-%06d", i);
      m.style = 0;  // bars only, as zint draws them with its text off
      out.push_back({codesElement(RibbonType::barcode, barcodeRibbonModelToJson(m), 50, 15), m.content.toUtf8()});
    }
    return out;
  }();
  return cases;
}

const std::vector<CodesCase>& codesQr() {
  static const std::vector<CodesCase> cases = [] {
    std::vector<CodesCase> out;
    for (int i = 0; i < kCodesContents; ++i) {
      QrRibbonModel m = makeQrModel();
      m.content = QString::asprintf("https://example.invalid/item/%06d", i);
      out.push_back({codesElement(RibbonType::qrcode, qrRibbonModelToJson(m), 25, 25), m.content.toUtf8()});
    }
    return out;
  }();
  return cases;
}

// One pass as a board repaint does it: the target filled once, one painter,
// each element drawn at its place under save / translate / restore.
void codesPaint(const std::vector<CodesCase>& cases, QImage& target) {
  const render::KindPainter& painter = *render::kindEntry(cases.front().element.type).painter;
  render::PaintContext ctx;
  ctx.mode = render::RenderMode::print;
  target.fill(Qt::white);
  QPainter p(&target);
  for (const CodesCase& c : cases) {
    const QSizeF size(c.element.geometry.width, c.element.geometry.height);
    p.save();
    p.translate(size.width() / 2, size.height() / 2);
    ctx.contentRect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    painter.paint(p, c.element, ctx);
    p.restore();
  }
}

QImage codesTarget(const std::vector<CodesCase>& cases) {
  const auto& g = cases.front().element.geometry;
  return QImage(int(g.width), int(g.height), QImage::Format_ARGB32_Premultiplied);
}

void codesPaintAll() {
  static QImage linear = codesTarget(codesLinear());
  static QImage qr = codesTarget(codesQr());
  codesPaint(codesLinear(), linear);
  codesPaint(codesQr(), qr);
}

// First paint: the cache starts empty, every content is encoded and painted.
void BM_CodesEncodeAndPaint(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    codes::clearCodeCache();
    state.ResumeTiming();
    codesPaintAll();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCodesContents);
}
BENCHMARK(BM_CodesEncodeAndPaint)->Unit(benchmark::kMillisecond);

// The unchanged repaint: every symbol from the cache, no encoder call.
void BM_CodesRepaint(benchmark::State& state) {
  codes::clearCodeCache();
  codesPaintAll();
  const auto calls = platform::codes::encoderCalls();
  for (auto _ : state) codesPaintAll();
  if (platform::codes::encoderCalls() != calls) state.SkipWithError("a repaint called the encoder");
  state.SetItemsProcessed(state.iterations() * 2 * kCodesContents);
}
BENCHMARK(BM_CodesRepaint)->Unit(benchmark::kMillisecond);

// zint's own raster of a content at `scale`; its bitmap width.
int codesZintRaster(int symbology, const QByteArray& bytes, float scale, float height) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  s->show_hrt = 0;
  s->option_1 = symbology == BARCODE_QRCODE ? 1 : -1;  // QR at level L
  s->scale = scale;
  if (height > 0) s->height = height;
  ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
  const int width = s->bitmap_width;
  benchmark::DoNotOptimize(s->bitmap);
  ZBarcode_Delete(s);
  return width;
}

// The scale at which zint's raster of the first content is `pixels` wide.
float codesZintScale(int symbology, const QByteArray& bytes, double pixels, float height) {
  const int atOne = codesZintRaster(symbology, bytes, 1.0f, height);
  return atOne > 0 ? float(pixels / atOne) : 1.0f;
}

// Baseline: zint encodes and rasterises the same contents at the same size.
void BM_CodesZintBufferBaseline(benchmark::State& state) {
  const auto& linear = codesLinear();
  const auto& qr = codesQr();
  const double linearPx = linear.front().element.geometry.width;
  const double qrPx = qr.front().element.geometry.width;
  // zint counts the height in modules before the scale; 15 mm of dots.
  const float linearScale = codesZintScale(BARCODE_CODE128, linear.front().bytes, linearPx, 0);
  const float linearHeight = float(linear.front().element.geometry.height / (2 * linearScale));
  const float qrScale = codesZintScale(BARCODE_QRCODE, qr.front().bytes, qrPx, 0);
  state.counters["linear_px"] = codesZintRaster(BARCODE_CODE128, linear.front().bytes, linearScale, linearHeight);
  state.counters["qr_px"] = codesZintRaster(BARCODE_QRCODE, qr.front().bytes, qrScale, 0);
  for (auto _ : state) {
    for (const CodesCase& c : linear) codesZintRaster(BARCODE_CODE128, c.bytes, linearScale, linearHeight);
    for (const CodesCase& c : qr) codesZintRaster(BARCODE_QRCODE, c.bytes, qrScale, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCodesContents);
}
BENCHMARK(BM_CodesZintBufferBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
