#include "app/pages/setting/backup_provider.h"

#include "app/core/app_settings.h"
#include "app/core/app_timer.h"
#include "app/core/date_format.h"
#include "app/core/file_tool.h"
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/core/json_reader.h"
#include "app/core/json_writer.h"
#include "app/core/llog.h"
#include "app/core/zip_tool.h"
#include "app/model/record/record.h"
#include "app/model/template_files.h"
#include "app/model/template_model.h"
#include "app/store/kesto_manager.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

// Named, not anonymous: the restore coroutine's frame holds them.
namespace backup_detail {
struct RestorePrepared {
  TemplateModel record;
  QString readyFolder;  // below the temporary folder until it moves
};
}  // namespace backup_detail

namespace {

constexpr const char* kBackupJsonFile = "jsonModels.txt";

void backupRemoveFolders(const QStringList& folders) {
  for (const QString& f : folders) QDir(f).removeRecursively();
}

QString backupPassword(const BackupSources& s) {
  return s.password.isEmpty() ? AppSettings::instance().backupPassword() : s.password;
}

BackupResult<void> backupWrite(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return platform::failure(BackupFailure::fileNotWritten, {path, file.errorString()});
  return {};
}

// A member name that is one folder inside the template folder: not empty,
// not "." or "..", no separator, no drive.
bool backupPlainFolderName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'));
}

// The files below a folder, as paths relative to it with "/".
QStringList backupFilesBelow(const QString& folder) {
  QStringList files;
  const QDir root(folder);
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) files << root.relativeFilePath(it.next());
  return files;
}

// Both spreadsheet folders with their digests; a folder that cannot be
// listed counts as empty.
QCoro::Task<QList<FileInfoModel>> backupSpreadsheets(const FileTool& files) {
  QList<FileInfoModel> all;
  auto local = FileToolExcel::getExcelLocalFiles(files);
  if (const FileToolResult<QList<FileInfoModel>> got = co_await local; got) all += *got;
  auto net = FileToolExcel::getExcelNetFiles(files);
  if (const FileToolResult<QList<FileInfoModel>> got = co_await net; got) all += *got;
  co_return all;
}

// The spreadsheet each bound template uses goes into the backup once, under
// its own name; a binding whose file is gone travels without it.
QCoro::Task<void> backupCarrySpreadsheets(const QList<QPair<QString, QString>>& texts, const FileTool& files,
                                          const QString& staging) {
  auto listed = backupSpreadsheets(files);
  const QList<FileInfoModel> sheets = co_await listed;
  const QDir carried(QDir(staging).filePath(QString::fromLatin1(kBackupSpreadsheetFolder)));
  QSet<QString> taken;
  for (const auto& entry : texts) {
    std::optional<TemplateSpreadsheet> bound;
    try {
      bound = templateSpreadsheet(templateModelFromJson(entry.second));
    } catch (const std::exception& e) {
      // The template itself goes into the backup as it is; only its
      // spreadsheet cannot be told.
      llog().e(QStringLiteral("backup: %1 does not read: %2").arg(entry.first, QString::fromUtf8(e.what())));
    }
    if (!bound) continue;
    const QString path = FileToolExcel::findIn(sheets, bound->fileName, bound->md5);
    if (path.isEmpty()) {
      llog().e(QStringLiteral("backup: the spreadsheet of %1 is in no spreadsheet folder").arg(entry.first));
      continue;
    }
    const QString name = QFileInfo(path).fileName();
    if (taken.contains(name)) continue;
    if (!QDir().mkpath(carried.path()) || !QFile::copy(path, carried.filePath(name))) {
      llog().e(QStringLiteral("backup: spreadsheet %1 not copied").arg(name));
      continue;
    }
    taken << name;
  }
}

// The spreadsheets a backup carries join the spreadsheet folder, each
// unless a file of the same content is there already (never replacing one).
// Gives the files it added, for a restore that fails later to take away.
QCoro::Task<QStringList> restoreSpreadsheets(const QString& unpacked, const FileTool& files) {
  QStringList added;
  const QDir carried(QDir(unpacked).filePath(QString::fromLatin1(kBackupSpreadsheetFolder)));
  if (!carried.exists()) co_return added;
  auto listed = FileToolEX::getAllFilePath(carried.path());
  const FileToolResult<QList<FileInfoModel>> incoming = co_await listed;
  if (!incoming) co_return added;
  auto listedHere = backupSpreadsheets(files);
  const QList<FileInfoModel> present = co_await listedHere;
  QDir().mkpath(files.excelDirPath());
  for (const FileInfoModel& f : *incoming) {
    bool have = false;
    for (const FileInfoModel& p : present) have = have || (!f.md5.isEmpty() && p.md5 == f.md5);
    if (have) continue;
    auto copy = FileToolEX::copyFile(f.path, files.excelDirPath());
    if (const FileToolResult<QString> copied = co_await copy; copied)
      added << *copied;
    else
      llog().e(QStringLiteral("restore: spreadsheet %1 not put in place: %2")
                   .arg(QFileInfo(f.path).fileName(), failureText(copied.failure())));
  }
  co_return added;
}

