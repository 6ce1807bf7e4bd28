// Start-up time of the real program on the offscreen platform: from process
// start to the home page's first frame. Baselines: a trivial Qt Widgets
// program showing one window (the start-up any Qt program pays), and
// starting /bin/true (the cost of starting a process at all). Each run has a
// private home and runtime folder; the data folders exist after the first
// start, as on a user's machine. ZANTRO_BENCH_KEEP_HOME=1 keeps the folders
// and names them, to start the program by hand in the same state.
#include "app/store/engine/kesto.h"
#include "app/store/engine/kesto_async.h"
#include "app/store/kesto_manager.h"
#include "bench_documents.h"

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
struct StartupBenchSandbox {
  QTemporaryDir runtime;
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  StartupBenchSandbox() {
    // For looking into a start by hand: the folders stay and are named.
    if (qEnvironmentVariableIsSet("ZANTRO_BENCH_KEEP_HOME")) {
      runtime.setAutoRemove(false);
      home.setAutoRemove(false);
      std::fprintf(stderr, "start-up sandbox kept: HOME=%s XDG_RUNTIME_DIR=%s\n", qPrintable(home.path()),
                   qPrintable(runtime.path()));
    }
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "APP_Name", "LC_ALL", "LANGUAGE"})
      env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.insert(QStringLiteral("ZANTRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    const QString screens = home.filePath(QStringLiteral("screens.json"));
    QFile f(screens);
    if (f.open(QIODevice::WriteOnly))
      f.write(
          R"({"screens":[{"name":"main","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
  }
};

// Milliseconds from start to the marker line, or a negative value when it
// never came.
double startupBenchRun(const StartupBenchSandbox& sandbox, const QStringList& arguments,
                       const QString& path = QStringLiteral(ZANTRO_PROGRAM_PATH)) {
  QProcess program;
  program.setProgram(path);
  program.setArguments(arguments);
  program.setProcessEnvironment(sandbox.env);
  QElapsedTimer clock;
  clock.start();
  program.start();
  QByteArray out;
  double ms = -1;
  while (clock.elapsed() < 60000 && program.state() != QProcess::NotRunning) {
    program.waitForReadyRead(5);
    out += program.readAllStandardOutput();
    if (out.contains("home first frame")) {
      ms = double(clock.nsecsElapsed()) / 1e6;
      break;
    }
  }
  program.kill();
  program.waitForFinished(10000);
  return ms;
}
}  // namespace

