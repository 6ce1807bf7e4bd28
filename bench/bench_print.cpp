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
//   BM_OnePdf_OursAgainstStandIn: ours on one thread, ours on all cores
//     and the stand-in in turn, five times; the ratios of each turn (the
//     figure to read on a shared machine);
//   BM_OnePdf_OurRendererVectors: our renderer painting vector pages into a
//     QPdfWriter (what the print path does not do; kept for comparison).
// Each reports labels per second, the output's bytes per page and the
// process's peak resident memory (run one N per process for that:
// ZANTRO_BENCH_PRINT_N=<n>).
// N = 50 by default (CI); ZANTRO_BENCH_PRINT_FULL=1 adds 1,000 and 10,000.
// The first turn of BM_OnePdf_OursAgainstStandIn is also reported alone:
// its page workers start cold.
#include "app/model/codes/code_cache.h"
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
#include <algorithm>
#include <atomic>
#include <functional>
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <memory>
#include <sys/resource.h>
#include <ctime>
#include <vector>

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
    m.encodingType = value(BarcodeEncodingType::code128);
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

// The processor time of the whole process so far (every thread).
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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
    return platform::SubmittedJob{int(jobs.load())};
  }
  QElapsedTimer clock;
  std::atomic<qint64> jobs{0};
  std::atomic<qint64> firstAt{0};
  std::atomic<qint64> bytes{0};
  std::atomic<qint64> handoffNs{0};
};

void applyCounts(benchmark::internal::Benchmark* b) {
  if (const int only = qEnvironmentVariableIntValue("ZANTRO_BENCH_PRINT_N"); only > 0) {
    b->Arg(only);
  } else {
    b->Arg(50);
    if (qEnvironmentVariableIntValue("ZANTRO_BENCH_PRINT_FULL") == 1) b->Arg(1000)->Arg(10000);
  }
  b->Unit(benchmark::kMillisecond);
}

