#include "app/pages/setting/backup_provider.h"

#include "app/core/app_settings.h"
#include "app/core/app_timer.h"
#include "app/core/common_ext.h"
#include "app/core/file_tool.h"
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/core/json_reader.h"
#include "app/core/json_writer.h"
#include "app/core/llog.h"
#include "app/core/zip_tool.h"
#include "app/model/template_model.h"
#include "app/store/kesto_manager.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr const char* kBackupJsonFile = "jsonModels.txt";

QString backupPassword(const BackupSources& s) {
  return s.password.isEmpty() ? AppSettings::instance().backupPassword() : s.password;
}

void backupWrite(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw BackupRestoreError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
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

// The restored record's picture references, the element pictures inside
// its element list included.
TemplateModel backupRepointed(TemplateModel t, const QString& member, const QStringList& written,
                              const QString& folder) {
  const auto fix = [&](const QString& v) { return restoredPicturePath(v, member, written, folder); };
  t.preview = fix(t.preview);
  t.bgColorImgStr = fix(t.bgColorImgStr);
  for (QString& b : t.bg) b = fix(b);
  nlohmann::ordered_json list = readJsonOrDiscarded(t.ribbonData.toStdString());
  if (!list.is_array()) return t;
  bool changed = false;
  for (auto& wrapper : list) {
    if (!wrapper.is_object() || !wrapper.contains("data") || !wrapper["data"].is_string()) continue;
    nlohmann::ordered_json data = readJsonOrDiscarded(wrapper["data"].get<std::string>());
    if (!data.is_object() || !data.contains("imageSrc") || !data["imageSrc"].is_string()) continue;
    const QString was = QString::fromStdString(data["imageSrc"].get<std::string>());
    const QString now = fix(was);
    if (now == was) continue;
    data["imageSrc"] = now.toStdString();
    wrapper["data"] = writeCompactJson(data);
    changed = true;
  }
  if (changed) t.ribbonData = writeCompactJsonText(list);
  return t;
}

}  // namespace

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
    const qsizetype at = parts.lastIndexOf(member);
    const QString inside = at >= 0 ? parts.mid(at + 1).join(QLatin1Char('/')) : QString();
    if (!member.isEmpty() && !inside.isEmpty() && written.contains(inside))
      return QDir(newFolder).filePath(inside);
  }
  llog().e(QStringLiteral("restored template: picture outside its folder dropped: %1").arg(stored));
  return {};
}

QCoro::Task<bool> backup(QString zipPath, BackupSources sources) {
  KestoManager& store = sources.store ? *sources.store : kestoDB();
  const FileTool& files = sources.files ? *sources.files : fileTool();
  const QString password = backupPassword(sources);
  auto emptied = FileToolEX::deleteBackup(files);
  co_await emptied;
  if (sources.pauses) co_await appDelay(1000);
  try {
    const QString staging = files.backupDirPath();
    const QList<QPair<QString, QString>> texts = store.convertModelToJsonString();
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    for (const auto& [folder, text] : texts) map[folder.toStdString()] = text.toStdString();
    const QString json = QDir(staging).filePath(QString::fromLatin1(kBackupJsonFile));
    backupWrite(json, QByteArray::fromStdString(writeCompactJson(map)));
    qDebug().noquote() << QStringLiteral("JSON data written to ") + json;
    for (const auto& entry : texts) {
      const QString folder = entry.first;
      const QString source = QDir(files.templateDirPath()).filePath(folder);
      // A template without its folder keeps only its record.
      if (!backupPlainFolderName(folder) || !QFileInfo(source).isDir()) continue;
      try {
        auto copy = FileToolEX::copyDirectory(source, QDir(staging).filePath(folder));
        co_await copy;
      } catch (const FileToolError& e) {
        llog().e(QStringLiteral("backup: folder %1 not copied: %2").arg(folder, QString::fromUtf8(e.what())));
      }
    }
    llog().d(QString::fromUtf8("复制模板到备份目录 结束"));
    if (sources.pauses) co_await appDelay(1000);
    auto packed = ZipTool::zipFiles(zipPath, staging, password);
    co_await packed;
    if (sources.pauses) co_await appDelay(2000);
    llog().d(QString::fromUtf8("压缩 结束"));
    co_return true;
  } catch (const std::exception& e) {
    qDebug().noquote() << QStringLiteral("Error writing to file: ") + QString::fromUtf8(e.what());
  }
  co_return false;
}

QCoro::Task<bool> recove(QString zipPath, QString namePrefix, BackupSources sources) {
  KestoManager& store = sources.store ? *sources.store : kestoDB();
  const FileTool& files = sources.files ? *sources.files : fileTool();
  const QString temp = backupRestoreFolder(files);
  // What an earlier failed restore left there never joins this one.
  auto cleared = FileToolEX::deleteDirectory(temp);
  co_await cleared;
  QDir().mkpath(temp);
  try {
    const UnzipReport report = ZipTool::unZipFile(temp, zipPath, backupPassword(sources));
    for (const UnzipRejectedEntry& r : report.rejected)
      llog().e(QStringLiteral("restore: entry not written: %1").arg(r.name));
  } catch (const ZipToolError& e) {
    throw BackupRestoreError(e.what());
  }
  QFile json(QDir(temp).filePath(QString::fromLatin1(kBackupJsonFile)));
  if (!json.open(QIODevice::ReadOnly)) throw BackupRestoreError("the file holds no jsonModels.txt");
  const QString text = QString::fromUtf8(json.readAll());
  json.close();
  llog().d(QStringLiteral("json : ") + text);
  if (text.isEmpty()) {
    llog().e(QString::fromUtf8("还原模板数据 失败"));
    co_return false;
  }
  QList<QPair<QString, TemplateModel>> members;
  try {
    members = KestoManager::convertJsonToMapModel(text);
  } catch (const std::exception& e) {
    throw BackupRestoreError(e.what());
  }
  for (const auto& entry : members) {
    const QString member = entry.first;
    const QString folderName = randomSHA1();
    const QString folder = QDir(files.templateDirPath()).filePath(folderName);
    const QString source = QDir(temp).filePath(member);
    const bool hasFolder = backupPlainFolderName(member) && QFileInfo(source).isDir();
    const QStringList written = hasFolder ? backupFilesBelow(source) : QStringList();
    const QDateTime now = QDateTime::currentDateTime();
    TemplateModel restored = entry.second;
    restored.name = namePrefix + QLatin1Char('_') + restored.name;
    restored.createTime = restored.updateTime = DateTimeExtension::format(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    restored.updateTimeStamp = now.toMSecsSinceEpoch();
    restored.localDirectoryName = folderName;
    restored = backupRepointed(restored, member, written, folder);
    const KestoWrite stored = store.addTemplateModel(restored);
    auto done = stored.written();
    const bool kept = co_await done;
    if (!kept) llog().e(QStringLiteral("restore: record %1 not stored").arg(folderName));
    QDir().mkpath(folder);
    if (!hasFolder) continue;
    try {
      auto copy = FileToolEX::copyDirectory(source, folder);
      co_await copy;
      backupWrite(QDir(folder).filePath(QStringLiteral("template.json")), templateModelToJson(restored).toUtf8());
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("restore: folder %1 not complete: %2").arg(folderName, QString::fromUtf8(e.what())));
    }
  }
  if (sources.pauses) co_await appDelay(1000);
  auto removed = FileToolEX::deleteDirectory(temp);
  co_await removed;
  llog().d(QString::fromUtf8("还原模板数据 成功"));
  co_return true;
}
