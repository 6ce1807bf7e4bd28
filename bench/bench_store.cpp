// The box store against SQLite on the same data and at the same durability
// (see bsSqliteOpen): 10,000 records of about 2 KB put (all asked for at
// once, so the store joins them into few file writes, beside one SQLite
// transaction; and one at a time, each awaited, beside a commit each),
// opened and read back row by row in a fresh process, and compacted.
#include "app/store/engine/kesto.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace benchstore {
constexpr int kBsRecords = 10000;

struct BenchRecord {
  qint64 id = 0;
  QString name;
  QString body;
  bool operator==(const BenchRecord&) const = default;
};

BenchRecord bsRecord(int i) {
  BenchRecord r;
  r.id = i;
  r.name = QStringLiteral("record %1").arg(i);
  r.body = QString(2000, QChar(u'a' + i % 26));
  return r;
}

template <class T>
QCoro::Task<void> bsRun(QCoro::Task<T> task, bool* done, QEventLoop* loop) {
  co_await task;
  *done = true;
  loop->quit();
}

template <class T>
void bsWait(QCoro::Task<T>&& task) {
  QEventLoop loop;
  bool done = false;
  bsRun<T>(std::move(task), &done, &loop);
  if (!done) loop.exec();
}

template <class T>
T bsGet(QCoro::Task<T>&& task) {
  std::optional<T> out;
  auto wrap = [](QCoro::Task<T> t, std::optional<T>* o) -> QCoro::Task<void> { o->emplace(co_await t); };
  bsWait(wrap(std::move(task), &out));
  return std::move(*out);
}

std::unique_ptr<kesto::KestoImpl> bsStore(const QString& home) {
  auto store = std::make_unique<kesto::KestoImpl>();
  store->init(home);
  store->registerAdapter<BenchRecord>(kesto::makeTypeAdapter<BenchRecord>(
      0,
      [](kesto::BinaryReader& r) {
        BenchRecord b;
        const int fields = r.readByte();
        for (int i = 0; i < fields; ++i) {
          const int field = r.readByte();
          const kesto::KestoValue v = r.read();
          if (field == 0) b.id = v.toInt();
          if (field == 1) b.name = v.text();
          if (field == 2) b.body = v.text();
        }
        return b;
      },
      [](kesto::BinaryWriter& w, const BenchRecord& b) {
        w.writeByte(3);
        w.writeByte(0);
        w.write(b.id);
        w.writeByte(1);
        w.write(b.name);
        w.writeByte(2);
        w.write(b.body);
      }));
  return store;
}

void bsFill(kesto::Box<BenchRecord>& box, int count, int firstId = 0) {
  std::vector<QCoro::Task<void>> writes;
  writes.reserve(size_t(count));
  for (int i = 0; i < count; ++i) writes.push_back(box.put(QString::number(i), bsRecord(firstId + i)));
  for (auto& w : writes) bsWait(std::move(w));
}

// Every put asked for before any is awaited: the store joins the waiting
// appends into few file writes.
void BM_StorePut10kCoalesced(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto store = bsStore(dir.path());
    auto box = bsGet(store->openBox<BenchRecord>("bench"));
    state.ResumeTiming();
    bsFill(box, kBsRecords);
    state.PauseTiming();
    bsWait(box.close());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StorePut10kCoalesced)->Unit(benchmark::kMillisecond);

// Each put awaited before the next is asked for: one file write each.
void BM_StorePut10kAwaited(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto store = bsStore(dir.path());
    auto box = bsGet(store->openBox<BenchRecord>("bench"));
    state.ResumeTiming();
    for (int i = 0; i < kBsRecords; ++i) bsWait(box.put(QString::number(i), bsRecord(i)));
    state.PauseTiming();
    bsWait(box.close());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StorePut10kAwaited)->Unit(benchmark::kMillisecond);

