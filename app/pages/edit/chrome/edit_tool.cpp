/*
 * Lets the user pick a picture and, when a folder is given, stores it there. The picked name is
 * first reduced to a plain file name, then numbered until it is free, and the bytes are written
 * last.
 */
#include "app/pages/edit/chrome/edit_tool.h"

#include "app/controls/toast.h"
#include "app/core/llog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

EditTool& EditTool::instance() {
  static EditTool tool;
  return tool;
}

QString safePictureName(const QString& name) {
  QString base = name;
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  base = base.section(QLatin1Char('/'), -1);
  QString out;
  for (const QChar c : base)
    if (c.unicode() >= 0x20 && c != QLatin1Char(':') && c != QChar(0x7f)) out += c;
  // Trimmed before the dots go, so spaces cannot hide a leading dot. For example "pics\.a:b.png"
  // becomes ".a:b.png", then ".ab.png", then "ab.png".
  out = out.trimmed();
  while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);
  return out.isEmpty() ? QStringLiteral("image.jpg") : out;
}

// With "photo.jpg" taken the next try is "photo(1).jpg"; a name without a dot gets the number at
// its end. The template's own names count as taken in any letter case, even before those files
// exist.
QString freePicturePath(const QString& folder, const QString& name) {
  const QDir dir(folder);
  const QString safe = safePictureName(name);
  auto taken = [&](const QString& n) {
    return n.compare(QLatin1String("template.json"), Qt::CaseInsensitive) == 0 ||
           n.compare(QLatin1String("preview.png"), Qt::CaseInsensitive) == 0 || QFileInfo::exists(dir.filePath(n));
  };
  if (!taken(safe)) return dir.filePath(safe);
  const int dot = safe.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? safe.left(dot) : safe;
  const QString ext = dot > 0 ? safe.mid(dot) : QString();
  for (int n = 1;; ++n) {
    const QString candidate = stem + QStringLiteral("(%1)").arg(n) + ext;
    if (!taken(candidate)) return dir.filePath(candidate);
  }
}

QCoro::Task<std::optional<ImageToolData>> EditTool::selectImage(std::optional<QString> savePath) {
  if (busy_) co_return std::nullopt;
  EditorPictures* pictures = editorServices().pictures();
  if (!pictures) {
    logMissingService("pictures");
    co_return std::nullopt;
  }
  // Set before the wait, because other calls can run while the picker is open.
  busy_ = true;
  std::optional<ImageToolData> picked;
  try {
    picked = co_await pictures->openImageGetData();
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("selectImage: %1").arg(QString::fromUtf8(e.what())));
  }
  busy_ = false;
  // Checked before the bytes, so that a cancelled pick shows no failure toast.
  if (picked && picked->isCancelled) co_return ImageToolData::cancelled();
  if (picked && picked->bytes && !picked->bytes->isEmpty() && picked->width > 0 && picked->height > 0) {
    if (savePath) {
      QDir().mkpath(*savePath);
      const QString target = freePicturePath(*savePath, picked->name);
      // QSaveFile puts the file in place only on commit, so a failed write leaves no partial
      // picture under the target name.
      QSaveFile file(target);
      if (!file.open(QIODevice::WriteOnly) || file.write(*picked->bytes) != picked->bytes->size() || !file.commit()) {
        llog().e(QStringLiteral("selectImage: not written: %1").arg(target));
        showToastLocalize(QStringLiteral("TheOperationFailed,pleaseTryAgain"));
        co_return std::nullopt;
      }
      picked->path = target;
    }
    co_return picked;
  }
  showToastLocalize(QStringLiteral("TheOperationFailed,pleaseTryAgain"));
  co_return std::nullopt;
}
