#include "app/core/llog.h"

#include <benchmark/benchmark.h>

static void BM_LLogTagged(benchmark::State& state) {
  const QString msg = QStringLiteral("保存模板");
  const QString tag = QStringLiteral("edit");
  for (auto _ : state) benchmark::DoNotOptimize(LLog::tagged(msg, tag));
}
BENCHMARK(BM_LLogTagged);
