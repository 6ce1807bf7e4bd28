// Encoding and painting code elements at 203 dpi: 1,000 distinct Code 128
// and 1,000 distinct QR contents, each encoded and painted into its 50 x 15
// mm (Code 128) or 25 x 25 mm (QR) picture, then the unchanged repaint of
// all of them (every symbol from the cache, no encoder call). Baseline:
// zint's own encode-and-raster of the same contents at about the same size.
#include "app/model/codes/code_cache.h"
#include "app/render/code_symbols.h"

#include <zint.h>

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCodesContents = 1000;
constexpr double kCodesDotsPerMm = 203.0 / 25.4;

QList<QString> codesContents(const char* pattern) {
  QList<QString> out;
  for (int i = 0; i < kCodesContents; ++i) out << QString::asprintf(pattern, i);
  return out;
}

const QList<QString>& linearTexts() {
  static const QList<QString> t = codesContents("LBL-%06d");
  return t;
}
const QList<QString>& qrTexts() {
  static const QList<QString> t = codesContents("https://example.invalid/item/%06d");
  return t;
}

const QSize kLinearPx(int(50 * kCodesDotsPerMm), int(15 * kCodesDotsPerMm));
const QSize kQrPx(int(25 * kCodesDotsPerMm), int(25 * kCodesDotsPerMm));

void paintAll(QImage& linear, QImage& qr) {
  for (const QString& t : linearTexts()) {
    const codes::LinearResult r = codes::cachedLinear(platform::codes::LinearKind::code128, t);
    linear.fill(Qt::white);
    QPainter p(&linear);
    render::paintLinearSymbol(p, *r->symbol, QRectF(QPointF(), QSizeF(kLinearPx)));
  }
  for (const QString& t : qrTexts()) {
    const codes::MatrixResult r = codes::cachedMatrix(platform::codes::MatrixKind::qr, t.toUtf8());
    qr.fill(Qt::white);
    QPainter p(&qr);
    render::paintMatrixSymbol(p, *r->symbol, QRectF(QPointF(), QSizeF(kQrPx)));
  }
}

// First paint: every content encoded (the cache starts empty) and painted.
void BM_CodesEncodeAndPaint(benchmark::State& state) {
  QImage linear(kLinearPx, QImage::Format_ARGB32_Premultiplied);
  QImage qr(kQrPx, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    codes::clearCodeCache();
    state.ResumeTiming();
    paintAll(linear, qr);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCodesContents);
}
BENCHMARK(BM_CodesEncodeAndPaint)->Unit(benchmark::kMillisecond);

// The unchanged repaint: no encoder call.
void BM_CodesRepaint(benchmark::State& state) {
  QImage linear(kLinearPx, QImage::Format_ARGB32_Premultiplied);
  QImage qr(kQrPx, QImage::Format_ARGB32_Premultiplied);
  codes::clearCodeCache();
  paintAll(linear, qr);
  const auto calls = platform::codes::encoderCalls();
  for (auto _ : state) paintAll(linear, qr);
  if (platform::codes::encoderCalls() != calls) state.SkipWithError("a repaint called the encoder");
  state.SetItemsProcessed(state.iterations() * 2 * kCodesContents);
}
BENCHMARK(BM_CodesRepaint)->Unit(benchmark::kMillisecond);

// Baseline: zint encodes and rasterises the same contents itself.
void BM_CodesZintBufferBaseline(benchmark::State& state) {
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      const QList<QString>& texts = pass == 0 ? linearTexts() : qrTexts();
      for (const QString& t : texts) {
        zint_symbol* s = ZBarcode_Create();
        s->symbology = pass == 0 ? BARCODE_CODE128 : BARCODE_QRCODE;
        s->show_hrt = 0;
        s->option_1 = pass == 0 ? -1 : 1;  // QR level L
        // About the element's size: Code 128 of ten characters is ~120
        // modules over 400 dots, QR version 3 29 modules over 200 dots.
        s->scale = pass == 0 ? 1.5f : 3.5f;
        s->height = pass == 0 ? 40 : 0;
        const QByteArray bytes = t.toUtf8();
        ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()), 0);
        benchmark::DoNotOptimize(s->bitmap);
        ZBarcode_Delete(s);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCodesContents);
}
BENCHMARK(BM_CodesZintBufferBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
