// Batch output of a bound label, N pages, every row distinct.
//
// The print run (pages drawn on the worker pool, one PDF per job, in
// order) into an in-memory sink and, when the test support is built, to a
// private print server: pages per second, time to the first job, hand-off
// per job.
//
// One N-page PDF of the peer's label (50 x 30 mm: a text, a Code 128 and a
// QR code, each bound to a column of a 3-column sheet), written to a file:
//   BM_OnePdf_Ours/1 thread and /all cores: the run's pages drawn and
//     compressed on workers, written in order (writeRunDocument);
//   BM_OnePdf_CairoBefore: the same pages drawn on one thread and written
//     the way the writer did before (cairo, each page a constant image with
//     a soft mask, cairo's own compression), for the output size and speed
//     it replaces;
//   BM_OnePdf_PeerStandIn: the peer cannot run here; its approach stands in
//     for it: bare QPainter vector drawing of the same text, bars and
//     modules into one QPdfWriter. The issue measured the peer itself at
//     1.64 ms a label on this machine; each arm also reports its ratio to
//     that figure (peer_ratio).
//   BM_OnePdf_OurRendererVectors: our renderer painting vector pages into a
//     QPdfWriter (what the print path does not do; kept for comparison).
// Each reports labels per second, the output's bytes per page and the
// process's peak resident memory (run one N per process for that:
// ZANTRO_BENCH_PRINT_N=<n>).
// N = 50 by default (CI); ZANTRO_BENCH_PRINT_FULL=1 adds 1,000 and 10,000.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/pages/print/print_page.h"
#include "app/pages/print/print_pipeline.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "platform/barcode/code_encoder.h"
#ifdef ZANTRO_BENCH_CUPSD
#include "support/private_cupsd.h"
#endif

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/resource.h>

namespace {

// The peer's figure for this work on this machine, milliseconds a label.
constexpr double kPeerMsPerLabel = 1.64;

// Row i of the sheet, for any i: distinct contents however long the run.
class DistinctRows : public print::RowSource {
 public:
  QStringList columns() const override { return {"name", "code", "link"}; }
  QStringList row(qint64 position) const override {
    if (position == 0) return columns();
    return {QStringLiteral("Item %1").arg(position), QStringLiteral("%1").arg(100000000 + position),
            QStringLiteral("https://example.invalid/i/%1").arg(position)};
  }
};

EditRibbonBaseModel bound(RibbonType kind, double x, double y, double w, double h, const QString& column) {
  if (kind == RibbonType::barcode) {
    BarcodeRibbonModel m = makeBarcodeModel();
    m.x = x, m.y = y, m.width = w, m.height = h;
    m.content = "0";
    m.excelColumnName = column;
    m.encondingType = value(BarcodeEncodingType::code128);
    return ribbonTransformTool().getRibbonBaseModel(m);
  }
  if (kind == RibbonType::qrcode) {
    QrRibbonModel m = makeQrModel();
    m.x = x, m.y = y, m.width = w, m.height = h;
    m.content = "0";
    m.excelColumnName = column;
    return ribbonTransformTool().getRibbonBaseModel(m);
  }
  TextRibbonModel m = makeTextModel();
  m.x = x, m.y = y, m.width = w, m.height = h;
  m.content = "-";
  m.excelColumnName = column;
  return ribbonTransformTool().getRibbonBaseModel(m);
}

// The peer's label: a text, a Code 128 and a QR code, each bound.
std::shared_ptr<const print::PageContent> boundContent() {
  ExcelRibbonModel sheet;
  sheet.fileName = "rows.csv";
  QList<EditRibbonBaseModel> elements{
      ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(sheet), value(RibbonType::excel), 0),
      bound(RibbonType::text, 2, 2, 26, 6, "name"), bound(RibbonType::barcode, 2, 10, 26, 18, "code"),
      bound(RibbonType::qrcode, 30, 8, 18, 18, "link")};
  for (int i = 0; i < elements.size(); ++i) elements[i].tag = i;
  return std::make_shared<print::PageContent>(elements, std::make_shared<DistinctRows>(), true);
}

TemplateModel label() {
  TemplateModel t = makeTemplateModel("bench");
  t.width = 50;
  t.height = 30;
  t.rotation = 90;
  return t;
}

print::RunSettings boundRun(qint64 n, int workers) {
  print::RunSettings s;
  s.templateModel = label();
  s.content = boundContent();
  for (qint64 i = 1; i <= n; ++i) s.plan.range << i;
  s.plan.copies = 1;
  s.plan.perPage = true;
  s.plan.collated = true;
  s.workers = workers;
  return s;
}

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

void reportPdf(benchmark::State& state, qint64 n, qint64 ns, qint64 bytes) {
  const double msPerLabel = ns / 1e6 / double(n);
  state.counters["labels_per_s"] = 1000.0 / msPerLabel;
  state.counters["peer_ratio"] = msPerLabel / kPeerMsPerLabel;
  state.counters["kb_per_page"] = double(bytes) / 1024 / double(n);
  state.counters["peak_rss_mb"] = peakRssMb();
}