void backupRemoveFiles(const QStringList& paths) {
  for (const QString& p : paths) QFile::remove(p);
}

// One template's folder made ready for the restore: empty without files of
// its own, else its member's files (moved, or copied from where an earlier
// record of the same member took them) with its template.json.
QCoro::Task<BackupResult<void>> backupMakeReady(QString source, QString takenFrom, QString readyFolder,
                                                QByteArray templateJson) {
  if (source.isEmpty() && takenFrom.isEmpty()) {
    if (!QDir().mkpath(readyFolder)) co_return platform::failure(BackupFailure::folderNotMade, {readyFolder});
    co_return {};
  }
  if (!takenFrom.isEmpty()) {
    // The same member twice: the second copy from the first.
    auto copy = FileToolEX::copyDirectory(takenFrom, readyFolder);
    if (const FileToolResult<void> copied = co_await copy; !copied)
      co_return platform::failure(BackupFailure::notCopied, {failureText(copied.failure())});
  } else if (!QDir().rename(source, readyFolder)) {
    co_return platform::failure(BackupFailure::notMoved, {source});
  }
  co_return backupWrite(QDir(readyFolder).filePath(QStringLiteral("template.json")), templateJson);
}

// The backup itself, into the emptied staging folder.
QCoro::Task<BackupResult<void>> backupInto(QString zipPath, const KestoManager& store, const FileTool& files,
                                           QString password, bool pauses) {
  const QString staging = files.backupDirPath();
  const QList<QPair<QString, QString>> texts = store.convertModelToJsonString();
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  for (const auto& [folder, text] : texts) map[folder.toStdString()] = text.toStdString();
  const QString json = QDir(staging).filePath(QString::fromLatin1(kBackupJsonFile));
  if (const BackupResult<void> written = backupWrite(json, QByteArray::fromStdString(writeCompactJson(map))); !written)
    co_return written;
  qDebug().noquote() << QStringLiteral("JSON data written to ") + json;
  for (const auto& entry : texts) {
    const QString folder = entry.first;
    const QString source = QDir(files.templateDirPath()).filePath(folder);
    // A template without its folder keeps only its record.
    if (!backupPlainFolderName(folder) || !QFileInfo(source).isDir()) continue;
    auto copy = FileToolEX::copyDirectory(source, QDir(staging).filePath(folder));
    if (const FileToolResult<void> copied = co_await copy; !copied)
      llog().e(QStringLiteral("backup: folder %1 not copied: %2").arg(folder, failureText(copied.failure())));
  }
  auto carried = backupCarrySpreadsheets(texts, files, staging);
  co_await carried;
  llog().d(QString::fromUtf8("复制模板到备份目录 结束"));
  if (pauses) co_await appDelay(1000);
  auto packed = ZipTool::zipFiles(zipPath, staging, password);
  if (const ZipToolResult<void> written = co_await packed; !written)
    co_return platform::failure(BackupFailure::notPacked, {failureText(written.failure())});
  if (pauses) co_await appDelay(2000);
  llog().d(QString::fromUtf8("压缩 结束"));
  co_return {};
}

}  // namespace

QString failureText(const platform::Failure<BackupFailure>& failure) {
  switch (failure.kind) {
    case BackupFailure::folderNotMade: return QStringLiteral("cannot create ") + failure.arg(0);
    case BackupFailure::fileNotWritten: return QStringLiteral("%1: %2").arg(failure.arg(0), failure.arg(1));
    case BackupFailure::notPacked:
    case BackupFailure::notUnpacked:
    case BackupFailure::notCopied:
    case BackupFailure::notTemplates: return failure.arg(0);
    case BackupFailure::noTemplateList: return QStringLiteral("the file holds no jsonModels.txt");
    case BackupFailure::nothingToRestore: return QStringLiteral("the file's jsonModels.txt is empty");
    case BackupFailure::templateNotReady:
      return QStringLiteral("template %1 not made ready: %2").arg(failure.arg(0), failure.arg(1));
    case BackupFailure::notMoved: return QStringLiteral("cannot move ") + failure.arg(0);
    case BackupFailure::notStored:
      return QStringLiteral("the restored templates could not be stored (%1 of them stayed, whole)")
          .arg(failure.arg(0));
  }
  throw std::logic_error("unknown backup failure");
}

