/*
 * Takes a picture from the installed file chooser, measures it, shrinks it when it is large, and
 * stores copies named by their content. An ImageToolData record carries the picture between the
 * steps, and whether it holds bytes decides if compressImage may replace the file at its path.
 * Reading and compressing report trouble as a PictureFailure value, while the storing functions
 * answer with an empty path. The chooser must be installed before filePicker or openImageGetData
 * can pick anything.
 */
#include "app/render/image_overlay_tool.h"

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

// The one slot that the setter, the getter and filePicker share; it is created on first use and
// holds null until a chooser is installed.
std::shared_ptr<ImageFileChooser>& pickingChooserSlot() {
  static std::shared_ptr<ImageFileChooser> chooser;
  return chooser;
}

using platform::failure;

PictureResult<QByteArray> pickingReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return failure(PictureFailure::fileNotRead, {path, file.errorString()});
  QByteArray bytes = file.readAll();
  // readAll returns whatever it got before an error, so without this check a partly read file
  // would pass for a whole one.
  if (file.error() != QFileDevice::NoError) return failure(PictureFailure::fileNotRead, {path, file.errorString()});
  return bytes;
}

// Tries the header first, which avoids decoding a large picture, and decodes only when that gives
// no usable size. Content that does not decode yields 0 x 0, not a failure.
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
  // A fresh reader on the rewound buffer, since the first one may already have consumed part of
  // it.
  QImageReader decoding(&buffer);
  const QImage image = decoding.read();
  return image.isNull() ? QSizeF(0, 0) : QSizeF(image.size());
}

// Empties `out` first, so pickingCompress can use the same array for JPEG after a failed WebP try.
bool pickingEncode(const QImage& image, const char* format, int quality, QByteArray& out) {
  out.clear();
  QBuffer buffer(&out);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  return writer.write(image) && !out.isEmpty();
}

// JPEG has no alpha channel; painting over white decides what transparent areas look like.
QImage pickingOnWhite(const QImage& image) {
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  return flat;
}

// WebP where the format can hold the picture, else JPEG on white.
struct PickingCompressed {
  QByteArray bytes;
  QString extension;
};
PictureResult<PickingCompressed> pickingCompress(const QByteArray& source, const QString& path) {
  const QImage image = QImage::fromData(source);
  if (image.isNull()) return failure(PictureFailure::notAPicture, {path});
  QByteArray out;
  // 16383 is the longest side WebP allows, so a picture 20000 pixels wide goes straight to JPEG.
  // The encoding stands last in the condition: it runs only when the size fits, and its failure
  // also falls through to JPEG.
  if (QImageWriter::supportedImageFormats().contains("webp") && image.width() <= 16383 && image.height() <= 16383 &&
      pickingEncode(image, "webp", 60, out))
    return PickingCompressed{out, QStringLiteral(".webp")};
  if (pickingEncode(pickingOnWhite(image), "jpeg", 60, out)) return PickingCompressed{out, QStringLiteral(".jpg")};
  return failure(PictureFailure::notCompressed, {path});
}

// Replaces only a dot inside the last segment: "a.b/photo.png" with ".webp" gives
// "a.b/photo.webp". A name that starts with its only dot, such as ".photo", is kept whole and
// extended.
QString pickingWithExtension(const QString& name, const QString& extension) {
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot > slash + 1 ? name.left(dot) : name) + extension;
}

