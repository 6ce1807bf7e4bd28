// Commands over every element of a 500-element document: align left,
// distribute horizontally (each with its undo snapshot) and the rubber
// band's pick through the board's view of the document, against the
// baseline of publishing the element list once to its watchers. Each must
// stay within one 60 Hz frame (16.7 ms).
#include "bench_documents.h"

#include "app/core/app_timer.h"
#include "app/pages/edit/board/board_document.h"
#include "app/pages/edit/editor/state_board_document.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_all_ribbon_layer.h"
#include "app/pages/edit/state/open_boards.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLayerBenchElements = 500;

TemplateModel layerBenchTemplate() {
  return benchTextGridTemplate({.count = kLayerBenchElements, .size = QSizeF(1.2, 1)});
}

// One open board with the board's document over it, as the editor has it.
struct LayerBenchBoard {
  LayerBenchBoard() {
    AppTimer::instance().setVirtualClock(true);
    EditGlobalScope::resetForTests();
    editorBoards().addEditorModel(layerBenchTemplate());
    board = editorBoards().currentBoard();
    document = std::make_unique<StateBoardDocument>(*board);
    for (const auto& v : board->allRibbon()->state()) tags << v->tag();
  }
  ~LayerBenchBoard() {
    document.reset();
    EditGlobalScope::resetForTests();
    AppTimer::instance().setVirtualClock(false);
  }
  EditAllRibbon& list() const { return *board->allRibbon(); }
  // The deferred snapshot of the step just recorded, then (untimed) its
  // undo, so every round starts from the same places and the history
  // stays short.
  void settle(benchmark::State& state) const {
    AppTimer::instance().advance(0);
    state.PauseTiming();
    board->allRibbon()->applyUndo();
    AppTimer::instance().advance(50);
    state.ResumeTiming();
  }

  OpenBoard* board = nullptr;
  std::unique_ptr<StateBoardDocument> document;
  QList<qint64> tags;
};

void BM_LayerPublishListOnce(benchmark::State& state) {
  LayerBenchBoard b;
  for (auto _ : state) b.list().updateOrder(b.list().state());
}
BENCHMARK(BM_LayerPublishListOnce)->Unit(benchmark::kMicrosecond);

void BM_LayerAlignLeft500(benchmark::State& state) {
  LayerBenchBoard b;
  for (auto _ : state) {
    EditAllRibbonLayer::moveToLeft(b.list(), b.tags);
    b.settle(state);
  }
}
BENCHMARK(BM_LayerAlignLeft500)->Unit(benchmark::kMicrosecond);

void BM_LayerDistribute500(benchmark::State& state) {
  LayerBenchBoard b;
  for (auto _ : state) {
    EditAllRibbonLayer::horizontalDivideLayer(b.list(), b.tags);
    b.settle(state);
  }
}
BENCHMARK(BM_LayerDistribute500)->Unit(benchmark::kMicrosecond);

void BM_LayerBandPick500(benchmark::State& state) {
  LayerBenchBoard b;
  const QRectF label = b.list().getLabelBgRect();
  for (auto _ : state) {
    // Everything, then nothing: the pick replaces the selection each time.
    board::checkRibbonInRect(*b.document, label.adjusted(-1, -1, 1, 1));
    board::checkRibbonInRect(*b.document, QRectF());
  }
  state.counters["picks_per_iteration"] = 2;
}
BENCHMARK(BM_LayerBandPick500)->Unit(benchmark::kMicrosecond);

}  // namespace
