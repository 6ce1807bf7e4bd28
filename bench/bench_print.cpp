// Printing a bound run: a 50 x 30 mm label with two bound texts and a
// bound Code 128, rows held in memory (2,001 with the header), N pages.
// The pipeline (pages drawn on the worker pool, one PDF per job, in order)
// runs into an in-memory sink; its pages per second, the time to the first
// job and the hand-off per job are reported. The same pages drawn into one
// multi-page PDF by our writer are set against bare QPainter drawing of
// the same scenes into one QPdfWriter, in the same run.
// The same run to a private print server (when the test support is built):
// pages per second handed over, time to the first job, hand-off per job.
// N = 50 by default (CI); ZANTRO_BENCH_PRINT_FULL=1 adds 1,000 and 10,000.
// ZANTRO_BENCH_PRINT_N=<n> runs that one N only (peak RSS of a fresh
// process per N).
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/pages/print/print_page.h"
#include "app/pages/print/print_pipeline.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#ifdef ZANTRO_BENCH_CUPSD
#include "support/private_cupsd.h"
#endif

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPdfWriter>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRowsKept = 2000;

EditRibbonBaseModel bound(RibbonType kind, double x, double y, double w, double h, const QString& column) {
  if (kind == RibbonType::barcode) {
    BarcodeRibbonModel m = makeBarcodeModel();
    m.x = x;
    m.y = y;
    m.width = w;
    m.height = h;
    m.content = "0";
    m.excelColumnName = column;
    m.encondingType = value(BarcodeEncodingType::code128);
    return ribbonTransformTool().getRibbonBaseModel(m);
  }
  TextRibbonModel m = makeTextModel();
  m.x = x, m.y = y, m.width = w, m.height = h;
  m.content = "-";
  m.excelColumnName = column;
  return ribbonTransformTool().getRibbonBaseModel(m);
}

std::shared_ptr<const print::PageContent> boundContent() {
  ExcelRibbonModel sheet;
  sheet.fileName = "rows.xlsx";
  QList<EditRibbonBaseModel> elements{
      ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(sheet), value(RibbonType::excel), 0),
      bound(RibbonType::text, 2, 2, 46, 6, "name"), bound(RibbonType::text, 2, 9, 46, 5, "price"),
      bound(RibbonType::barcode, 2, 15, 46, 13, "code")};
  for (int i = 0; i < elements.size(); ++i) elements[i].tag = i;
  QList<QStringList> rows{{"name", "price", "code"}};
  for (int i = 1; i <= kRowsKept; ++i)
    rows << QStringList{QStringLiteral("Item %1").arg(i), QStringLiteral("%1.99").arg(i % 100),
                        QStringLiteral("%1").arg(100000 + i)};
  return std::make_shared<print::PageContent>(
      elements, std::make_shared<print::RowTable>(QStringList{"name", "price", "code"}, rows), true);
}

TemplateModel label() {
  TemplateModel t = makeTemplateModel("bench");
  t.width = 50;
  t.height = 30;
  t.rotation = 90;
  return t;
}

// Rows beyond those kept wrap around, so every page has real content.
qint64 pageRow(qint64 page) { return (page - 1) % kRowsKept + 1; }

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
  const qint64 n = state.range(0);
  print::RunSettings s;
  s.templateModel = label();
  s.content = boundContent();
  for (qint64 i = 1; i <= n; ++i) s.plan.range << i;
  s.plan.copies = 1;
  s.plan.perPage = true;
  s.plan.collated = true;
  print::PrintRun run(s, sink);
  QEventLoop loop;
  bool ok = false;
  QString error;
  QObject::connect(&run, &print::PrintRun::finished, &loop, [&](const print::RunOutcome& o) {
    ok = o.ok;
    error = o.error;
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

void BM_PagesIntoOnePdf(benchmark::State& state) {
  const qint64 n = state.range(0);
  const auto content = boundContent();
  const TemplateModel t = label();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    platform::ImagePdfWriter writer;
    writer.open(print::getPdfPageFormat(t).pdf);
    for (qint64 page = 1; page <= n; ++page) {
      render::SceneSource source;
      source.templateModel = t;
      source.wrappers = content->elementsFor(pageRow(page));
      writer.addPage(print::renderPage(source), print::kDefaultDpi);
    }
    const auto bytes = writer.finish();
    state.counters["pages_per_s"] = double(n) / (clock.nsecsElapsed() / 1e9);
    state.counters["kb"] = bytes ? bytes->size() / 1024.0 : 0;
  }
}
BENCHMARK(BM_PagesIntoOnePdf)->Apply(applyArgs);

// Baseline: the same scenes painted by QPainter straight into one QPdfWriter.
void BM_PlainQPdfWriter(benchmark::State& state) {
  const qint64 n = state.range(0);
  const auto content = boundContent();
  const TemplateModel t = label();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QSizeF(50, 30), QPageSize::Millimeter));
    pdf.setPageMargins({});
    pdf.setResolution(203);
    QPainter p(&pdf);
    for (qint64 page = 1; page <= n; ++page) {
      if (page > 1) pdf.newPage();
      render::SceneSource source;
      source.templateModel = t;
      source.wrappers = content->elementsFor(pageRow(page));
      render::LabelRenderer::paint(p, render::sceneFromTemplate(source, render::RenderMode::print),
                                   render::RenderMode::print);
    }
    p.end();
    state.counters["pages_per_s"] = double(n) / (clock.nsecsElapsed() / 1e9);
    state.counters["kb"] = bytes.size() / 1024.0;
  }
}
BENCHMARK(BM_PlainQPdfWriter)->Apply(applyArgs);

}  // namespace
