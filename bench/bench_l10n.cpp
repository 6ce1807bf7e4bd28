/*
 * Times two ways of getting a localized message, the generated-style accessor on the current
 * catalog and the look-up by key text at run time, beside a bare hash find, and separately the
 * building of a catalog from its bytes. Both look-up benchmarks load English before their loop, so
 * loading stays out of their times.
 */
#include "app/l10n/catalog_registry.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "app/l10n/message_lookup.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QHash>

// Baseline: one plain hash find of a key, what a lookup cannot beat.
static void BM_L10nHashFindBaseline(benchmark::State& state) {
  QHash<QString, QString> map;
  for (int i = 0; i < 465; ++i) map.insert(QStringLiteral("key%1").arg(i), QStringLiteral("text"));
  // One of the keys inserted above, so the timed find is a hit.
  const QString key = QStringLiteral("key231");
  for (auto _ : state) benchmark::DoNotOptimize(map.constFind(key));
}
BENCHMARK(BM_L10nHashFindBaseline);

static void BM_L10nAccessor(benchmark::State& state) {
  Localize::load(LocaleId::language(QStringLiteral("en")));
  for (auto _ : state) benchmark::DoNotOptimize(Localize::current().homeMenuType_contantMe());
}
BENCHMARK(BM_L10nAccessor);

static void BM_L10nRunTimeLookup(benchmark::State& state) {
  Localize::load(LocaleId::language(QStringLiteral("en")));
  const QString key = QStringLiteral("homeMenuType_contantMe");
  for (auto _ : state) benchmark::DoNotOptimize(lookupMessageKey(key));
}
BENCHMARK(BM_L10nRunTimeLookup);

// Building one catalog from its data, as the first load of a language does.
static void BM_L10nBuildEnglishCatalog(benchmark::State& state) {
  // Opened and read once, outside the loop: a round covers the building from bytes in memory, not
  // the reading.
  QFile f(l10n::catalogResourcePath(QStringLiteral("en")));
  f.open(QIODevice::ReadOnly);
  const QByteArray data = f.readAll();
  for (auto _ : state) benchmark::DoNotOptimize(l10n::MessageLookup::fromData(QStringLiteral("en"), data));
}
BENCHMARK(BM_L10nBuildEnglishCatalog);
