/*
 * Gathers what start-up needs from the environment, the command line and icon files, and moves
 * slow decoding off the UI thread. The brand travels as raw bytes into the title, icon-path and
 * trace functions, which keep no state. Icons take two routes: one reads a single image at once
 * and reports an error number, the other decodes on the work pool and posts the result to the
 * application's event loop. The application object must exist before the font, icon and
 * program-description steps run.
 */
#include "host/host_rules.h"

#include "app/core/package_info.h"
#include "app/core/work_pool.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>
#include <QVariant>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host {

QByteArray brandNameFrom(const char* appNameValue) {
  return appNameValue ? QByteArray(appNameValue) : QByteArray(kDefaultAppName);
}

// The environment owns the text getenv returns; brandNameFrom copies it into the byte array.
QByteArray brandName() { return brandNameFrom(std::getenv("APP_Name")); }

QString windowTitleFor(const QByteArray& brand) {
  return brand == "Vellumo" ? QStringLiteral("Vellumo") : QStringLiteral("Zantro");
}

QString iconFileFor(const QByteArray& brand) {
  // The fallback is the opposite of the title's: an unknown brand such as "Test" gets the Zantro
  // title but the Vellumo icon.
  return brand == "Zantro" ? QStringLiteral("windows/runner/resources/zantro_desktop.ico")
                           : QStringLiteral("windows/runner/resources/vellumo_desktop.ico");
}

QByteArray titleTrace(const QByteArray& brand) { return QByteArrayLiteral("xxxxxtitle: ") + brand; }

void printLine(const QByteArray& line) {
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

QString argumentFromUtf8(const QByteArray& bytes) {
  // Keep a leading byte-order mark as a character: the argument is data.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString text = decoder.decode(bytes);
  // Stateless decoding also counts a sequence cut off at the end as an error, so half a character
  // empties the whole text.
  if (decoder.hasError()) return {};
  return text;
}

QStringList collectArguments(int argc, const char* const* argv) {
  QStringList arguments;
  // An argument that fails to decode still takes its place as an empty entry, so later ones keep
  // their positions.
  for (int i = 1; i < argc; ++i) arguments << argumentFromUtf8(QByteArray(argv[i]));
  return arguments;
}

QIcon loadIconFile(const QString& path, int* error) {
  *error = 0;
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!file) {
    *error = errno;
    return {};
  }
  QByteArray bytes;
  char chunk[8192];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, static_cast<qsizetype>(n));
  std::fclose(file);
  // Named, the format goes straight to its plugin; left to detect, the reader
  // would load every other image plugin it tries first.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, QByteArrayLiteral("ico"));
  reader.setAutoDetectImageFormat(false);
  // Reads only the first image in the file; setApplicationIconLater walks through them all.
  const QImage image = reader.read();
  if (image.isNull()) {
    *error = EINVAL;
    return {};
  }
  return QIcon(QPixmap::fromImage(image));
}

void setApplicationIconLater(const QString& path) {
  QPointer<QCoreApplication> app(QCoreApplication::instance());
  workPool()->start([path, app] {
    QList<QImage> images;
    QImageReader reader(path);
    // The reader starts on the first image, so it reads before it jumps. An image that fails is
    // skipped: three images with one unreadable give two pixmaps.
    do {
      QImage image;
      if (reader.read(&image)) images << image;
    } while (reader.jumpToNextImage());
    if (images.isEmpty() || !app) return;
    // Pixmaps only on the UI thread.
    QMetaObject::invokeMethod(
        app.data(),
        [images] {
          QIcon icon;
          for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
          QApplication::setWindowIcon(icon);
        },
        Qt::QueuedConnection);
  });
}

void readFontsLater() {
  // The list is thrown away; the call is made to fill the font database.
  workPool()->start([] { (void)QFontDatabase::families(); });
}

void describeProgram(QCoreApplication& app) {
  QCoreApplication::setOrganizationName(QStringLiteral(ZANTRO_COMPANY_NAME));
  QCoreApplication::setApplicationName(QStringLiteral(ZANTRO_PRODUCT_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZANTRO_VERSION_TEXT));
  app.setProperty(kPackageNameProperty, QStringLiteral(ZANTRO_INTERNAL_NAME));
}

}  // namespace host