class CountingSink : public print::JobSink {
 public:
  platform::PrintJobResult submit(const QByteArray& pdf, const QSizeF&) override {
    QElapsedTimer t;
    t.start();
    if (jobs.fetch_add(1) == 0) firstAt.store(clock.nsecsElapsed());
    bytes += pdf.size();
    handoffNs += t.nsecsElapsed();
    platform::PrintJobResult r;
    r.ok = true;
    return r;
  }
  QElapsedTimer clock;
  std::atomic<qint64> jobs{0};
  std::atomic<qint64> firstAt{0};
  std::atomic<qint64> bytes{0};
  std::atomic<qint64> handoffNs{0};
};

void applyArgs(benchmark::internal::Benchmark* b) {
  if (const int only = qEnvironmentVariableIntValue("ZANTRO_BENCH_PRINT_N"); only > 0) {
    b->Arg(only);
  } else {
    b->Arg(50);
    if (qEnvironmentVariableIntValue("ZANTRO_BENCH_PRINT_FULL") == 1) b->Arg(1000)->Arg(10000);
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

// One bound run of n pages through the pipeline into `sink`, counted.
void runBound(benchmark::State& state, const std::shared_ptr<CountingSink>& sink) {
  print::PrintRun run(boundRun(state.range(0), 0), sink);
  QEventLoop loop;
  bool ok = false;
  QString error;
  QObject::connect(&run, &print::PrintRun::finished, &loop, [&](const print::RunOutcome& o) {
    ok = o.ok;
    error = o.failure ? print::failureLog(*o.failure) : QString();
    loop.quit();
  });
  sink->clock.start();
  run.start();
  loop.exec();
  const double seconds = sink->clock.nsecsElapsed() / 1e9;
  if (!ok) state.SkipWithError(qPrintable("run failed: " + error));
  state.counters["pages_per_s"] = double(sink->jobs.load()) / seconds;
  state.counters["first_job_ms"] = sink->firstAt.load() / 1e6;
  state.counters["handoff_us"] = sink->handoffNs.load() / 1e3 / std::max<qint64>(1, sink->jobs.load());
  state.counters["kb_per_job"] = double(sink->bytes.load()) / 1024 / std::max<qint64>(1, sink->jobs.load());
}

void BM_PrintRunToSink(benchmark::State& state) {
  for (auto _ : state) runBound(state, std::make_shared<CountingSink>());
}
BENCHMARK(BM_PrintRunToSink)->Apply(applyArgs);

#ifdef ZANTRO_BENCH_CUPSD
// The counted sink in front of a real queue: the hand-off is the time the
// print server takes to accept each job.
class CupsCountingSink : public CountingSink {
 public:
  explicit CupsCountingSink(const QString& queue) : queue_(queue) {}
  platform::PrintJobResult submit(const QByteArray& pdf, const QSizeF& mm) override {
    QElapsedTimer t;
    t.start();
    if (jobs.fetch_add(1) == 0) firstAt.store(clock.nsecsElapsed());
    bytes += pdf.size();
    const platform::PrintJobResult r = queue_.submit(pdf, mm);
    handoffNs += t.nsecsElapsed();
    return r;
  }

 private:
  print::CupsJobSink queue_;
};

void BM_PrintRunToCupsd(benchmark::State& state) {
  // Long runs: no job limit and no kept history, as a busy print room.
  static ztest::PrivateCupsd* cupsd = nullptr;
  static bool started = false;
  if (!cupsd) {
    cupsd = new ztest::PrivateCupsd({.maxJobs = 0, .preserveJobHistory = false});
    started = cupsd->start() && cupsd->addQueue(QStringLiteral("bench"));
    // Stopped while the application object still lives.
    qAddPostRoutine([] {
      delete cupsd;
      cupsd = nullptr;
    });
  }
  if (!started) {
    state.SkipWithError(qPrintable("no private print server: " + cupsd->error()));
    return;
  }
  for (auto _ : state) runBound(state, std::make_shared<CupsCountingSink>(QStringLiteral("bench")));
}
BENCHMARK(BM_PrintRunToCupsd)->Apply(applyArgs);
#endif

qint64 fileSize(const QString& path) { return QFile(path).size(); }

// Ours: the run's pages on `workers` threads into one file.
void onePdfOurs(benchmark::State& state, int workers) {
  const qint64 n = state.range(0);
  const print::RunSettings s = boundRun(n, workers);
  QTemporaryDir dir;
  const QString path = dir.filePath("run.pdf");
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    platform::ImagePdfWriter writer;
    writer.openFile(path, print::getPdfPageFormat(s.templateModel).pdf);
    const print::DocumentOutcome out = print::writeRunDocument(s, writer);
    if (!out.ok || !writer.finish())
      state.SkipWithError(qPrintable("document failed: " + (out.failure ? print::failureLog(*out.failure) : QString()) +
                                     writer.error()));
    reportPdf(state, n, clock.nsecsElapsed(), fileSize(path));
  }
}

void BM_OnePdf_Ours_OneThread(benchmark::State& state) { onePdfOurs(state, 1); }
BENCHMARK(BM_OnePdf_Ours_OneThread)->Apply(applyArgs);

void BM_OnePdf_Ours_AllCores(benchmark::State& state) { onePdfOurs(state, 0); }
BENCHMARK(BM_OnePdf_Ours_AllCores)->Apply(applyArgs);

cairo_status_t cairoToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<QFile*>(closure);
  return file->write(reinterpret_cast<const char*>(data), length) == qint64(length) ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

// The writer as it was: cairo, the page's ARGB picture painted onto the
// page (stored as a constant image under a soft mask), cairo's compression.
void BM_OnePdf_CairoBefore(benchmark::State& state) {
  const qint64 n = state.range(0);
  const print::RunSettings s = boundRun(n, 1);
  const platform::PdfPageFormat f = print::getPdfPageFormat(s.templateModel).pdf;
  QTemporaryDir dir;
  const QString path = dir.filePath("cairo.pdf");
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(cairoToFile, &file, f.width, f.height);
    cairo_t* cr = cairo_create(surface);
    for (qint64 page = 1; page <= n; ++page) {
      QImage px = print::makePageImage(s, page).value().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      cairo_surface_t* picture = cairo_image_surface_create_for_data(px.bits(), CAIRO_FORMAT_ARGB32, px.width(),
                                                                     px.height(), int(px.bytesPerLine()));
      cairo_save(cr);
      cairo_scale(cr, f.width / px.width(), f.height / px.height());
      cairo_set_source_surface(cr, picture, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_show_page(cr);
      cairo_surface_finish(picture);
      cairo_surface_destroy(picture);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    file.close();
    reportPdf(state, n, clock.nsecsElapsed(), fileSize(path));
  }
}
BENCHMARK(BM_OnePdf_CairoBefore)->Apply(applyArgs);

// The N pages of a vector arm drawn by `drawPage` into one 50 x 30 mm
// QPdfWriter at 203 dpi, timed and reported.
void vectorPdfArm(benchmark::State& state, const char* name,
                  const std::function<void(QPainter&, qint64)>& drawPage) {
  const qint64 n = state.range(0);
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(name));
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(50, 30), QPageSize::Millimeter));
    pdf.setPageMargins({});
    pdf.setResolution(203);
    QPainter p(&pdf);
    for (qint64 page = 1; page <= n; ++page) {
      if (page > 1) pdf.newPage();
      drawPage(p, page);
    }
    p.end();
    reportPdf(state, n, clock.nsecsElapsed(), fileSize(path));
  }
}