static void BM_StartupTrivialProgramBaseline(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QProcess program;
    program.start(QStringLiteral("/bin/true"), {});
    program.waitForFinished(10000);
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_StartupTrivialProgramBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_StartupTrivialQtWindowBaseline(benchmark::State& state) {
  StartupBenchSandbox sandbox;
  for (auto _ : state) {
    const double ms = startupBenchRun(sandbox, {}, QStringLiteral(ZANTRO_TRIVIAL_WINDOW_PATH));
    if (ms < 0) {
      state.SkipWithError("the trivial window showed no first frame");
      return;
    }
    state.SetIterationTime(ms / 1000);
  }
}
BENCHMARK(BM_StartupTrivialQtWindowBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_StartupToHomeFirstFrame(benchmark::State& state) {
  StartupBenchSandbox sandbox;
  // The first start makes the data folders; the timed ones find them.
  if (startupBenchRun(sandbox, {}) < 0) {
    state.SkipWithError("the program showed no first frame");
    return;
  }
  for (auto _ : state) {
    const double ms = startupBenchRun(sandbox, {});
    if (ms < 0) {
      state.SkipWithError("the program showed no first frame");
      return;
    }
    state.SetIterationTime(ms / 1000);
  }
}
BENCHMARK(BM_StartupToHomeFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The home page against the bare page (title and description) in the same
// program, started in turn, with the same steps and the same first-frame
// marker. Arg 0: each start is a first start (no data folders); arg 1: the
// data folders exist and the template box holds 200 templates. The counters
// give both medians, both minima and the median of the pairs' ratios.
namespace {
QString startupBenchDatabase(const StartupBenchSandbox& sandbox) {
  QDirIterator it(sandbox.home.path(), {QStringLiteral("Database")}, QDir::Dirs | QDir::Hidden,
                  QDirIterator::Subdirectories);
  return it.hasNext() ? it.next() : QString();
}

// 200 templates in the box the program opens at its next start.
bool startupBenchFillBox(const StartupBenchSandbox& sandbox) {
  const QString folder = startupBenchDatabase(sandbox);
  if (folder.isEmpty()) return false;
  kesto::KestoImpl store;
  KestoManager kesto(store);
  kesto.setTokenKeyFile(sandbox.home.filePath(QStringLiteral("bench-token.key")));
  QEventLoop loop;
  std::optional<std::optional<KestoStartError>> started;
  auto run = [&]() -> QCoro::Task<void> {
    auto opening = kesto.initDB(folder);
    started = co_await opening;
    loop.quit();
  };
  auto task = run();
  if (!started) loop.exec();
  if (started->has_value()) return false;
  for (int i = 0; i < 200; ++i) {
    TemplateModel t = benchTextGridTemplate({.count = 20, .columns = 5});
    t.name = QStringLiteral("template %1").arg(i);
    t.localDirectoryName = QString::number(i, 16).rightJustified(40, u'0');
    kesto.addTemplateModel(t);
  }
  for (int i = 0; i < 5; ++i) {
    kesto::kestoWorkerPool()->waitForDone();
    QCoreApplication::processEvents();
  }
  return true;
}

double startupBenchMedian(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}
}  // namespace

static void BM_StartupHomeAgainstBarePage(benchmark::State& state) {
  const bool withBox = state.range(0) == 1;
  std::vector<double> homeMs, bareMs;
  std::unique_ptr<StartupBenchSandbox> homeBox, bareBox;
  if (withBox) {
    homeBox = std::make_unique<StartupBenchSandbox>();
    bareBox = std::make_unique<StartupBenchSandbox>();
    bareBox->env.insert(QStringLiteral("ZANTRO_BARE_HOME"), QStringLiteral("1"));
    for (StartupBenchSandbox* s : {homeBox.get(), bareBox.get()}) {
      if (startupBenchRun(*s, {}) < 0 || !startupBenchFillBox(*s)) {
        state.SkipWithError("the template box could not be prepared");
        return;
      }
    }
  }
  // One pair of starts, in turn, so both arms see the same machine; the order
  // alternates so neither arm always runs second.
  auto startPair = [&](int pair, double ms[2]) -> bool {
    for (int k = 0; k < 2; ++k) {
      const int arm = pair % 2 ? 1 - k : k;
      std::unique_ptr<StartupBenchSandbox> fresh;
      StartupBenchSandbox* sandbox = arm == 0 ? bareBox.get() : homeBox.get();
      if (!withBox) {
        fresh = std::make_unique<StartupBenchSandbox>();
        if (arm == 0) fresh->env.insert(QStringLiteral("ZANTRO_BARE_HOME"), QStringLiteral("1"));
        sandbox = fresh.get();
      }
      ms[arm] = startupBenchRun(*sandbox, {});
      if (ms[arm] < 0) return false;
    }
    return true;
  };
  int pair = 0;
  for (auto _ : state) {
    double ms[2] = {0, 0};
    if (!startPair(pair++, ms)) {
      state.SkipWithError("the program showed no first frame");
      return;
    }
    bareMs.push_back(ms[0]);
    homeMs.push_back(ms[1]);
    state.SetIterationTime(ms[1] / 1000);
  }
  // The median of each pair's ratio: the two starts of a pair run back to
  // back, so a load that comes and goes moves both alike.
  auto fastest = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); };
  auto pairRatio = [&] {
    std::vector<double> ratios;
    for (size_t i = 0; i < bareMs.size(); ++i)
      if (bareMs[i] > 0) ratios.push_back(homeMs[i] / bareMs[i]);
    return startupBenchMedian(ratios);
  };
  const double ratio = pairRatio();
  state.counters["bare_median_ms"] = startupBenchMedian(bareMs);
  state.counters["home_median_ms"] = startupBenchMedian(homeMs);
  state.counters["bare_min_ms"] = fastest(bareMs);
  state.counters["home_min_ms"] = fastest(homeMs);
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_StartupHomeAgainstBarePage)->Arg(0)->Arg(1)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// The real program against the trivial Qt window, started in turn (the order
// rotating). Arg 0: the data folders exist and the store is as a first
// start leaves it; arg 1: the template box holds 200 templates. The counters
// give both medians and the pairs' ratio: median, lowest and highest. A third
// arm, the trivial window drawing one line of text, shows what of the gap is
// the font system that any window showing text pays (its own counters; the
// goal's ratio stays the one against the bare window).
static void BM_StartupAgainstTrivialQtWindow(benchmark::State& state) {
  StartupBenchSandbox sandbox;
  if (startupBenchRun(sandbox, {}) < 0 || (state.range(0) == 1 && !startupBenchFillBox(sandbox))) {
    state.SkipWithError("the data folders could not be prepared");
    return;
  }
  StartupBenchSandbox trivialSandbox;
  std::vector<double> programMs, trivialMs, textMs, ratios, textRatios;
  int round = 0;
  for (auto _ : state) {
    double ms[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const int arm = (round + k) % 3;
      switch (arm) {
        case 0: ms[0] = startupBenchRun(trivialSandbox, {}, QStringLiteral(ZANTRO_TRIVIAL_WINDOW_PATH)); break;
        case 1: ms[1] = startupBenchRun(sandbox, {}); break;
        default:
          ms[2] =
              startupBenchRun(trivialSandbox, {QStringLiteral("--text")}, QStringLiteral(ZANTRO_TRIVIAL_WINDOW_PATH));
      }
      if (ms[arm] < 0) {
        state.SkipWithError("a program showed no first frame");
        return;
      }
    }
    ++round;
    trivialMs.push_back(ms[0]);
    programMs.push_back(ms[1]);
    textMs.push_back(ms[2]);
    ratios.push_back(ms[1] / ms[0]);
    textRatios.push_back(ms[1] / ms[2]);
    state.SetIterationTime(ms[1] / 1000);
  }
  state.counters["trivial_median_ms"] = startupBenchMedian(trivialMs);
  state.counters["text_window_median_ms"] = startupBenchMedian(textMs);
  state.counters["program_median_ms"] = startupBenchMedian(programMs);
  state.counters["ratio_median"] = startupBenchMedian(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["ratio_to_text_window_median"] = startupBenchMedian(textRatios);
}
BENCHMARK(BM_StartupAgainstTrivialQtWindow)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(qEnvironmentVariableIntValue("ZANTRO_BENCH_SMOKE") == 1 ? 1 : 9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