// folder/name, or the first free stem(n).ext beside it.
QString pickingFreeBeside(const QString& wanted, const QString& own) {
  // The copy's own path counts as free, because the compressed bytes may replace it in place.
  if (!QFileInfo::exists(wanted) || wanted == own) return wanted;
  // An empty extension strips the old one: if "d/a.webp" is taken, stem is "d/a", ext is ".webp"
  // and the first candidate is "d/a(1).webp".
  const QString stem = pickingWithExtension(wanted, QString());
  const QString ext = wanted.mid(stem.size());
  for (int n = 1;; ++n) {
    const QString candidate = stem + QStringLiteral("(%1)").arg(n) + ext;
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a short or failed write
// leaves an earlier file at the path as it was.
bool pickingWriteFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

QString failureText(const platform::Failure<PictureFailure>& failure) {
  switch (failure.kind) {
    case PictureFailure::fileNotRead: return QStringLiteral("%1: %2").arg(failure.arg(0), failure.arg(1));
    case PictureFailure::notAPicture: return QStringLiteral("not a picture: ") + failure.arg(0);
    case PictureFailure::notCompressed: return QStringLiteral("compression failed: ") + failure.arg(0);
    case PictureFailure::copyNotWritten: return QStringLiteral("not written: ") + failure.arg(0);
  }
  // Each enumerator returns above, so only a value outside the enum gets here.
  throw std::logic_error("unknown picture failure");
}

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
  // A path without a slash is its own name, and an empty path gives an empty name.
  data.name = path.section(QLatin1Char('/'), -1);
  data.bytes = std::move(bytes);
  return data;
}

bool ImageToolData::hasImage() const { return !path.isEmpty() && QFileInfo(path).isFile(); }

void setImageFileChooser(std::shared_ptr<ImageFileChooser> chooser) { pickingChooserSlot() = std::move(chooser); }
std::shared_ptr<ImageFileChooser> imageFileChooser() { return pickingChooserSlot(); }

QCoro::Task<std::optional<QString>> filePicker() {
  // Holding its own shared pointer keeps the chooser alive while the coroutine waits, even if
  // another is installed meanwhile.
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

QCoro::Task<PictureResult<ImageToolData>> openImageGetData() {
  const std::optional<QString> picked = co_await filePicker();
  if (!picked) co_return ImageToolData::cancelled();
  // Paths use "/" here; the name is what follows the last one.
  ImageToolData data = ImageToolData::ofPath(*picked);
  if (!data.path.isEmpty()) {
    PictureResult<QByteArray> bytes = pickingReadFile(data.path);
    if (!bytes) co_return bytes.failure();
    data.bytes = std::move(bytes).value();
  }
  // The bytes are already in the record, so the size is measured from memory and the file is not
  // read twice. An empty pick has no bytes and measures 0 x 0.
  const PictureResult<QSizeF> size = getImageSize(data.path, data.bytes);
  if (!size) co_return size.failure();
  data.width = size->width();
  data.height = size->height();
  co_return data;
}

PictureResult<QSizeF> getImageSize(const QString& path, const std::optional<QByteArray>& data,
                                   const QString& imageFile) {
  if (imageFile.isEmpty() && data) return pickingSizeOf(*data);
  if (imageFile.isEmpty() && path.isEmpty()) return QSizeF(0, 0);
  const PictureResult<QByteArray> bytes = pickingReadFile(imageFile.isEmpty() ? path : imageFile);
  if (!bytes) return bytes.failure();
  return pickingSizeOf(*bytes);
}

// Works from the file at the path, not from the record's bytes. Only the encoding changes, never
// the pixel dimensions, so width and height stay valid.
PictureResult<ImageToolData> compressImage(const ImageToolData& data) {
  ImageToolData copy = data.copyWith();
  if (copy.path.isEmpty()) return copy;
  const PictureResult<QByteArray> read = pickingReadFile(copy.path);
  if (!read) return read.failure();
  const QByteArray& source = *read;
  // A file of exactly 1.5 MiB is returned as it is, and smaller files are not even checked for
  // being pictures.
  if (double(source.size()) / 1024 / 1024 <= 1.5) return copy;
  llog().d(QStringLiteral("开始  压缩"), QStringLiteral("压缩"));
  const PictureResult<PickingCompressed> made = pickingCompress(source, copy.path);
  if (!made) return made.failure();
  const auto& [compressed, extension] = *made;
  llog().d(QStringLiteral("结束  压缩"), QStringLiteral("压缩"));
  copy.bytes = compressed;
  copy.name = pickingWithExtension(copy.name, extension);
  // Asks `data`, not `copy`, whose bytes have just been filled. For the same reason a returned
  // compressed record no longer counts as a working copy if it is passed in again.
  if (!data.bytes) {
    // Our own working copy: it takes the compressed bytes and its format's
    // extension; the uncompressed file goes once the new one is written.
    const QString target = pickingFreeBeside(pickingWithExtension(copy.path, extension), copy.path);
    if (!pickingWriteFile(target, compressed)) return failure(PictureFailure::copyNotWritten, {target});
    // When the format kept the same path, the new content already sits there and must not be
    // removed.
    if (target != copy.path) QFile::remove(copy.path);
    copy.path = target;
    // The name is taken again from the target, which may have gained a number such as "(1)".
    copy.name = QFileInfo(target).fileName();
  }
  return copy;
}

PictureResult<QByteArray> compressImageSize(const QString& filePath) {
  const PictureResult<QByteArray> bytes = pickingReadFile(filePath);
  if (!bytes) return bytes.failure();
  const QImage image = QImage::fromData(*bytes);
  if (image.isNull()) {
    platform::consolePrint(QStringLiteral("Failed to decode image"));
    return failure(PictureFailure::notAPicture, {filePath});
  }
  const int w = image.width();
  const int h = image.height();
  // 1200 x 800 becomes 300 x 200, and a small 100 x 50 is enlarged to 300 x 150. For 4000 x 10 the
  // short side truncates to 0, which expandedTo lifts to 1 so that a picture remains.
  const QSize target = w > h ? QSize(300, int(300.0 * h / w)) : QSize(int(300.0 * w / h), 300);
  const QImage scaled = image.scaled(target.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray out;
  if (!pickingEncode(pickingOnWhite(scaled), "jpeg", 100, out))
    return failure(PictureFailure::notCompressed, {filePath});
  return out;
}

// Judges by content, not by file name. Both JPEG spellings give ".jpg", and a format outside the
// list counts as no picture for the storing functions as well.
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

// Equal bytes in the same folder lead to the same path; nothing is written here.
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
  // Compares the content too, so a damaged file under the right name is written anew.
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return target;
  // Closed before the write, since Windows normally refuses to replace an open file.
  existing.close();
  // The result is not looked at: if the folder cannot be made, the write below fails and is
  // logged.
  QDir().mkpath(folder);
  if (!pickingWriteFile(target, bytes)) {
    llog().e(QStringLiteral("storePictureCopy: not written: %1").arg(target));
    return {};
  }
  return target;
}

}  // namespace ImageTool
