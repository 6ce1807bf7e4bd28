#include "platform/pictures/picture_file.h"
#include "support/test_registry.h"

#include <link.h>
#include <QDir>
#include <QImageWriter>
#include <QLibraryInfo>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

// The program's PNG pictures are read without the image format plugins; any
// other picture still reads. Each class runs in a process of its own, so the
// first case starts with no plugin loaded.
class PictureFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  static int loadedImagePlugins() {
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          if (info->dlpi_name && QByteArray(info->dlpi_name).contains("/imageformats/")) ++*static_cast<int*>(data);
          return 0;
        },
        &count);
    return count;
  }

  static bool imagePluginsInstalled() {
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    return !plugins.entryList(QDir::Files).isEmpty();
  }

  QString write(const QString& name, const QImage& image, const char* format) {
    const QString path = dir_.filePath(name);
    return image.save(path, format) ? path : QString();
  }

  static QImage sample() {
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 120, 200));
    image.setPixelColor(3, 2, QColor(250, 40, 0));
    return image;
  }

 private slots:
  // First: nothing before it has read or written a picture in this process
  // (writing a PNG asks the plugins too).
  void pngsReadWithoutAnyImagePlugin() {
    QCOMPARE(loadedImagePlugins(), 0);
    const QString resource = QStringLiteral(":/assets/images/null_image.png");
    const QString file = dir_.filePath(QStringLiteral("copied.png"));
    QVERIFY(QFile::copy(resource, file));
    const QImage fromFile = platform::readPictureFile(file);
    QVERIFY(!fromFile.isNull());
    QCOMPARE(platform::readPictureFile(resource), fromFile);
    QCOMPARE(platform::readPictureFilePixmap(resource).size(), fromFile.size());
    // A missing file: no picture, and no plugin asked about it.
    QVERIFY(platform::readPictureFile(dir_.filePath(QStringLiteral("missing.png"))).isNull());
    QVERIFY(platform::readPictureFilePixmap(QStringLiteral(":/assets/no/such/picture@2x.png")).isNull());
    QCOMPARE(loadedImagePlugins(), 0);
    // The toolkit's detecting reader decodes the same picture, and the check
    // sees the plugins it loads for that.
    QCOMPARE(QImage(file), fromFile);
    if (!imagePluginsInstalled()) QSKIP("no image format plugin installed: nothing to load");
    QVERIFY(loadedImagePlugins() > 0);
  }

  // Whatever the name says, the picture reads as its content is.
  void otherPicturesStillRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << QStringLiteral("photo.jpg") << QByteArray("JPEG");
    QTest::newRow("JPEG named .png") << QStringLiteral("photo.png") << QByteArray("JPEG");
    QTest::newRow("BMP named .PNG") << QStringLiteral("scan.PNG") << QByteArray("BMP");
    QTest::newRow("PNG named .PNG") << QStringLiteral("upper.PNG") << QByteArray("PNG");
  }
  void otherPicturesStillRead() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    if (format == "JPEG" && !QImageWriter::supportedImageFormats().contains("jpeg")) QSKIP("no JPEG plugin installed");
    const QString path = write(name, sample(), format.constData());
    QVERIFY(!path.isEmpty());
    QCOMPARE(platform::readPictureFile(path).size(), sample().size());
    const QPixmap pixmap = platform::readPictureFilePixmap(path);
    QCOMPARE(pixmap.size(), sample().size());
  }

  // A picture that changes on disk is read anew, not taken from the cache.
  void changedFileIsReadAgain() {
    QPixmapCache::clear();
    const QString path = dir_.filePath(QStringLiteral("changing.png"));
    QVERIFY(QImage(3, 3, QImage::Format_RGB32).save(path, "PNG"));
    QCOMPARE(platform::readPictureFilePixmap(path).size(), QSize(3, 3));
    QVERIFY(QFile::remove(path));
    QVERIFY(QImage(9, 4, QImage::Format_RGB32).save(path, "PNG"));
    QCOMPARE(platform::readPictureFilePixmap(path).size(), QSize(9, 4));
  }
};

ZANTRO_TEST(PictureFileTest)
#include "test_picture_file.moc"
