// Undo history of a document of 500 elements: recording a one-element move
// and undoing it (the snapshot, the comparison by tag and the deferred
// apply), against the baseline of writing the same document's ribbonData
// once. Reported beside the times: the bytes one snapshot holds.
#include "bench_documents.h"

#include "app/core/app_timer.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_record.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEditBenchElements = 500;

TemplateModel editBenchTemplate() {
  return benchTextGridTemplate(
      {.count = kEditBenchElements, .columns = 20, .stepX = 2, .stepY = 1.0, .content = [](int i) {
         return QStringLiteral("元素 %1").arg(i);
       }});
}

void BM_EditRibbonData(benchmark::State& state) {
  AppTimer::instance().setVirtualClock(true);
  DocumentScope doc(editBenchTemplate());
  for (auto _ : state) benchmark::DoNotOptimize(doc.allRibbon()->getRibbonData());
  AppTimer::instance().setVirtualClock(false);
}
BENCHMARK(BM_EditRibbonData)->Unit(benchmark::kMicrosecond);

void BM_EditRecordAndUndoMove(benchmark::State& state) {
  AppTimer::instance().setVirtualClock(true);
  DocumentScope doc(editBenchTemplate());
  EditAllRibbon& list = *doc.allRibbon();
  RibbonElementPtr moved = list.state()[250];
  list.updateTapRibbonUI({moved});
  for (auto _ : state) {
    editStep(list, [&] { moved->location().updateDX(8); });
    AppTimer::instance().advance(0);
    list.applyUndo();
    AppTimer::instance().advance(50);
  }
  const EditRecordNode& node = *list.recordProvider().state().last();
  qint64 bytes = 0;
  for (const auto& w : node.allModels) bytes += w.data.size() * 2 + w.ribbonUUID.size() * 2;
  for (const auto& w : node.selectModels) bytes += w.data.size() * 2 + w.ribbonUUID.size() * 2;
  state.counters["bytes_per_node"] = double(bytes);
  AppTimer::instance().setVirtualClock(false);
}
BENCHMARK(BM_EditRecordAndUndoMove)->Unit(benchmark::kMicrosecond);

}  // namespace
