#include "app/core/zip_tool.h"

#include <algorithm>

#include "app/core/file_tool_ex.h"
#include "app/core/llog.h"
#include "platform/zip/aes_zip_writer.h"
#include "platform/zip/zip_reader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <qcoro/qcorofuture.h>

namespace {

struct ZipToolPackState {
  platform::zip::AesZipWriter writer;
  QDateTime packedAt;
  QSet<QString> openFolders;  // canonical paths on the current descent
};

// Adds the files of `folder` (relative path `rel` below the root); returns an
// error text or nothing.
std::optional<QString> zipToolAddFolder(ZipToolPackState& st, const QString& folder, const QStringList& rel) {
  if (auto problem = file_tool_detail::listingProblem(folder)) return problem;
  const QFileInfo fi(folder);
  // Links are followed; a link back into the descent would never end.
  const QString canonical = fi.canonicalFilePath();
  if (st.openFolders.contains(canonical)) return std::nullopt;
  st.openFolders.insert(canonical);
  const QFileInfoList entries = QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& e : entries) {
    QStringList parts = rel;
    parts << e.fileName();
    if (e.isDir()) {
      if (auto err = zipToolAddFolder(st, e.filePath(), parts)) return err;
    } else if (e.isFile()) {
      QFile f(e.filePath());
      if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open file, path = '%1' (%2)").arg(e.filePath(), f.errorString());
      const QByteArray data = f.readAll();
      if (f.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read file, path = '%1' (%2)").arg(e.filePath(), f.errorString());
      // The backup's own form on every system: "\" in front and between.
      const QString name = QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
      try {
        st.writer.addFile(name.toUtf8(), data, st.packedAt);
      } catch (const platform::zip::ZipError& ze) {
        return QString::fromUtf8(ze.what());
      }
    }
  }
  st.openFolders.remove(canonical);
  return std::nullopt;
}

std::optional<QString> zipToolPack(const QString& zipFilePath, const QString& folderPath, const QString& password) {
  ZipToolPackState st{platform::zip::AesZipWriter(password.toUtf8()), QDateTime::currentDateTime(), {}};
  if (auto err = zipToolAddFolder(st, folderPath, {})) return err;
  QByteArray image;
  try {
    image = st.writer.finish();
  } catch (const platform::zip::ZipError& ze) {
    return QString::fromUtf8(ze.what());
  }
  QSaveFile out(zipFilePath);
  if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size() || !out.commit())
    return QStringLiteral("Cannot write file, path = '%1' (%2)").arg(zipFilePath, out.errorString());
  return std::nullopt;
}

QString zipToolErrorText(const platform::zip::ZipError& e) {
  switch (e.kind()) {
    case platform::zip::ZipError::Kind::password: return QStringLiteral("password error");
    case platform::zip::ZipError::Kind::authentication: return QStringLiteral("macs don't match");
    default: return QString::fromUtf8(e.what());
  }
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
// Returns the folder path, or nothing when a link is in the way.
std::optional<QString> zipToolMakeFolders(const QString& target, const QString& canonicalTarget,
                                          const QStringList& parts) {
  QString path = target;
  for (const QString& p : parts) {
    path += QLatin1Char('/') + p;
    const QFileInfo fi(path);
    if (fi.isSymLink()) return std::nullopt;
    if (fi.exists() ? !fi.isDir() : !QDir().mkdir(path))
      throw ZipToolError(QStringLiteral("Cannot create directory, path = '%1'").arg(path).toStdString());
  }
  if (!zipToolInside(canonicalTarget, QFileInfo(path).canonicalFilePath())) return std::nullopt;
  return path;
}

struct ZipToolPlanned {
  qint64 index;
  QString name;
  QStringList parts;
  bool isFolder;
};

}  // namespace

QCoro::Task<void> ZipTool::zipFiles(QString zipFilePath, QString folderPath, QString password) {
  const std::optional<QString> error = co_await QtConcurrent::run(zipToolPack, zipFilePath, folderPath, password);
  if (error) throw ZipToolError(error->toStdString());
}

UnzipReport ZipTool::unZipFile(const QString& targetFolderPath, const QString& zipFilePath, const QString& password,
                               const UnzipLimits& limits) {
  QFile file(zipFilePath);
  if (!file.open(QIODevice::ReadOnly))
    throw ZipToolError(QStringLiteral("Cannot open file, path = '%1' (%2)").arg(zipFilePath, file.errorString()).toStdString());
  QByteArray image = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw ZipToolError(QStringLiteral("Cannot read file, path = '%1' (%2)").arg(zipFilePath, file.errorString()).toStdString());
  file.close();

  UnzipReport report;
  const qint64 archiveBytes = image.size();
  try {
    const platform::zip::ZipReader reader(std::move(image), password.toUtf8());
    const qint64 count = reader.count();
    if (count > limits.maxEntries)
      throw ZipToolError(QStringLiteral("Too many entries in '%1' (%2)").arg(zipFilePath).arg(count).toStdString());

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
    const qint64 totalCap =
        limits.maxRatio > 0 ? std::min(limits.maxTotalBytes, kRatioFreeBytes + archiveBytes * limits.maxRatio)
                            : limits.maxTotalBytes;
    for (qint64 i = 0; i < count; ++i) {
      const platform::zip::ZipEntryInfo info = reader.entry(i);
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
    if (!QDir().mkpath(targetFolderPath))
      throw ZipToolError(QStringLiteral("Cannot create directory, path = '%1'").arg(targetFolderPath).toStdString());
    const QString target = QDir::cleanPath(QFileInfo(targetFolderPath).absoluteFilePath());
    const QString canonicalTarget = QFileInfo(target).canonicalFilePath();

    for (const ZipToolPlanned& p : plan) {
      const QStringList folders = p.isFolder ? p.parts : p.parts.mid(0, p.parts.size() - 1);
      const std::optional<QString> folder = zipToolMakeFolders(target, canonicalTarget, folders);
      if (!folder) {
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
      const QByteArray content = reader.read(p.index, limits.maxEntryBytes);
      QFile out(path);
      if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size())
        throw ZipToolError(QStringLiteral("Cannot write file, path = '%1' (%2)").arg(path, out.errorString()).toStdString());
      report.written << path;
    }
  } catch (const platform::zip::ZipError& e) {
    throw ZipToolError(zipToolErrorText(e).toStdString());
  }
  return report;
}
