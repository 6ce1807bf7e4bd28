// The template library's filter rule on 10,000 local templates (a search
// text, two remembered sizes, the chosen printer model, then the order)
// against a plain std::sort of the same records by the same key, in the
// same run. Both orders: newest first (time texts) and name A to Z.
#include "app/pages/library/template_filter.h"

#include <benchmark/benchmark.h>
#include <algorithm>

namespace {

constexpr int kTemplates = 10000;

const QList<TemplateModel>& libraryTemplates() {
  static const QList<TemplateModel> all = [] {
    QList<TemplateModel> out;
    const char* devices[] = {"P1", "P1,P2", "P2", "P12"};
    for (int i = 0; i < kTemplates; ++i) {
      TemplateModel t;
      // Names in shuffled order, a quarter of them holding "label".
      const int n = (i * 7919) % kTemplates;
      t.name = (n % 4 == 0 ? QStringLiteral("Label %1") : QStringLiteral("Item %1")).arg(n);
      t.width = (n % 3 == 0) ? 40 : 50;
      t.height = (n % 5 == 0) ? 30 : 25;
      t.device = QString::fromLatin1(devices[n % 4]);
      t.updateTime =
          (n % 2) ? QStringLiteral("2024-%1-01 10:00:00").arg(1 + n % 12, 2, 10, QLatin1Char('0')) : QString();
      t.createTime = QStringLiteral("2023-06-%1 08:00:00").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
      out << t;
    }
    return out;
  }();
  return all;
}

TemplateFilterInputs benchInputs(qint64 sort) {
  return {.sizes = {QStringLiteral("40.0x30.0"), QStringLiteral("50.0x25.0")},
          .search = QStringLiteral("label"),
          .sort = sort,
          .deviceName = QStringLiteral("P1")};
}

void BM_FilterModel(benchmark::State& state) {
  const auto& all = libraryTemplates();
  const TemplateFilterInputs in = benchInputs(state.range(0));
  qsizetype kept = 0;
  for (auto _ : state) {
    const QList<TemplateModel> out = filterModel(all, in);
    kept = out.size();
    benchmark::DoNotOptimize(out.constData());
  }
  state.counters["kept"] = double(kept);
}
BENCHMARK(BM_FilterModel)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The baseline: copy all records and sort them by the same key, no filter.
void BM_PlainSortSameKey(benchmark::State& state) {
  const auto& all = libraryTemplates();
  const bool byName = state.range(0) == 2;
  for (auto _ : state) {
    QList<TemplateModel> copy = all;
    if (byName)
      std::sort(copy.begin(), copy.end(),
                [](const TemplateModel& a, const TemplateModel& b) { return a.name < b.name; });
    else
      std::sort(copy.begin(), copy.end(), [](const TemplateModel& a, const TemplateModel& b) {
        const QString& ka = a.updateTime.isEmpty() ? a.createTime : a.updateTime;
        const QString& kb = b.updateTime.isEmpty() ? b.createTime : b.updateTime;
        return kb < ka;
      });
    benchmark::DoNotOptimize(copy.constData());
  }
}
BENCHMARK(BM_PlainSortSameKey)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