// The peer's way, standing in for it: each label drawn as vectors by bare
// QPainter calls into one QPdfWriter (text, then the bars and modules of
// the same encoders), the row's values read the same way.
void BM_OnePdf_PeerStandIn(benchmark::State& state) {
  const DistinctRows rows;
  QFont font(QStringLiteral("PingFang"));
  font.setPixelSize(30);
  const double dots = 203 / 25.4;
  vectorPdfArm(state, "peer.pdf", [&](QPainter& p, qint64 page) {
    const QStringList row = rows.row(page);
    p.setPen(Qt::black);
    p.setFont(font);
    p.drawText(QRectF(2 * dots, 2 * dots, 26 * dots, 6 * dots), Qt::AlignLeft | Qt::AlignVCenter, row.at(0));
    const auto bars = platform::codes::encodeLinear(platform::codes::LinearKind::code128, row.at(1));
    if (bars.ok()) {
      const double unit = std::floor(26 * dots / bars.symbol->modules);
      int at = 0;
      for (std::size_t i = 0; i < bars.symbol->runs.size(); ++i) {
        const int next = at + bars.symbol->runs[i];
        if (i % 2 == 0) p.fillRect(QRectF(2 * dots + at * unit, 10 * dots, (next - at) * unit, 18 * dots), Qt::black);
        at = next;
      }
    }
    const auto qr = platform::codes::encodeMatrix(platform::codes::MatrixKind::qr, row.at(2).toUtf8());
    if (qr.ok()) {
      const double unit = std::floor(18 * dots / qr.symbol->columns);
      for (const auto& b : qr.symbol->blocks)
        p.fillRect(QRectF(30 * dots + b.column * unit, 8 * dots + b.row * unit, b.columns * unit, b.rows * unit),
                   Qt::black);
    }
  });
}
BENCHMARK(BM_OnePdf_PeerStandIn)->Apply(applyArgs);

// Our renderer painting vector pages into one QPdfWriter: the renderer
// against the same QPdfWriter as the stand-in, not a baseline from outside.
void BM_OnePdf_OurRendererVectors(benchmark::State& state) {
  const auto content = boundContent();
  const TemplateModel t = label();
  vectorPdfArm(state, "vectors.pdf", [&](QPainter& p, qint64 page) {
    render::SceneSource source;
    source.templateModel = t;
    source.wrappers = content->elementsFor(page);
    render::LabelRenderer::paint(p, render::sceneFromTemplate(source, render::RenderMode::print),
                                 render::RenderMode::print);
  });
}
BENCHMARK(BM_OnePdf_OurRendererVectors)->Apply(applyArgs);

}  // namespace