void BM_StorePutAll10k(benchmark::State& state) {
  QList<QPair<kesto::KestoKey, BenchRecord>> entries;
  for (int i = 0; i < kBsRecords; ++i) entries.append({QString::number(i), bsRecord(i)});
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto store = bsStore(dir.path());
    auto box = bsGet(store->openBox<BenchRecord>("bench"));
    state.ResumeTiming();
    bsWait(box.putAll(entries));
    state.PauseTiming();
    bsWait(box.close());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StorePutAll10k)->Unit(benchmark::kMillisecond);

// The store's durability, on both insert arms: its appends reach the file
// (a crash of the program loses nothing that was awaited) without a flush
// to disk each (a power cut may lose the last ones, and the opening cuts a
// torn tail, so the box stays whole). SQLite gives the same with its
// write-ahead log and synchronous=NORMAL: no flush per commit, a power
// cut rolls back the last commits and leaves the database whole.
sqlite3* bsSqliteOpen(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS records (k TEXT PRIMARY KEY, id INTEGER, name TEXT, body TEXT)", nullptr,
               nullptr, nullptr);
  return db;
}

// One transaction for all rows, or (eachCommitted) one per row.
void bsSqliteInsert(sqlite3* db, int count, int firstId = 0, bool eachCommitted = false) {
  if (!eachCommitted) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO records VALUES (?, ?, ?, ?)", -1, &st, nullptr);
  for (int i = 0; i < count; ++i) {
    const BenchRecord r = bsRecord(firstId + i);
    const QByteArray key = QByteArray::number(i), name = r.name.toUtf8(), body = r.body.toUtf8();
    sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, r.id);
    sqlite3_bind_text(st, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, body.constData(), int(body.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (!eachCommitted) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_SqliteInsert10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = bsSqliteOpen(dir.filePath("bench.db"));
    state.ResumeTiming();
    bsSqliteInsert(db, kBsRecords);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SqliteInsert10k)->Unit(benchmark::kMillisecond);

// The baseline of the awaited puts: each row its own committed statement.
void BM_SqliteInsert10kEachCommitted(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = bsSqliteOpen(dir.filePath("bench.db"));
    state.ResumeTiming();
    bsSqliteInsert(db, kBsRecords, 0, true);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SqliteInsert10kEachCommitted)->Unit(benchmark::kMillisecond);

// Opening and reading every row into memory, each measurement in a process
// of its own (this program started again with the arm and the folder in
// ZANTRO_BENCH_STORE_CHILD), so neither arm finds anything warm but the
// file system's cache. The child times its own open and read and prints it.
constexpr const char* kBsChildEnv = "ZANTRO_BENCH_STORE_CHILD";
constexpr const char* kBsChildMarker = "store-child-ms ";

QHash<QString, BenchRecord> bsStoreReadAll(const QString& folder) {
  auto store = bsStore(folder);
  auto box = bsGet(store->openBox<BenchRecord>("bench"));
  QHash<QString, BenchRecord> all;
  all.reserve(kBsRecords);
  for (const kesto::FramePtr& f : box.impl()->keystore().frames())
    all.insert(f->key.text(), f->value.as<BenchRecord>());
  bsWait(box.close());
  return all;
}

QHash<QString, BenchRecord> bsSqliteReadAll(const QString& folder) {
  sqlite3* db = nullptr;
  sqlite3_open(QDir(folder).filePath("bench.db").toUtf8().constData(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT k, id, name, body FROM records ORDER BY k", -1, &st, nullptr);
  QHash<QString, BenchRecord> all;
  all.reserve(kBsRecords);
  while (sqlite3_step(st) == SQLITE_ROW) {
    BenchRecord r;
    r.id = sqlite3_column_int64(st, 1);
    r.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2));
    r.body = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), sqlite3_column_bytes(st, 3));
    all.insert(
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0)), r);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return all;
}