void applyArgs(benchmark::internal::Benchmark* b) {
  applyCounts(b);
  b->UseRealTime()->Iterations(1);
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

// Ours: the run's pages into one file at `path`; its time in nanoseconds,
// or -1 and `error`. The code cache is emptied first: a repeated run would
// otherwise find every row's codes encoded already.
qint64 onePdfOursRun(const print::RunSettings& s, const QString& path, QString& error) {
  codes::clearCodeCache();
  QElapsedTimer clock;
  clock.start();
  platform::ImagePdfWriter writer;
  if (auto opened = writer.openFile(path, print::getPdfPageFormat(s.templateModel).pdf); !opened) {
    error = failureText(opened.failure());
    return -1;
  }
  const print::DocumentOutcome out = print::writeRunDocument(s, writer);
  const auto finished = writer.finish();
  if (!out.ok || !finished) {
    error = out.failure ? print::failureLog(*out.failure)
            : finished  ? QStringLiteral("canceled")
                        : failureText(finished.failure());
    return -1;
  }
  return clock.nsecsElapsed();
}

// The run's pages on `workers` threads into one file.
void onePdfOurs(benchmark::State& state, int workers) {
  const qint64 n = state.range(0);
  const print::RunSettings s = boundRun(n, workers);
  QTemporaryDir dir;
  const QString path = dir.filePath("run.pdf");
  for (auto _ : state) {
    const std::uint64_t encodesBefore = platform::codes::encoderCalls();
    QString error;
    const qint64 ns = onePdfOursRun(s, path, error);
    if (ns < 0) state.SkipWithError(qPrintable("document failed: " + error));
    reportPdf(state, n, ns, fileSize(path));
    // Each page's two codes are encoded once each.
    state.counters["encodes_per_page"] = double(platform::codes::encoderCalls() - encodesBefore) / double(n);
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

// The N pages drawn by `drawPage` into one 50 x 30 mm QPdfWriter at 203
// dpi at `path`; the time in nanoseconds.
qint64 vectorPdfRun(qint64 n, const QString& path, const std::function<void(QPainter&, qint64)>& drawPage) {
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
  return clock.nsecsElapsed();
}

// A vector arm, timed and reported.
void vectorPdfArm(benchmark::State& state, const char* name,
                  const std::function<void(QPainter&, qint64)>& drawPage) {
  const qint64 n = state.range(0);
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(name));
  for (auto _ : state) reportPdf(state, n, vectorPdfRun(n, path, drawPage), fileSize(path));
}

// The peer's way, standing in for it: each label drawn as vectors by bare
// QPainter calls into one QPdfWriter (text, then the bars and modules of
// the same encoders, no cache), the row's values read the same way.
std::function<void(QPainter&, qint64)> standInPage() {
  auto rows = std::make_shared<DistinctRows>();
  QFont font(QStringLiteral("PingFang"));
  font.setPixelSize(30);
  return [rows, font](QPainter& p, qint64 page) {
    const double dots = 203 / 25.4;
    const QStringList row = rows->row(page);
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
  };
}

void BM_OnePdf_PeerStandIn(benchmark::State& state) { vectorPdfArm(state, "peer.pdf", standInPage()); }
BENCHMARK(BM_OnePdf_PeerStandIn)->Apply(applyArgs);

// Turns of the three arms: 5, one in a smoke run, or
// ZANTRO_BENCH_PRINT_TURNS (long runs).
int againstStandInTurns() {
  if (qEnvironmentVariableIntValue("ZANTRO_BENCH_SMOKE") == 1) return 1;
  const int asked = qEnvironmentVariableIntValue("ZANTRO_BENCH_PRINT_TURNS");
  return asked > 0 ? asked : 5;
}

// Ours on one thread, ours on all cores and the stand-in, run in turn in
// each iteration (the order rotating), so a machine whose load comes and
// goes moves the three alike. Counters: each arm's median milliseconds a
// label and the per-iteration ratios ours / stand-in (median, lowest,
// highest).
void BM_OnePdf_OursAgainstStandIn(benchmark::State& state) {
  const qint64 n = state.range(0);
  const print::RunSettings one = boundRun(n, 1), all = boundRun(n, 0);
  const auto drawStandIn = standInPage();
  QTemporaryDir dir;
  std::vector<double> ms[3], cpuMs[3];  // one thread, all cores, stand-in
  int turn = 0;
  for (auto _ : state) {
    double took[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const int arm = (turn + k) % 3;
      QString error;
      const double cpuBefore = processCpuMs();
      const qint64 ns = arm == 2 ? vectorPdfRun(n, dir.filePath("peer.pdf"), drawStandIn)
                                 : onePdfOursRun(arm == 0 ? one : all, dir.filePath("run.pdf"), error);
      if (ns < 0) {
        state.SkipWithError(qPrintable("document failed: " + error));
        return;
      }
      took[arm] = ns / 1e6 / double(n);
      cpuMs[arm].push_back((processCpuMs() - cpuBefore) / double(n));
    }
    ++turn;
    for (int arm = 0; arm < 3; ++arm) ms[arm].push_back(took[arm]);
    state.SetIterationTime((took[0] + took[1] + took[2]) * double(n) / 1000);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  };
  auto ratios = [](const std::vector<double>* of, int arm) {
    std::vector<double> r;
    for (std::size_t i = 0; i < of[2].size(); ++i) r.push_back(of[arm][i] / of[2][i]);
    std::sort(r.begin(), r.end());
    return r;
  };
  const std::vector<double> oneRatio = ratios(ms, 0), allRatio = ratios(ms, 1);
  // Processor time: what a loaded machine moves least; on all cores it
  // also shows what the workers cost beyond one thread's work.
  const std::vector<double> oneCpu = ratios(cpuMs, 0), allCpu = ratios(cpuMs, 1);
  state.counters["one_thread_cpu_ratio"] = median(oneCpu);
  state.counters["one_thread_cpu_ratio_min"] = oneCpu.front();
  state.counters["one_thread_cpu_ratio_max"] = oneCpu.back();
  state.counters["all_cores_cpu_ratio"] = median(allCpu);
  state.counters["one_thread_ms"] = median(ms[0]);
  state.counters["all_cores_ms"] = median(ms[1]);
  state.counters["stand_in_ms"] = median(ms[2]);
  state.counters["one_thread_ratio"] = median(oneRatio);
  state.counters["one_thread_ratio_min"] = oneRatio.front();
  state.counters["one_thread_ratio_max"] = oneRatio.back();
  state.counters["all_cores_ratio"] = median(allRatio);
  state.counters["all_cores_ratio_min"] = allRatio.front();
  state.counters["all_cores_ratio_max"] = allRatio.back();
  // The first turn's, when the page workers start cold (no pool yet in
  // this process for that many workers, or its threads expired).
  state.counters["first_turn_one_thread_ratio"] = ms[0].front() / ms[2].front();
  state.counters["first_turn_all_cores_ratio"] = ms[1].front() / ms[2].front();
  state.counters["kb_per_page"] = double(fileSize(dir.filePath("run.pdf"))) / 1024 / double(n);
  state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_OnePdf_OursAgainstStandIn)
    ->Apply(applyCounts)
    ->Iterations(againstStandInTurns())
    ->UseManualTime();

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