QString backupRestoreFolder(const FileTool& files) {
  return QDir(files.appDataSaveDirectoryPath()).filePath(QStringLiteral("tmpBackup"));
}

QString restoredPicturePath(const QString& stored, const QString& member, const QStringList& written,
                            const QString& newFolder) {
  if (stored.isEmpty()) return stored;
  if (stored.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      stored.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return stored;
  const QString path = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
  const QStringList parts = path.split(QLatin1Char('/'));
  const bool relative = QDir::isRelativePath(path) && !drive.match(path).hasMatch();
  if (relative && !parts.contains(QStringLiteral(".."))) return stored;
  if (!relative) {
    // A name into any template folder of the backed-up home: a copy saved
    // before its names followed its folder still names its original's
    // files, which its own folder holds too.
    QString inside;
    if (const std::optional<TemplateFolderPart> part = templateFolderPart(path)) inside = part->inside;
    if (inside.isEmpty() || !written.contains(inside)) {
      const qsizetype at = member.isEmpty() ? -1 : parts.lastIndexOf(member);
      inside = at >= 0 ? parts.mid(at + 1).join(QLatin1Char('/')) : QString();
    }
    if (!inside.isEmpty() && written.contains(inside)) return QDir(newFolder).filePath(inside);
  }
  llog().e(QStringLiteral("restored template: picture outside its folder dropped: %1").arg(stored));
  return {};
}

QCoro::Task<BackupResult<void>> backup(QString zipPath, BackupSources sources) {
  KestoManager& store = sources.store ? *sources.store : kestoDB();
  const FileTool& files = sources.files ? *sources.files : fileTool();
  const QString password = backupPassword(sources);
  auto emptied = FileToolEX::deleteBackup(files);
  co_await emptied;
  if (sources.pauses) co_await appDelay(1000);
  auto run = backupInto(std::move(zipPath), store, files, password, sources.pauses);
  const BackupResult<void> written = co_await run;
  if (!written) qDebug().noquote() << QStringLiteral("Error writing to file: ") + failureText(written.failure());
  co_return written;
}

QCoro::Task<BackupResult<void>> recove(QString zipPath, QString namePrefix, BackupSources sources) {
  auto run = restoreBackup(std::move(zipPath), std::move(namePrefix), std::move(sources));
  const BackupResult<RestoreReport> report = co_await run;
  if (!report) co_return report.failure();
  co_return {};
}

QCoro::Task<BackupResult<RestoreReport>> restoreBackup(QString zipPath, QString namePrefix, BackupSources sources) {
  RestoreReport outcome;
  KestoManager& store = sources.store ? *sources.store : kestoDB();
  const FileTool& files = sources.files ? *sources.files : fileTool();
  const QString temp = backupRestoreFolder(files);
  // What an earlier failed restore left there never joins this one.
  auto cleared = FileToolEX::deleteDirectory(temp);
  co_await cleared;
  // The file unpacks below the temporary folder and each template's new
  // folder is made ready there too; only a complete set moves into the
  // template folder (a rename: both lie under the data folder). A failure
  // before that leaves the template folder and the box as they were.
  const QString unpacked = QDir(temp).filePath(QStringLiteral("unpacked"));
  const QString ready = QDir(temp).filePath(QStringLiteral("ready"));
  if (!QDir().mkpath(unpacked) || !QDir().mkpath(ready))
    co_return platform::failure(BackupFailure::folderNotMade, {temp});
  // Unsafe names are skipped (logged here); a damaged entry or a failed
  // write ends the restore before anything is stored.
  const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(unpacked, zipPath, backupPassword(sources));
  if (!report) co_return platform::failure(BackupFailure::notUnpacked, {failureText(report.failure())});
  for (const UnzipRejectedEntry& r : report->rejected) {
    llog().e(QStringLiteral("restore: entry not written: %1").arg(r.name));
    outcome.skipped << r.name;
  }
  QFile json(QDir(unpacked).filePath(QString::fromLatin1(kBackupJsonFile)));
  if (!json.open(QIODevice::ReadOnly)) co_return platform::failure(BackupFailure::noTemplateList);
  const QString text = QString::fromUtf8(json.readAll());
  json.close();
  llog().d(QStringLiteral("json : ") + text);
  if (text.isEmpty()) {
    llog().e(QString::fromUtf8("还原模板数据 失败"));
    co_return platform::failure(BackupFailure::nothingToRestore);
  }
  QList<QPair<QString, TemplateModel>> members;
  try {
    members = KestoManager::convertJsonToMapModel(text);
  } catch (const rec::ReadError& e) {
    co_return platform::failure(BackupFailure::notTemplates, {QString::fromUtf8(e.what())});
  }

  // Every restored record and its folder, made ready in member order.
  QList<backup_detail::RestorePrepared> prepared;
  QHash<QString, QString> takenBy;  // member -> the ready folder its files went to
  for (const auto& entry : members) {
    const QString member = entry.first;
    const QString folderName = randomSHA1();
    const QString folder = QDir(files.templateDirPath()).filePath(folderName);
    const QString readyFolder = QDir(ready).filePath(folderName);
    const QString source = QDir(unpacked).filePath(member);
    const bool plain = backupPlainFolderName(member);
    const bool hasFolder = plain && (takenBy.contains(member) || QFileInfo(source).isDir());
    if (!hasFolder) outcome.skipped << member;
    const QStringList written =
        hasFolder ? backupFilesBelow(takenBy.contains(member) ? takenBy.value(member) : source) : QStringList();
    const QDateTime now = QDateTime::currentDateTime();
    TemplateModel restored = entry.second;
    restored.name = namePrefix + QLatin1Char('_') + restored.name;
    restored.createTime = restored.updateTime = DateTimeExtension::format(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    restored.updateTimeStamp = now.toMSecsSinceEpoch();
    restored.localDirectoryName = folderName;
    restored = mapTemplateFileReferences(
        restored, [&](const QString& v) { return restoredPicturePath(v, member, written, folder); });
    auto making = backupMakeReady(hasFolder ? source : QString(), takenBy.value(member), readyFolder,
                                  templateModelToJson(restored).toUtf8());
    if (const BackupResult<void> made = co_await making; !made)
      co_return platform::failure(BackupFailure::templateNotReady, {member, failureText(made.failure())});
    if (hasFolder) takenBy.insert(member, readyFolder);
    prepared.append({restored, readyFolder});
  }

  // The spreadsheets first: they only add files, and the bindings are
  // checked against them.
  auto placed = restoreSpreadsheets(unpacked, files);
  const QStringList addedSheets = co_await placed;
  auto listed = backupSpreadsheets(files);
  const QList<FileInfoModel> sheets = co_await listed;
  for (const backup_detail::RestorePrepared& p : prepared)
    if (const std::optional<TemplateSpreadsheet> bound = templateSpreadsheet(p.record))
      if (FileToolExcel::findIn(sheets, bound->fileName, bound->md5).isEmpty()) outcome.lostBinding << p.record.name;

  // Into place: the folders first, then the records. Whatever fails undoes
  // what went before it, the spreadsheets it added included.
  QDir().mkpath(files.templateDirPath());
  QStringList moved;
  for (const backup_detail::RestorePrepared& p : prepared) {
    const QString folder = QDir(files.templateDirPath()).filePath(p.record.localDirectoryName);
    if (!QDir().rename(p.readyFolder, folder)) {
      backupRemoveFolders(moved);
      backupRemoveFiles(addedSheets);
      co_return platform::failure(BackupFailure::notMoved, {p.readyFolder});
    }
    moved << folder;
  }
  QList<KestoWrite> writes;
  for (const backup_detail::RestorePrepared& p : prepared) writes << store.addTemplateModel(p.record);
  bool allStored = true;
  for (const KestoWrite& w : writes) {
    auto done = w.written();
    if (!co_await done) allStored = false;
  }
  if (!allStored) {
    // A record the box will not take back keeps its folder and the
    // spreadsheets, so that what stays is whole; the failure says how many.
    QStringList gone = moved;
    for (qsizetype i = 0; i < writes.size(); ++i)
      if (writes[i].accepted()) {
        const KestoWrite undo = store.deleteTemplateModel(prepared[i].record);
        auto undone = undo.written();
        if (!co_await undone) gone.removeOne(moved[i]);
      }
    backupRemoveFolders(gone);
    const qsizetype stayed = moved.size() - gone.size();
    if (stayed == 0) backupRemoveFiles(addedSheets);
    co_return platform::failure(BackupFailure::notStored, {QString::number(stayed)});
  }
  if (sources.pauses) co_await appDelay(1000);
  auto removed = FileToolEX::deleteDirectory(temp);
  co_await removed;
  llog().d(QString::fromUtf8("还原模板数据 成功"));
  outcome.templates = int(prepared.size());
  co_return outcome;
}
