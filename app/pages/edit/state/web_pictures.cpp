/*
 * Downloads a picture from the web into a folder and returns its path, or nothing on failure. The
 * file name is built from a digest of the address, so the folder itself serves as the cache: a
 * later call for the same address finds the file and skips the network. Fetched bytes must decode
 * as an image before they are written.
 */
#include "app/pages/edit/state/web_pictures.h"

#include "app/core/llog.h"
#include "app/net/net_file_download.h"

#include <qcoro/qcoronetworkreply.h>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>
#include <memory>

namespace {

const QStringList& webPictureExtensions() {
  static const QStringList list{"png", "jpg", "jpeg", "gif", "bmp", "webp"};
  return list;
}

QString webPictureDigest(const QString& address) {
  return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace

bool isWebPictureAddress(const QString& source) {
  const QUrl url(source);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Only the path's suffix counts, in lower case: a path ending in Cat.PNG gives the digest plus
// .png, while view.php gives the bare digest and leaves the suffix to be settled from the content.
QString webPictureBaseName(const QString& address) {
  const QString suffix = QFileInfo(QUrl(address).path()).suffix().toLower();
  const QString digest = webPictureDigest(address);
  return webPictureExtensions().contains(suffix) ? digest + QLatin1Char('.') + suffix : digest;
}

QCoro::Task<std::optional<QString>> downloadWebPicture(QString address, QString folder, int timeoutMs) {
  if (!isWebPictureAddress(address)) {
    llog().e(QStringLiteral("web picture refused: not an http or https address"));
    co_return std::nullopt;
  }
  const QDir dir(folder);
  const QString base = webPictureBaseName(address);
  // A file made earlier for this address: the name carries its digest.
  const QStringList earlier = dir.entryList({base, webPictureDigest(address) + ".*"}, QDir::Files);
  if (!earlier.isEmpty()) co_return dir.filePath(earlier.first());

  // Within the picture cap and deadline, never more in memory.
  NetDownloadLimits limits = netDownloadLimits(NetDownloadKind::picture);
  // The caller's timeout replaces only the idle limit; the other picture limits stay.
  limits.idle = std::chrono::milliseconds(timeoutMs);
  QCoro::Task<NetDownloadResult> pending = netDownloadBytes(QUrl(address), limits);
  const NetDownloadResult got = co_await std::move(pending);
  if (!got) {
    llog().e(QStringLiteral("web picture not fetched: %1").arg(failureText(got.failure())));
    co_return std::nullopt;
  }
  const QByteArray& bytes = got->body;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QString format = QString::fromLatin1(reader.format()).toLower();
  // The format is detected from the bytes, and a full read has to succeed too, so an error page
  // sent in place of a picture is not stored.
  if (format.isEmpty() || reader.read().isNull()) {
    llog().e(QStringLiteral("web picture refused: the answer is no picture"));
    co_return std::nullopt;
  }
  QString name = base;
  // The digest is hexadecimal, so a dot means the address already gave a known suffix.
  if (!name.contains(QLatin1Char('.')))
    name += QLatin1Char('.') + (format == QLatin1String("jpeg") ? QStringLiteral("jpg") : format);
  if (!QDir().mkpath(folder)) co_return std::nullopt;
  const QString target = dir.filePath(name);
  // Another call for the same address may have stored the file during the wait above.
  if (QFileInfo::exists(target)) co_return target;
  // QSaveFile puts the data under the target name only at commit, so a failed write leaves no
  // partial picture there for later calls to pick up.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    llog().e(QStringLiteral("web picture not written: %1").arg(target));
    co_return std::nullopt;
  }
  co_return target;
}
