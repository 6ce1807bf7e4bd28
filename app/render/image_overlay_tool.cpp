#include "app/render/image_overlay_tool.h"

#include "app/core/file_tool_ex.h"
#include "app/core/llog.h"
#include "platform/console/console.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {

std::shared_ptr<ImageFileChooser>& pickingChooserSlot() {
  static std::shared_ptr<ImageFileChooser> chooser;
  return chooser;
}

QByteArray pickingReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw FileToolError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw FileToolError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
  return bytes;
}

QSizeF pickingSizeOf(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  if (size.isValid() && size.width() > 0 && size.height() > 0 && reader.canRead()) return QSizeF(size);
  // Some readers only know the size once they decode.
  buffer.seek(0);
  QImageReader decoding(&buffer);
  const QImage image = decoding.read();
  return image.isNull() ? QSizeF(0, 0) : QSizeF(image.size());
}

bool pickingEncode(const QImage& image, const char* format, int quality, QByteArray& out) {
  out.clear();
  QBuffer buffer(&out);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  return writer.write(image) && !out.isEmpty();
}

QImage pickingOnWhite(const QImage& image) {
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  return flat;
}

// WebP where the format can hold the picture, else JPEG on white.
std::pair<QByteArray, QString> pickingCompress(const QByteArray& source, const QString& path) {
  const QImage image = QImage::fromData(source);
  if (image.isNull()) throw ImageCompressError(("not a picture: " + path).toStdString());
  QByteArray out;
  if (QImageWriter::supportedImageFormats().contains("webp") && image.width() <= 16383 && image.height() <= 16383 &&
      pickingEncode(image, "webp", 60, out))
    return {out, QStringLiteral(".webp")};
  if (pickingEncode(pickingOnWhite(image), "jpeg", 60, out)) return {out, QStringLiteral(".jpg")};
  throw ImageCompressError(("compression failed: " + path).toStdString());
}

QString pickingWithExtension(const QString& name, const QString& extension) {
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot > slash + 1 ? name.left(dot) : name) + extension;
}

// folder/name, or the first free stem(n).ext beside it.
QString pickingFreeBeside(const QString& wanted, const QString& own) {
  if (!QFileInfo::exists(wanted) || wanted == own) return wanted;
  const QString stem = pickingWithExtension(wanted, QString());
  const QString ext = wanted.mid(stem.size());
  for (int n = 1;; ++n) {
    const QString candidate = stem + QStringLiteral("(%1)").arg(n) + ext;
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

bool pickingWriteFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

ImageToolData ImageToolData::copyWith() const {
  ImageToolData copy = *this;
  copy.isCancelled = false;
  return copy;
}

ImageToolData ImageToolData::cancelled() {
  ImageToolData data;
  data.isCancelled = true;
  return data;
}

ImageToolData ImageToolData::ofPath(const QString& path, std::optional<QByteArray> bytes) {
  ImageToolData data;
  data.path = path;
  data.name = path.section(QLatin1Char('/'), -1);
  data.bytes = std::move(bytes);
  return data;
}

bool ImageToolData::hasImage() const { return !path.isEmpty() && QFileInfo(path).isFile(); }

void setImageFileChooser(std::shared_ptr<ImageFileChooser> chooser) { pickingChooserSlot() = std::move(chooser); }
std::shared_ptr<ImageFileChooser> imageFileChooser() { return pickingChooserSlot(); }

QCoro::Task<std::optional<QString>> filePicker() {
  const std::shared_ptr<ImageFileChooser> chooser = pickingChooserSlot();
  if (!chooser) {
    llog().e(QStringLiteral("filePicker: no file chooser installed"));
    co_return std::nullopt;
  }
  QStringList extensions;
  extensions << QStringLiteral("jpg") << QStringLiteral("png") << QStringLiteral("jpeg");
  std::optional<QString> picked = co_await chooser->chooseFile(extensions);
  co_return picked;
}

namespace ImageTool {

QCoro::Task<ImageToolData> openImageGetData() {
  const std::optional<QString> picked = co_await filePicker();
  if (!picked) co_return ImageToolData::cancelled();
  // Paths use "/" here; the name is what follows the last one.
  ImageToolData data = ImageToolData::ofPath(*picked);
  if (!data.path.isEmpty()) data.bytes = pickingReadFile(data.path);
  const QSizeF size = getImageSize(data.path, data.bytes);
  data.width = size.width();
  data.height = size.height();
  co_return data;
}

QSizeF getImageSize(const QString& path, const std::optional<QByteArray>& data, const QString& imageFile) {
  if (!imageFile.isEmpty()) return pickingSizeOf(pickingReadFile(imageFile));
  if (data) return pickingSizeOf(*data);
  if (path.isEmpty()) return QSizeF(0, 0);
  return pickingSizeOf(pickingReadFile(path));
}

ImageToolData compressImage(const ImageToolData& data) {
  ImageToolData copy = data.copyWith();
  if (copy.path.isEmpty()) return copy;
  const QByteArray source = pickingReadFile(copy.path);
  if (double(source.size()) / 1024 / 1024 <= 1.5) return copy;
  llog().d(QStringLiteral("开始  压缩"), QStringLiteral("压缩"));
  auto [compressed, extension] = pickingCompress(source, copy.path);
  llog().d(QStringLiteral("结束  压缩"), QStringLiteral("压缩"));
  copy.bytes = compressed;
  copy.name = pickingWithExtension(copy.name, extension);
  if (!data.bytes) {
    // Our own working copy: it takes the compressed bytes and its format's
    // extension; the uncompressed file goes once the new one is written.
    const QString target = pickingFreeBeside(pickingWithExtension(copy.path, extension), copy.path);
    if (!pickingWriteFile(target, compressed)) throw FileToolError(("not written: " + target).toStdString());
    if (target != copy.path) QFile::remove(copy.path);
    copy.path = target;
    copy.name = QFileInfo(target).fileName();
  }
  return copy;
}

std::optional<QByteArray> compressImageSize(const QString& filePath) {
  const QImage image = QImage::fromData(pickingReadFile(filePath));
  if (image.isNull()) {
    platform::consolePrint(QStringLiteral("Failed to decode image"));
    return std::nullopt;
  }
  const int w = image.width();
  const int h = image.height();
  const QSize target = w > h ? QSize(300, int(300.0 * h / w)) : QSize(int(300.0 * w / h), 300);
  const QImage scaled = image.scaled(target.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray out;
  if (!pickingEncode(pickingOnWhite(scaled), "jpeg", 100, out)) return std::nullopt;
  return out;
}

QString pictureExtension(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) return {};
  const QByteArray format = reader.format().toLower();
  if (format == "jpeg" || format == "jpg") return QStringLiteral(".jpg");
  static const QList<QByteArray> known = {"png", "webp", "gif", "bmp", "tiff", "tif"};
  return known.contains(format) ? QStringLiteral(".") + QString::fromLatin1(format) : QString();
}

QString generatedPicturePath(const QString& folder, const QByteArray& bytes) {
  const QString extension = pictureExtension(bytes);
  if (extension.isEmpty()) return {};
  const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  return QDir(folder).filePath(digest + extension);
}

QString storePictureCopy(const QString& folder, const QByteArray& bytes) {
  const QString target = generatedPicturePath(folder, bytes);
  if (target.isEmpty()) return {};
  QFile existing(target);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return target;
  existing.close();
  QDir().mkpath(folder);
  if (!pickingWriteFile(target, bytes)) {
    llog().e(QStringLiteral("storePictureCopy: not written: %1").arg(target));
    return {};
  }
  return target;
}

}  // namespace ImageTool
