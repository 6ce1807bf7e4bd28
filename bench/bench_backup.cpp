// Backup and restore of 1,000 local templates (their records in a real box,
// each folder with its template.json and preview), the fixed pauses left
// out, against packing and unpacking the same folder tree with the ZIP
// tool alone in the same run: what the records, the staging copies and the
// restored folders cost on top of the archive itself.
#include "app/core/file_tool.h"
#include "app/core/identifiers.h"
#include "app/core/zip_tool.h"
#include "app/model/template_model.h"
#include "app/pages/setting/backup_provider.h"
#include "app/store/engine/kesto.h"
#include "app/store/kesto_manager.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>
#include <stdexcept>

namespace {

// The suite's smoke run (ZANTRO_BENCH_SMOKE=1) only checks that the paths
// run: a tenth of the templates, one pass each.
int backupBenchTemplates() { return qEnvironmentVariableIntValue("ZANTRO_BENCH_SMOKE") == 1 ? 100 : 1000; }
int backupBenchPasses() { return qEnvironmentVariableIntValue("ZANTRO_BENCH_SMOKE") == 1 ? 1 : 3; }

template <class T>
T backupBenchRun(QCoro::Task<T> task) {
  QEventLoop loop;
  std::optional<T> out;
  auto driver = [](QCoro::Task<T> t, std::optional<T>* o, QEventLoop* l) -> QCoro::Task<void> {
    o->emplace(co_await t);
    l->quit();
  };
  auto running = driver(std::move(task), &out, &loop);
  if (!out) loop.exec();
  return std::move(*out);
}

// The data folder, the box and the templates, made once for the run.
struct BackupBenchHome {
  QTemporaryDir dir;
  FileTool files;
  kesto::KestoImpl engine;
  std::unique_ptr<KestoManager> box;
  QString zip;

  BackupBenchHome() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("zantro_bench_backup"));
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    // Without its folders the bench would measure nothing.
    if (!files.configDirectory()) throw std::runtime_error("the bench's data folders cannot be made");
    box = std::make_unique<KestoManager>(engine);
    box->setTokenKeyFile(dir.filePath(QStringLiteral("token.key")));
    backupBenchRun(box->initDB(dir.filePath(QStringLiteral("Database"))));
    const QByteArray preview(6000, 'p');
    for (int i = 0, n = backupBenchTemplates(); i < n; ++i) {
      TemplateModel t = makeTemplateModel(QStringLiteral("label %1").arg(i));
      t.localDirectoryName = randomSHA1();
      t.width = 50;
      t.height = 30;
      t.ribbonData = QStringLiteral(R"([{"type":1,"data":"{\"content\":\"text %1\"}","position":0}])").arg(i);
      const QString folder = QDir(files.templateDirPath()).filePath(t.localDirectoryName);
      QDir().mkpath(folder);
      t.preview = folder + QStringLiteral("/preview.png");
      QFile p(t.preview);
      if (p.open(QIODevice::WriteOnly)) p.write(preview);
      QFile j(folder + QStringLiteral("/template.json"));
      if (j.open(QIODevice::WriteOnly)) j.write(templateModelToJson(t).toUtf8());
      const KestoWrite w = box->addTemplateModel(t);
      backupBenchRun(w.written());
    }
    zip = dir.filePath(QStringLiteral("backup.zip"));
  }
  // The data folder goes with the run, like the temporary one.
  ~BackupBenchHome() {
    box.reset();
    QDir(files.appDataSaveDirectoryPath()).removeRecursively();
  }
  BackupSources sources() { return {.store = box.get(), .files = &files, .password = {}, .pauses = false}; }
  static BackupBenchHome& instance() {
    static BackupBenchHome home;
    return home;
  }
};

void BM_Backup_Provider(benchmark::State& state) {
  BackupBenchHome& h = BackupBenchHome::instance();
  for (auto _ : state) benchmark::DoNotOptimize(backupBenchRun(backup(h.zip, h.sources())));
}
BENCHMARK(BM_Backup_Provider)->Unit(benchmark::kMillisecond)->Iterations(backupBenchPasses());

void BM_Backup_ZipToolAlone(benchmark::State& state) {
  BackupBenchHome& h = BackupBenchHome::instance();
  const QString zip = h.dir.filePath(QStringLiteral("bare.zip"));
  for (auto _ : state) {
    backupBenchRun([](QString z, QString folder) -> QCoro::Task<bool> {
      auto packed = ZipTool::zipFiles(z, folder);
      co_return (co_await packed).ok();
    }(zip, h.files.templateDirPath()));
  }
}
BENCHMARK(BM_Backup_ZipToolAlone)->Unit(benchmark::kMillisecond)->Iterations(backupBenchPasses());

// Each restore adds the templates again; the box grows by that much
// per iteration, as it would for a user restoring the file repeatedly.
void BM_Restore_Provider(benchmark::State& state) {
  BackupBenchHome& h = BackupBenchHome::instance();
  if (!QFileInfo::exists(h.zip) && !backupBenchRun(backup(h.zip, h.sources())))
    return state.SkipWithError("the backup file was not written");
  for (auto _ : state) benchmark::DoNotOptimize(backupBenchRun(recove(h.zip, QStringLiteral("Restore"), h.sources())));
}
BENCHMARK(BM_Restore_Provider)->Unit(benchmark::kMillisecond)->Iterations(backupBenchPasses());

void BM_Restore_ZipToolAlone(benchmark::State& state) {
  BackupBenchHome& h = BackupBenchHome::instance();
  if (!QFileInfo::exists(h.zip) && !backupBenchRun(backup(h.zip, h.sources())))
    return state.SkipWithError("the backup file was not written");
  const QString target = h.dir.filePath(QStringLiteral("unpacked"));
  for (auto _ : state) {
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    benchmark::DoNotOptimize(ZipTool::unZipFile(target, h.zip).value().written.size());
  }
}
BENCHMARK(BM_Restore_ZipToolAlone)->Unit(benchmark::kMillisecond)->Iterations(backupBenchPasses());

}  // namespace
