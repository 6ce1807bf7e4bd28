// The box store against SQLite on the same data: 10,000 records of about
// 2 KB put, read back on opening, and compacted.
#include "app/store/engine/kesto.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>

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

void BM_StorePut10k(benchmark::State& state) {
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
BENCHMARK(BM_StorePut10k)->Unit(benchmark::kMillisecond);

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

sqlite3* bsSqliteOpen(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS records (k TEXT PRIMARY KEY, id INTEGER, name TEXT, body TEXT)",
               nullptr, nullptr, nullptr);
  return db;
}

void bsSqliteInsert(sqlite3* db, int count, int firstId = 0) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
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
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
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

void BM_StoreOpen10k(benchmark::State& state) {
  QTemporaryDir dir;
  {
    auto store = bsStore(dir.path());
    auto box = bsGet(store->openBox<BenchRecord>("bench"));
    bsFill(box, kBsRecords);
    bsWait(box.close());
  }
  for (auto _ : state) {
    auto store = bsStore(dir.path());
    auto box = bsGet(store->openBox<BenchRecord>("bench"));
    benchmark::DoNotOptimize(box.length());
    state.PauseTiming();
    if (box.length() != kBsRecords) state.SkipWithError("records missing");
    bsWait(box.close());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreOpen10k)->Unit(benchmark::kMillisecond);

void BM_SqliteLoad10k(benchmark::State& state) {
  QTemporaryDir dir;
  {
    sqlite3* db = bsSqliteOpen(dir.filePath("bench.db"));
    bsSqliteInsert(db, kBsRecords);
    sqlite3_close(db);
  }
  for (auto _ : state) {
    // Opening and reading every record into memory, as opening a box does.
    sqlite3* db = bsSqliteOpen(dir.filePath("bench.db"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT k, id, name, body FROM records ORDER BY k", -1, &st, nullptr);
    QHash<QString, BenchRecord> all;
    while (sqlite3_step(st) == SQLITE_ROW) {
      BenchRecord r;
      r.id = sqlite3_column_int64(st, 1);
      r.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2));
      r.body = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), sqlite3_column_bytes(st, 3));
      all.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), r);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (all.size() != kBsRecords) state.SkipWithError("records missing");
  }
}
BENCHMARK(BM_SqliteLoad10k)->Unit(benchmark::kMillisecond);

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
