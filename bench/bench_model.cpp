// Decoding and re-encoding a template's ribbonData of 500 mixed elements.
// Baseline: the same text only parsed and written again as JSON trees (the
// wrapper array and every element's own text), without records.
#include "app/core/json_writer.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBenchElements = 500;

// The kinds take turns by i % 12. As 500 = 41 * 12 + 8, cases 0 to 7 occur 42 times each and the
// other four 41 times.
QString benchRibbonData() {
  const RibbonTransformTool& tool = ribbonTransformTool();
  QList<EditRibbonBaseModel> wrappers;
  for (int i = 0; i < kBenchElements; ++i) {
    const QString n = QString::number(i);
    switch (i % 12) {
      case 0: wrappers << makeBaseTextModel(QStringLiteral("文本 ") + n); break;
      case 1: wrappers << makeBaseBarcodeModel(); break;
      case 2: wrappers << makeBaseQrModel(); break;
      case 3: wrappers << tool.getRibbonBaseModel(makeSerialModel().copyWith({.prefix = "N" + n})); break;
      case 4: wrappers << tool.getRibbonBaseModel(makeTimeModel().copyWith({.x = i * 0.1})); break;
      case 5: wrappers << makeBaseImageModel(0, "/data/img" + n + ".png", 24.5, 11.8); break;
      case 6: wrappers << tool.getRibbonBaseModel(makeResourceModel("https://cdn.example.com/r/" + n)); break;
      case 7:
        // Here and in the default case the record goes in as JSON text with its number given
        // beside it, where most other cases hand over the record itself.
        wrappers << tool.makeBaseModel(frameRibbonModelToJson(makeLabelFrameModel("https://f/" + n, 50, {400, 100}, 0)),
                                       4);
        break;
      case 8: wrappers << tool.getRibbonBaseModel(makeTableModel()); break;
      case 9: wrappers << tool.getRibbonBaseModel(makeShapeModel()); break;
      case 10: wrappers << tool.getRibbonBaseModel(makeLineModel()); break;
      default:
        wrappers << tool.makeBaseModel(
            excelRibbonModelToJson(ExcelRibbonModel{.fileName = "a.xlsx", .selectedIndexes = {1, 2, 3}}), 13);
    }
  }
  return getRibbonData(wrappers);
}

// Each wrapper's data is decoded to a record and written back into a copy of the wrapper. A
// wrapper that yields no record passes through unchanged, so the element count and order hold.
QString benchDecodeEncode(const QString& text) {
  QList<EditRibbonBaseModel> wrappers;
  for (const EditRibbonBaseModel& w : ribbonTransformTool().getRibbonDataToModel(text)) {
    const auto model = getRibbonModel(w);
    wrappers.push_back(model ? w.copyWith({.data = ribbonModelToJson(*model)}) : w);
  }
  return getRibbonData(wrappers);
}

QString benchJsonOnly(const QString& text) {
  rec::Json array = rec::Json::parse(text.toStdString());
  for (auto& item : array) {
    // An element's data is a string that itself holds JSON, so it needs a second parse after the
    // array's own.
    const rec::Json data = rec::Json::parse(item["data"].get<std::string>());
    item["data"] = writeCompactJson(data);
  }
  // The array is joined by hand with ", " between elements, as in [a, b], because the result has
  // to equal the input text character for character.
  std::string out = "[";
  for (size_t i = 0; i < array.size(); ++i) {
    if (i) out += ", ";
    appendCompactJson(out, array[i]);
  }
  return QString::fromStdString(out + "]");
}

void BM_RibbonDataJsonOnly(benchmark::State& state) {
  const QString text = benchRibbonData();
  // Checked once before timing. After SkipWithError the loop below runs no rounds, so a differing
  // text gives an error instead of a time.
  if (benchJsonOnly(text) != text) state.SkipWithError("re-written text differs");
  for (auto _ : state) benchmark::DoNotOptimize(benchJsonOnly(text));
  // Counts elements, not documents: 10 rounds make 5,000 items. Both benchmarks count alike, so
  // their rates compare directly.
  state.SetItemsProcessed(state.iterations() * kBenchElements);
}
BENCHMARK(BM_RibbonDataJsonOnly)->Unit(benchmark::kMillisecond);

void BM_RibbonDataDecodeEncode(benchmark::State& state) {
  const QString text = benchRibbonData();
  // The same round-trip condition as the baseline's, here through the records: a field lost or
  // reformatted in decoding shows up as a differing text.
  if (benchDecodeEncode(text) != text) state.SkipWithError("re-encoded text differs");
  for (auto _ : state) benchmark::DoNotOptimize(benchDecodeEncode(text));
  state.SetItemsProcessed(state.iterations() * kBenchElements);
}
BENCHMARK(BM_RibbonDataDecodeEncode)->Unit(benchmark::kMillisecond);

}  // namespace
