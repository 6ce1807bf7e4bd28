// Start-up time of the real program on the offscreen platform: from process
// start to the home page's first frame. Baseline: starting a trivial
// program, the cost no start-up can beat. Each run has a private home and
// runtime folder; the data folders exist after the first start, as on a
// user's machine.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
struct StartupBenchSandbox {
  QTemporaryDir runtime;
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  StartupBenchSandbox() {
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
      f.write(R"({"screens":[{"name":"main","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
  }
};

// Milliseconds from start to the marker line, or a negative value when it
// never came.
double startupBenchRun(const StartupBenchSandbox& sandbox, const QStringList& arguments) {
  QProcess program;
  program.setProgram(QStringLiteral(ZANTRO_PROGRAM_PATH));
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
