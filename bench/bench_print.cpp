// Batch output of a bound label, N labels, every row distinct: the peer's
// label (50 x 30 mm: a text, a Code 128 and a QR code, each bound to a
// column of a 3-column sheet).
//
// What a user runs, the print run (pages drawn on the worker pool, one PDF
// per job, handed over in order):
//   BM_PrintRunToSink: into an in-memory sink; pages per second, time to
//     the first job, hand-off per job, kB per job;
//   BM_PrintRunToCupsd: to a queue of a private print server (when the
//     test support is built), the same counters; the hand-off is the time
//     the server takes to accept each job.
// What a user would pick instead cannot run here; bare vector drawing
// stands in for it. It draws with our own code encoders and no cache, so it
// is faster than the real peer (the peer measured 1.64 ms a label on this
// machine for one N-page file; the arm reports its ratio to that figure):
//   BM_OnePdf_BareVectorsOwnEncoders: each label's text, bars and modules
//     as bare QPainter calls into one N-page QPdfWriter file;
//   BM_PrintBareVectorsOwnEncodersToCupsd: that N-page document handed to
//     the same private queue as one job;
//   BM_PrintRunAgainstBareVectorsToCupsd: the print run and the bare
//     vectors to the queue in turn, five times, the order alternating: each
//     arm's median milliseconds a label and the ratios run / bare vectors
//     of each turn, wall and processor time (the figures to read on a
//     shared machine);
//   BM_OnePdf_OurRendererVectors: our renderer painting vector pages into
//     the same QPdfWriter as the bare vectors (what the print path does not
//     do: the renderer against the same writer, not a baseline from
//     outside).
// The file and document arms report labels per second, kB per page and the
// process's peak resident memory (run one N per process for that:
// ZANTRO_BENCH_PRINT_N=<n>).
// N = 50 by default (CI); ZANTRO_BENCH_PRINT_FULL=1 adds 1,000 and 10,000.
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

#include <benchmark/benchmark.h>
#include <sys/resource.h>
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
#include <ctime>
#include <functional>
#include <memory>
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
  state.counters["ms_per_label"] = msPerLabel;
  state.counters["labels_per_s"] = 1000.0 / msPerLabel;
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

// One print run into `sink`, the code cache emptied first (a repeated run
// would otherwise find every row's codes encoded already): its time in
// nanoseconds, or -1 and `error`.
qint64 runToSink(print::RunSettings settings, const std::shared_ptr<CountingSink>& sink, QString& error) {
  codes::clearCodeCache();
  print::PrintRun run(std::move(settings), sink);
  QEventLoop loop;
  bool ok = false;
  QObject::connect(&run, &print::PrintRun::finished, &loop, [&](const print::RunOutcome& o) {
    ok = o.ok;
    error = o.failure ? print::failureLog(*o.failure) : QStringLiteral("canceled");
    loop.quit();
  });
  sink->clock.start();
  run.start();
  loop.exec();
  const qint64 ns = sink->clock.nsecsElapsed();
  return ok ? ns : -1;
}

// One bound run of n pages through the pipeline into `sink`, counted.
void runBound(benchmark::State& state, const std::shared_ptr<CountingSink>& sink) {
  QString error;
  const qint64 ns = runToSink(boundRun(state.range(0), 0), sink, error);
  if (ns < 0) {
    state.SkipWithError(qPrintable("run failed: " + error));
    return;
  }
  const qint64 jobs = std::max<qint64>(1, sink->jobs.load());
  state.counters["pages_per_s"] = double(sink->jobs.load()) / (double(ns) / 1e9);
  state.counters["ms_per_label"] = double(ns) / 1e6 / double(state.range(0));
  state.counters["first_job_ms"] = sink->firstAt.load() / 1e6;
  state.counters["handoff_us"] = sink->handoffNs.load() / 1e3 / double(jobs);
  state.counters["kb_per_job"] = double(sink->bytes.load()) / 1024 / double(jobs);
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

// The private print server with the queue "bench", started once for every
// arm that prints; false, with the arm skipped, when it cannot start.
bool benchQueue(benchmark::State& state) {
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
  if (!started) state.SkipWithError(qPrintable("no private print server: " + cupsd->error()));
  return started;
}

void BM_PrintRunToCupsd(benchmark::State& state) {
  if (!benchQueue(state)) return;
  for (auto _ : state) runBound(state, std::make_shared<CupsCountingSink>(QStringLiteral("bench")));
}
BENCHMARK(BM_PrintRunToCupsd)->Apply(applyArgs);
#endif

qint64 fileSize(const QString& path) { return QFile(path).size(); }

// The N pages drawn by `drawPage` into one 50 x 30 mm QPdfWriter at 203
// dpi writing to `device`; the time in nanoseconds.
qint64 vectorPdfRun(qint64 n, QIODevice* device, const std::function<void(QPainter&, qint64)>& drawPage) {
  QElapsedTimer clock;
  clock.start();
  QPdfWriter pdf(device);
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

// A vector arm into a file, timed and reported. The size is read once the
// writer has closed the file.
void vectorPdfArm(benchmark::State& state, const char* name, const std::function<void(QPainter&, qint64)>& drawPage) {
  const qint64 n = state.range(0);
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(name));
  for (auto _ : state) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      state.SkipWithError("the file cannot be written");
      return;
    }
    const qint64 ns = vectorPdfRun(n, &file, drawPage);
    file.close();
    reportPdf(state, n, ns, fileSize(path));
  }
}

