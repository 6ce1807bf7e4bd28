#include "app/core/zip_tool.h"

#include <algorithm>

#include "app/core/file_tool_ex.h"
#include "app/core/llog.h"
#include "app/core/work_pool.h"
#include "platform/zip/aes_zip_writer.h"
#include "platform/zip/zip_reader.h"

#include <qcoro/qcorofuture.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

namespace {

using platform::failure;
using ZF = ZipToolFailure;

struct ZipToolPackState {
  platform::zip::AesZipWriter writer;
  QDateTime packedAt;
  QSet<QString> openFolders;  // canonical paths on the current descent
};

// The archive's failure as the zip tool reports it: a password or an
// authentication code is named, anything else passes on in its words.
platform::Failure<ZipToolFailure> zipToolFromArchive(const platform::Failure<platform::zip::ZipFailure>& why) {
  using platform::zip::ZipFailure;
  switch (why.kind) {
    case ZipFailure::noPassword:
    case ZipFailure::wrongPassword: return failure(ZF::wrongPassword);
    case ZipFailure::authenticationDiffers: return failure(ZF::authenticationDiffers);
    default: return failure(ZF::archive, {platform::zip::failureText(why)});
  }
}

// Adds the files of `folder` (relative path `rel` below the root).
ZipToolResult<void> zipToolAddFolder(ZipToolPackState& st, const QString& folder, const QStringList& rel) {
  if (const auto listing = file_tool_detail::listable(folder); !listing)
    return failure(ZF::folderNotListed, listing.failure().args);
  const QFileInfo fi(folder);
  // Links are followed; a link back into the descent would never end.
  const QString canonical = fi.canonicalFilePath();
  if (st.openFolders.contains(canonical)) return {};
  st.openFolders.insert(canonical);
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& e : entries) {
    QStringList parts = rel;
    parts << e.fileName();
    if (e.isDir()) {
      if (auto added = zipToolAddFolder(st, e.filePath(), parts); !added) return added;
    } else if (e.isFile()) {
      QFile f(e.filePath());
      if (!f.open(QIODevice::ReadOnly)) return failure(ZF::fileNotOpened, {e.filePath(), f.errorString()});
      const QByteArray data = f.readAll();
      if (f.error() != QFileDevice::NoError) return failure(ZF::fileNotRead, {e.filePath(), f.errorString()});
      // The backup's own form on every system: "\" in front and between.
      const QString name = QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
      if (const auto added = st.writer.addFile(name.toUtf8(), data, st.packedAt); !added)
        return zipToolFromArchive(added.failure());
    }
  }
  st.openFolders.remove(canonical);
  return {};
}

ZipToolResult<void> zipToolPack(const QString& zipFilePath, const QString& folderPath, const QString& password) {
  ZipToolPackState st{platform::zip::AesZipWriter(password.toUtf8()), QDateTime::currentDateTime(), {}};
  if (auto added = zipToolAddFolder(st, folderPath, {}); !added) return added;
  const platform::zip::ZipResult<QByteArray> image = st.writer.finish();
  if (!image) return zipToolFromArchive(image.failure());
  QSaveFile out(zipFilePath);
  if (!out.open(QIODevice::WriteOnly) || out.write(*image) != image->size() || !out.commit())
    return failure(ZF::fileNotWritten, {zipFilePath, out.errorString()});
  return {};
}

bool zipToolIsDrive(const QString& component) {
  return component.size() >= 2 && component[1] == QLatin1Char(':') && component[0].isLetter() &&
         component[0].unicode() < 128;
}

