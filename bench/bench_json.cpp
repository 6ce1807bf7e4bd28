// Parse time of one JSON object with many keys: the ordered reader of the
// cloud replies against an unordered parse of the same text (the baseline)
// and against the ordered map's own parse, whose key look-ups make it
// quadratic. Growth from 1k to 100k keys should follow the baseline's.
#include "app/core/json_reader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
std::string bjObject(int keys) {
  std::string text = "{\"ret\":200,\"data\":{";
  for (int i = 0; i < keys; ++i) {
    if (i) text += ',';
    text += "\"key" + std::to_string(i * 7919 % 1000003) + "\":{\"n\":" + std::to_string(i) + ",\"t\":\"v\"}";
  }
  return text + "}}";
}

void bjCount(benchmark::State& state, const std::string& text) {
  state.counters["keys"] = double(state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_JsonOrderedReader(benchmark::State& state) {
  const std::string text = bjObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(readJson(text));
  bjCount(state, text);
}

void BM_JsonUnorderedBaseline(benchmark::State& state) {
  const std::string text = bjObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  bjCount(state, text);
}

void BM_JsonOrderedMapParse(benchmark::State& state) {
  const std::string text = bjObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
  bjCount(state, text);
}
}  // namespace

BENCHMARK(BM_JsonUnorderedBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonOrderedReader)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Quadratic: 100k keys would take minutes, so it stops at 10k.
BENCHMARK(BM_JsonOrderedMapParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