// Each label drawn as vectors by bare QPainter calls: the text, then the
// bars and modules of our own encoders (no cache), the row's values read
// the same way as the run reads them.
std::function<void(QPainter&, qint64)> bareVectorsPage() {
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

void BM_OnePdf_BareVectorsOwnEncoders(benchmark::State& state) {
  vectorPdfArm(state, "bare.pdf", bareVectorsPage());
  state.counters["peer_ratio"] = state.counters["ms_per_label"] / kPeerMsPerLabel;
}
BENCHMARK(BM_OnePdf_BareVectorsOwnEncoders)->Apply(applyArgs);

// Our renderer painting vector pages into one QPdfWriter: the renderer
// against the same QPdfWriter as the bare vectors.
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

#ifdef ZANTRO_BENCH_CUPSD
// The bare vectors' N labels as one document handed to `queue` as one job;
// the time in nanoseconds and the document's bytes, or -1 and `error`.
qint64 bareVectorsToQueue(qint64 n, const QString& queue, const std::function<void(QPainter&, qint64)>& drawPage,
                          qint64& bytes, QString& error) {
  codes::clearCodeCache();
  QElapsedTimer clock;
  clock.start();
  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    vectorPdfRun(n, &buffer, drawPage);
  }
  bytes = pdf.size();
  print::CupsJobSink sink(queue);
  const platform::PrintJobResult r = sink.submit(pdf, QSizeF(50, 30));
  if (!r) {
    const platform::PrintJobFailure& why = r.failure();
    error = QStringLiteral("status %1 %2").arg(why.ippStatus).arg(why.args.join(u' '));
    return -1;
  }
  return clock.nsecsElapsed();
}

void BM_PrintBareVectorsOwnEncodersToCupsd(benchmark::State& state) {
  if (!benchQueue(state)) return;
  const qint64 n = state.range(0);
  const auto draw = bareVectorsPage();
  for (auto _ : state) {
    qint64 bytes = 0;
    QString error;
    const qint64 ns = bareVectorsToQueue(n, QStringLiteral("bench"), draw, bytes, error);
    if (ns < 0) {
      state.SkipWithError(qPrintable("the job was refused: " + error));
      return;
    }
    reportPdf(state, n, ns, bytes);
  }
}
BENCHMARK(BM_PrintBareVectorsOwnEncodersToCupsd)->Apply(applyArgs);

// Turns of the pair: 5, one in a smoke run, or ZANTRO_BENCH_PRINT_TURNS
// (long runs).
int againstBareVectorsTurns() {
  if (qEnvironmentVariableIntValue("ZANTRO_BENCH_SMOKE") == 1) return 1;
  const int asked = qEnvironmentVariableIntValue("ZANTRO_BENCH_PRINT_TURNS");
  return asked > 0 ? asked : 5;
}

// The print run and the bare vectors to the same queue in turn in each
// iteration (the order alternating), so a machine whose load comes and
// goes moves the two alike.
void BM_PrintRunAgainstBareVectorsToCupsd(benchmark::State& state) {
  if (!benchQueue(state)) return;
  const qint64 n = state.range(0);
  const auto draw = bareVectorsPage();
  std::vector<double> ms[2], cpuMs[2];  // print run, bare vectors
  int turn = 0;
  for (auto _ : state) {
    double took[2] = {0, 0}, cpu[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const int arm = turn % 2 ? 1 - k : k;
      const double cpuBefore = processCpuMs();
      qint64 ns = 0;
      if (arm == 0) {
        auto sink = std::make_shared<CupsCountingSink>(QStringLiteral("bench"));
        QString error;
        ns = runToSink(boundRun(n, 0), sink, error);
        if (ns < 0) {
          state.SkipWithError(qPrintable("run failed: " + error));
          return;
        }
      } else {
        qint64 bytes = 0;
        QString error;
        ns = bareVectorsToQueue(n, QStringLiteral("bench"), draw, bytes, error);
        if (ns < 0) {
          state.SkipWithError(qPrintable("the job was refused: " + error));
          return;
        }
      }
      took[arm] = ns / 1e6 / double(n);
      cpu[arm] = (processCpuMs() - cpuBefore) / double(n);
    }
    ++turn;
    for (int arm = 0; arm < 2; ++arm) {
      ms[arm].push_back(took[arm]);
      cpuMs[arm].push_back(cpu[arm]);
    }
    state.SetIterationTime((took[0] + took[1]) * double(n) / 1000);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  };
  auto ratios = [](const std::vector<double>* of) {
    std::vector<double> r;
    for (std::size_t i = 0; i < of[1].size(); ++i) r.push_back(of[0][i] / of[1][i]);
    std::sort(r.begin(), r.end());
    return r;
  };
  const std::vector<double> wall = ratios(ms), cpu = ratios(cpuMs);
  state.counters["run_ms_per_label"] = median(ms[0]);
  state.counters["bare_vectors_ms_per_label"] = median(ms[1]);
  state.counters["ratio"] = median(wall);
  state.counters["ratio_min"] = wall.front();
  state.counters["ratio_max"] = wall.back();
  state.counters["cpu_ratio"] = median(cpu);
  state.counters["cpu_ratio_min"] = cpu.front();
  state.counters["cpu_ratio_max"] = cpu.back();
  state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_PrintRunAgainstBareVectorsToCupsd)
    ->Apply(applyCounts)
    ->Iterations(againstBareVectorsTurns())
    ->UseManualTime();
#endif

}  // namespace