// The path components below the target for an entry name, or nothing when
// the name is unsafe. Either separator splits (backups made on Windows use
// "\"); the first character is the leading separator of the backup's names.
std::optional<QStringList> zipToolEntryPath(const QString& name) {
  static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
  if (name.isEmpty() || name.contains(QChar(0))) return std::nullopt;
  const QStringList whole = name.split(separators);
  if (whole.contains(QStringLiteral(".."))) return std::nullopt;
  if (zipToolIsDrive(whole.first())) return std::nullopt;
  const QString rest = name.mid(1);
  if (rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\'))) return std::nullopt;
  // The name less its first character is what is joined to the target:
  // "a.." names its parent.
  QStringList parts;
  for (const QString& p : rest.split(separators)) {
    if (p == QStringLiteral("..")) return std::nullopt;
    if (!p.isEmpty() && p != QStringLiteral(".")) parts << p;
  }
  if (!parts.isEmpty() && zipToolIsDrive(parts.first())) return std::nullopt;
  return parts;
}

bool zipToolInside(const QString& canonicalRoot, const QString& canonical) {
  return canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Makes the folders of `parts` below the target one level at a time and
// refuses to pass through a link, so nothing is created outside it.
// Returns the folder path, "" when a link is in the way.
ZipToolResult<QString> zipToolMakeFolders(const QString& target, const QString& canonicalTarget,
                                          const QStringList& parts) {
  QString path = target;
  for (const QString& p : parts) {
    path += QLatin1Char('/') + p;
    const QFileInfo fi(path);
    if (fi.isSymLink()) return QString();
    if (fi.exists() ? !fi.isDir() : !QDir().mkdir(path)) return failure(ZF::folderNotMade, {path});
  }
  if (!zipToolInside(canonicalTarget, QFileInfo(path).canonicalFilePath())) return QString();
  return path;
}

struct ZipToolPlanned {
  qint64 index;
  QString name;
  QStringList parts;
  bool isFolder;
};

}  // namespace

QString failureText(const platform::Failure<ZipToolFailure>& failure) {
  switch (failure.kind) {
    // The file tools' own sentences, so that both tell a folder alike.
    case ZipToolFailure::folderNotListed:
      return failureText(platform::failure(FileToolFailure::folderNotListed, failure.args));
    case ZipToolFailure::fileNotOpened:
      return QStringLiteral("Cannot open file, path = '%1' (%2)").arg(failure.arg(0), failure.arg(1));
    case ZipToolFailure::fileNotRead:
      return QStringLiteral("Cannot read file, path = '%1' (%2)").arg(failure.arg(0), failure.arg(1));
    case ZipToolFailure::fileNotWritten:
      return QStringLiteral("Cannot write file, path = '%1' (%2)").arg(failure.arg(0), failure.arg(1));
    case ZipToolFailure::folderNotMade:
      return failureText(platform::failure(FileToolFailure::folderNotMade, failure.args));
    case ZipToolFailure::tooManyEntries:
      return QStringLiteral("Too many entries in '%1' (%2)").arg(failure.arg(0), failure.arg(1));
    case ZipToolFailure::wrongPassword: return QStringLiteral("password error");
    case ZipToolFailure::authenticationDiffers: return QStringLiteral("macs don't match");
    case ZipToolFailure::archive: return failure.arg(0);
  }
  throw std::logic_error("unknown zip tool failure");
}

QCoro::Task<ZipToolResult<void>> ZipTool::zipFiles(QString zipFilePath, QString folderPath, QString password) {
  co_return co_await QtConcurrent::run(workPool(), zipToolPack, zipFilePath, folderPath, password);
}

ZipToolResult<UnzipReport> ZipTool::unZipFile(const QString& targetFolderPath, const QString& zipFilePath,
                                              const QString& password, const UnzipLimits& limits) {
  QFile file(zipFilePath);
  if (!file.open(QIODevice::ReadOnly)) return failure(ZF::fileNotOpened, {zipFilePath, file.errorString()});
  QByteArray image = file.readAll();
  if (file.error() != QFileDevice::NoError) return failure(ZF::fileNotRead, {zipFilePath, file.errorString()});
  file.close();

  UnzipReport report;
  const qint64 archiveBytes = image.size();
  const platform::zip::ZipResult<platform::zip::ZipReader> opened =
      platform::zip::ZipReader::open(std::move(image), password.toUtf8());
  if (!opened) return zipToolFromArchive(opened.failure());
  const platform::zip::ZipReader& reader = *opened;
  const qint64 count = reader.count();
  if (count > limits.maxEntries) return failure(ZF::tooManyEntries, {zipFilePath, QString::number(count)});

  // Every name and size is judged before the first byte is written.
  QList<ZipToolPlanned> plan;
  qint64 total = 0;
  auto reject = [&](const QString& name, UnzipRejectedEntry::Reason why) {
    report.rejected.append({name, why});
    llog().e(QStringLiteral("unzip: skipped entry \"%1\" (%2)")
                 .arg(name, why == UnzipRejectedEntry::Reason::tooLarge ? QStringLiteral("too large")
                                                                        : QStringLiteral("unsafe name")));
  };
  // Small entries may expand a lot (a run of blanks); they are covered by
  // the total, which the archive's own size bounds too.
  constexpr qint64 kRatioFreeBytes = 1 << 20;
  const qint64 totalCap = limits.maxRatio > 0
                              ? std::min(limits.maxTotalBytes, kRatioFreeBytes + archiveBytes * limits.maxRatio)
                              : limits.maxTotalBytes;
  for (qint64 i = 0; i < count; ++i) {
    const platform::zip::ZipResult<platform::zip::ZipEntryInfo> listed = reader.entry(i);
    if (!listed) return zipToolFromArchive(listed.failure());
    const platform::zip::ZipEntryInfo& info = *listed;
    const bool isFolder = info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
    const std::optional<QStringList> parts = zipToolEntryPath(info.name);
    if (!parts || (!isFolder && parts->isEmpty())) {
      reject(info.name, UnzipRejectedEntry::Reason::unsafeName);
      continue;
    }
    if (!isFolder) {
      const bool bomb = limits.maxRatio > 0 && info.size > quint64(kRatioFreeBytes) &&
                        info.size / std::max<quint64>(1, info.compressedSize) >= quint64(limits.maxRatio);
      if (bomb || info.size > quint64(limits.maxEntryBytes) || qint64(info.size) > totalCap - total) {
        reject(info.name, UnzipRejectedEntry::Reason::tooLarge);
        continue;
      }
      total += qint64(info.size);
    }
    plan.append({i, info.name, *parts, isFolder});
  }

  // A file where another entry needs a folder (the name of a folder, or
  // one that resolves to it) would fail half-way through: it is skipped.
  QSet<QString> folderPaths;
  for (const ZipToolPlanned& p : plan) {
    const qsizetype depth = p.isFolder ? p.parts.size() : p.parts.size() - 1;
    for (qsizetype d = 1; d <= depth; ++d) folderPaths.insert(p.parts.mid(0, d).join(QLatin1Char('/')));
  }
  for (qsizetype i = plan.size() - 1; i >= 0; --i) {
    if (plan[i].isFolder || !folderPaths.contains(plan[i].parts.join(QLatin1Char('/')))) continue;
    reject(plan[i].name, UnzipRejectedEntry::Reason::unsafeName);
    plan.removeAt(i);
  }

  if (plan.isEmpty()) return report;
  if (!QDir().mkpath(targetFolderPath)) return failure(ZF::folderNotMade, {targetFolderPath});
  const QString target = QDir::cleanPath(QFileInfo(targetFolderPath).absoluteFilePath());
  const QString canonicalTarget = QFileInfo(target).canonicalFilePath();

  for (const ZipToolPlanned& p : plan) {
    const QStringList folders = p.isFolder ? p.parts : p.parts.mid(0, p.parts.size() - 1);
    const ZipToolResult<QString> folder = zipToolMakeFolders(target, canonicalTarget, folders);
    if (!folder) return folder.failure();
    if (folder->isEmpty()) {
      reject(p.name, UnzipRejectedEntry::Reason::unsafeName);
      continue;
    }
    if (p.isFolder) continue;
    const QString path = *folder + QLatin1Char('/') + p.parts.last();
    if (QFileInfo(path).isSymLink()) {
      reject(p.name, UnzipRejectedEntry::Reason::unsafeName);
      continue;
    }
    // Read whole before opening the file, so a damaged entry leaves any
    // earlier file of that name as it was.
    const platform::zip::ZipResult<QByteArray> content = reader.read(p.index, limits.maxEntryBytes);
    if (!content) return zipToolFromArchive(content.failure());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*content) != content->size())
      return failure(ZF::fileNotWritten, {path, out.errorString()});
    report.written << path;
  }
  return report;
}
