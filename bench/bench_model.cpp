// Decoding and re-encoding a template's ribbonData of 500 mixed elements.
// Baseline: the same text only parsed and written again as a JSON tree,
// without records.
#include "app/model/model_make_tool.h"
#include "app/shell/json_writer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBenchElements = 500;

QString benchRibbonData() {
  QList<EditRibbonBaseModel> wrappers;
  for (int i = 0; i < kBenchElements; ++i) {
    const QString n = QString::number(i);
    switch (i % 5) {
      case 0: wrappers << makeBaseTextModel(QStringLiteral("文本 ") + n); break;
      case 1: wrappers << makeBaseBarcodeModel(); break;
      case 2: wrappers << makeBaseQrModel(); break;
      case 3: {
        const auto m = makeSerialModel().copyWith({.prefix = QStringLiteral("N") + n, .fontSize = 2.5});
        wrappers << EditRibbonBaseModel{.data = serialRibbonModelToJson(m), .type = 11};
        break;
      }
      default: {
        const auto m = makeTimeModel().copyWith({.x = i * 0.1, .timestamp = 1700000000 + i});
        wrappers << EditRibbonBaseModel{.data = timeRibbonModelToJson(m), .type = 5};
      }
    }
  }
  return getRibbonData(wrappers);
}


QString benchDecodeEncode(const QString& text) {
  const rec::Json array = rec::parseJson(text);
  QList<EditRibbonBaseModel> wrappers;
  wrappers.reserve(qsizetype(array.size()));
  for (const auto& item : array) {
    EditRibbonBaseModel w = EditRibbonBaseModel::fromJson(item);
    QString data;
    switch (w.type) {
      case 1: data = textRibbonModelToJson(textRibbonModelFromJson(w.data)); break;
      case 2: data = barcodeRibbonModelToJson(barcodeRibbonModelFromJson(w.data)); break;
      case 3: data = qrRibbonModelToJson(qrRibbonModelFromJson(w.data)); break;
      case 5: data = timeRibbonModelToJson(timeRibbonModelFromJson(w.data)); break;
      case 11: data = serialRibbonModelToJson(serialRibbonModelFromJson(w.data)); break;
      default: break;
    }
    wrappers.push_back(w.copyWith({.data = data}));
  }
  return getRibbonData(wrappers);
}

// The same work on bare JSON trees: parse the array and every element's data
// text, write them back.
QString benchJsonOnly(const QString& text) {
  rec::Json array = rec::Json::parse(text.toStdString());
  for (auto& item : array) {
    const rec::Json data = rec::Json::parse(item["data"].get<std::string>());
    item["data"] = writeCompactJson(data);
  }
  return writeCompactJsonText(array);
}

void BM_RibbonDataJsonOnly(benchmark::State& state) {
  const QString text = benchRibbonData();
  for (auto _ : state) benchmark::DoNotOptimize(benchJsonOnly(text));
  state.SetItemsProcessed(state.iterations() * kBenchElements);
}
BENCHMARK(BM_RibbonDataJsonOnly)->Unit(benchmark::kMillisecond);

void BM_RibbonDataDecodeEncode(benchmark::State& state) {
  const QString text = benchRibbonData();
  if (benchDecodeEncode(text) != text) state.SkipWithError("re-encoded text differs");
  for (auto _ : state) benchmark::DoNotOptimize(benchDecodeEncode(text));
  state.SetItemsProcessed(state.iterations() * kBenchElements);
}
BENCHMARK(BM_RibbonDataDecodeEncode)->Unit(benchmark::kMillisecond);

}  // namespace
