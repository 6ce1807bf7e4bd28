#include "app/core/llog.h"

#include <benchmark/benchmark.h>

// A tagged log line's text, beside a baseline joining the same three pieces
// in one expression.
static void BM_LLogTagged(benchmark::State& state) {
  const QString msg = QStringLiteral("保存模板");
  const QString tag = QStringLiteral("edit");
  for (auto _ : state) benchmark::DoNotOptimize(LLog::tagged(msg, tag));
}
BENCHMARK(BM_LLogTagged);

static void BM_LLogTaggedJoinBaseline(benchmark::State& state) {
  const QString msg = QStringLiteral("保存模板");
  const QString tag = QStringLiteral("edit");
  for (auto _ : state) benchmark::DoNotOptimize(QString(u'【' + tag + u'】' + msg));
}
BENCHMARK(BM_LLogTaggedJoinBaseline);