void BM_StoreReadChild(benchmark::State& state) {
  const QString spec = qEnvironmentVariable(kBsChildEnv);
  const bool sqlite = spec.startsWith(u"sqlite:");
  const QString folder = spec.mid(spec.indexOf(u':') + 1);
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const QHash<QString, BenchRecord> all = sqlite ? bsSqliteReadAll(folder) : bsStoreReadAll(folder);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const bool whole = all.size() == kBsRecords && all.value(QStringLiteral("17")) == bsRecord(17);
    std::fprintf(stderr, "%s%.4f %s\n", kBsChildMarker, ms, whole ? "whole" : "missing");
  }
}

// Milliseconds the child took, or a negative value when it failed.
double bsChildRun(const QString& arm, const QString& folder) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kBsChildEnv), arm + u':' + folder);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--benchmark_filter=^BM_StoreReadChild(/|$)"), QStringLiteral("--benchmark_min_time=0")});
  if (!child.waitForFinished(120000)) return -1;
  for (const QByteArray& line : child.readAllStandardError().split('\n')) {
    if (!line.startsWith(kBsChildMarker) || !line.endsWith(" whole")) continue;
    return line.mid(int(std::strlen(kBsChildMarker))).split(' ').value(0).toDouble();
  }
  return -1;
}

double bsMedian(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The two arms in turn, alternating which goes first. The counters give each
// arm's median and the store-to-SQLite ratio of the pairs: median, and the
// lowest and highest as the spread.
void BM_StoreOpenReadAgainstSqlite10k(benchmark::State& state) {
  QTemporaryDir dir;
  {
    auto store = bsStore(dir.path());
    auto box = bsGet(store->openBox<BenchRecord>("bench"));
    bsFill(box, kBsRecords);
    bsWait(box.close());
    sqlite3* db = bsSqliteOpen(dir.filePath("bench.db"));
    bsSqliteInsert(db, kBsRecords);
    sqlite3_close(db);
  }
  std::vector<double> storeMs, sqliteMs, ratios;
  int pair = 0;
  for (auto _ : state) {
    double ms[2];
    for (int k = 0; k < 2; ++k) {
      const int arm = pair % 2 ? 1 - k : k;
      ms[arm] = bsChildRun(arm == 0 ? QStringLiteral("store") : QStringLiteral("sqlite"), dir.path());
      if (ms[arm] < 0) {
        state.SkipWithError("a child did not read every record");
        return;
      }
    }
    ++pair;
    storeMs.push_back(ms[0]);
    sqliteMs.push_back(ms[1]);
    ratios.push_back(ms[0] / ms[1]);
    state.SetIterationTime(ms[0] / 1000);
  }
  state.counters["store_median_ms"] = bsMedian(storeMs);
  state.counters["sqlite_median_ms"] = bsMedian(sqliteMs);
  state.counters["ratio_median"] = bsMedian(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_StoreOpenReadAgainstSqlite10k)
    ->Iterations(qEnvironmentVariableIntValue("ZANTRO_BENCH_SMOKE") == 1 ? 1 : 11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Registered only in the child, so that a run of every benchmark skips it.
[[maybe_unused]] const bool kBsChildRegistered = [] {
  if (qEnvironmentVariableIsSet(kBsChildEnv))
    benchmark::RegisterBenchmark("BM_StoreReadChild", BM_StoreReadChild)->Iterations(1);
  return true;
}();

// 10,000 live records and 3,000 obsolete ones.
void BM_StoreCompact10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto store = bsStore(dir.path());
    auto box = bsGet(store->openBox<BenchRecord>("bench"));
    box.impl()->setCompactionStrategy([](qint64, qint64) { return false; });
    bsFill(box, kBsRecords);
    bsFill(box, 3000, 1);
    state.ResumeTiming();
    bsWait(box.compact());
    state.PauseTiming();
    bsWait(box.close());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreCompact10k)->Unit(benchmark::kMillisecond);

void BM_SqliteVacuum10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = bsSqliteOpen(dir.filePath("bench.db"));
    bsSqliteInsert(db, kBsRecords + 3000);
    sqlite3_exec(db, "DELETE FROM records WHERE rowid > 10000", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SqliteVacuum10k)->Unit(benchmark::kMillisecond);
}  // namespace benchstore
