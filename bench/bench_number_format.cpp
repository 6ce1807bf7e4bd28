#include "app/core/number_format.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <array>

// Label sizes as the size filter and the label lists show them. The baseline
// is Qt's own fixed formatting (which rounds ties to even); the ratio of the
// two shows what the exact tie rule costs.
namespace {
constexpr std::array kBenchLabelSizes{50.0, 30.0, 12.96, 0.25, 101.6, 76.2, 57.5, 40.04, 25.4, 203.2};
}

static void BM_NumberFormatQtBaseline(benchmark::State& state) {
  for (auto _ : state)
    for (double x : kBenchLabelSizes) benchmark::DoNotOptimize(QString::number(x, 'f', 1));
}
BENCHMARK(BM_NumberFormatQtBaseline);

static void BM_NumberFormatStringToIntOrDouble(benchmark::State& state) {
  for (auto _ : state)
    for (double x : kBenchLabelSizes) benchmark::DoNotOptimize(doubleExtension::stringToIntOrDouble(x));
}
BENCHMARK(BM_NumberFormatStringToIntOrDouble);

static void BM_NumberFormatToFixed(benchmark::State& state) {
  for (auto _ : state)
    for (double x : kBenchLabelSizes) benchmark::DoNotOptimize(doubleExtension::toFixed(x / 1.024));
}
BENCHMARK(BM_NumberFormatToFixed);
