// Picking, measuring and compressing pictures on real files, with the file
// dialog replaced by a chooser that answers as a user would.
#include "app/render/image_overlay_tool.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Stands in for the file dialog. Each call gives the same answer, with nullopt playing a cancelled
// dialog, and logs the extensions it was offered so a test can check both the filter and the
// number of calls.
class AnsweringChooser final : public ImageFileChooser {
 public:
  explicit AnsweringChooser(std::optional<QString> answer) : answer_(std::move(answer)) {}
  QCoro::Task<std::optional<QString>> chooseFile(QStringList extensions) override {
    asked << extensions;
    // Returning a local copy leaves answer_ intact, so a second call is answered the same way.
    std::optional<QString> answer = answer_;
    co_return answer;
  }
  QList<QStringList> asked;

 private:
  std::optional<QString> answer_;
};

QByteArray pickingEncoded(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return out;
}

// A PNG of noise (it does not shrink) padded after its end to exactly n bytes.
QByteArray pickingNoisePng(qint64 n) {
  // 640 * 640 pixels at three colour bytes each come to 1228800 bytes before PNG overhead. Noise
  // stays near that size, which leaves room to pad up to the 1572864 and 1572865 bytes the tests
  // ask for.
  QImage image(640, 640, QImage::Format_RGB32);
  // The fixed seed gives the same noise, and so the same picture, on every run.
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
  QByteArray png = pickingEncoded(image, "PNG");
  // Padding only lengthens the array, so a picture already above n could not be brought to the
  // wanted size.
  if (png.size() > n) qFatal("noise picture larger than wanted");
  // PNG decoders stop at the end chunk, so the zeros change the file size but not the decoded
  // picture.
  png.append(QByteArray(n - png.size(), '\0'));
  return png;
}

// A failed check marks the running test as failed, but by default it returns only from this
// helper; the calling test goes on. The file is flushed when the QFile is destroyed.
void pickingWrite(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, so comparing it with non-empty bytes fails
// the test.
QByteArray pickingRead(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The reader sees only a buffer and no file name, so the format is detected from the content. This
// lets the tests notice a file whose extension and content disagree.
QByteArray pickingFormat(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer).format();
}

}  // namespace

// The temporary folder lives as long as the test object, so files of one test remain while later
// ones run. Tests that count or list a whole folder therefore create their own, or filter by a
// name of their own.
class ImagePickingTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  // Qt Test runs this after every test function and every data row, so an installed chooser is not
  // left in place for the next one.
  void cleanup() { setImageFileChooser(nullptr); }

  void cancelledDialogGivesNothing() {
    auto chooser = std::make_shared<AnsweringChooser>(std::nullopt);
    setImageFileChooser(chooser);
    const ImageToolData data = ztest::runTask(ImageTool::openImageGetData()).value();
    QVERIFY(data.isCancelled);
    QCOMPARE(data.path, QString());
    QCOMPARE(data.name, QString());
    QCOMPARE(data.width, 0.0);
    QCOMPARE(data.height, 0.0);
    QVERIFY(!data.bytes);
    // The outer list has one entry, so the dialog was asked exactly once, and the order of the
    // extensions counts too.
    QCOMPARE(chooser->asked, (QList<QStringList>{{"jpg", "png", "jpeg"}}));
  }

  void pickedFileGivesNameBytesAndSize_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QImage image(120, 45, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QTest::newRow("png in a folder with a space")
        << "pics/a b.png" << pickingEncoded(image, "PNG") << "a b.png" << 120.0 << 45.0;
    QTest::newRow("jpeg") << "x.jpeg" << pickingEncoded(image, "JPEG") << "x.jpeg" << 120.0 << 45.0;
    // Undecodable bytes are still a successful pick: path, name and bytes arrive, and only the
    // size stays 0 x 0.
    QTest::newRow("not a picture") << "notes.png" << QByteArray("plain text") << "notes.png" << 0.0 << 0.0;
  }
  void pickedFileGivesNameBytesAndSize() {
    QFETCH(QString, relative);
    QFETCH(QByteArray, bytes);
    // Opening a QFile for writing does not create missing folders, so "pics" must exist before the
    // first row writes into it.
    QDir(dir_.path()).mkpath("pics");
    const QString path = dir_.filePath(relative);
    pickingWrite(path, bytes);
    setImageFileChooser(std::make_shared<AnsweringChooser>(path));
    const ImageToolData data = ztest::runTask(ImageTool::openImageGetData()).value();
    QVERIFY(!data.isCancelled);
    QCOMPARE(data.path, path);
    QTEST(data.name, "name");
    QVERIFY(data.bytes);
    QCOMPARE(*data.bytes, bytes);
    QTEST(data.width, "width");
    QTEST(data.height, "height");
  }

  void unreadablePickFails() {
    setImageFileChooser(std::make_shared<AnsweringChooser>(dir_.filePath("gone.png")));
    const PictureResult<ImageToolData> picked = ztest::runTask(ImageTool::openImageGetData());
    QVERIFY(!picked);
    QCOMPARE(int(picked.kind()), int(PictureFailure::fileNotRead));
    // The reason text comes from the system and may differ between platforms, so it is taken from
    // the failure itself, and the next check only asks that it is not empty.
    QCOMPARE(failureText(picked.failure()), dir_.filePath("gone.png") + ": " + picked.failure().arg(1));
    QVERIFY(!picked.failure().arg(1).isEmpty());
  }

  void sizeFromFileDataOrNothing() {
    QImage image(33, 17, QImage::Format_ARGB32);
    image.fill(Qt::green);
    const QString path = dir_.filePath("s.png");
    pickingWrite(path, pickingEncoded(image, "PNG"));
    QCOMPARE(ImageTool::getImageSize(path).value(), QSizeF(33, 17));
    // scaled() ignores the proportion by default, so the bytes hold exactly 8 x 6. That differs
    // from the 33 x 17 file, which shows the size came from the bytes.
    QCOMPARE(ImageTool::getImageSize("", pickingEncoded(image.scaled(8, 6), "WEBP")).value(), QSizeF(8, 6));
    // The first path does not exist, yet the size is found through the third argument. The same
    // missing path on its own is a failure, as the last check of this test shows.
    QCOMPARE(ImageTool::getImageSize(dir_.filePath("none.png"), std::nullopt, path).value(), QSizeF(33, 17));
    // Nothing given never touches the file system (an empty path cannot fail).
    QCOMPARE(ImageTool::getImageSize("").value(), QSizeF(0, 0));
    QCOMPARE(ImageTool::getImageSize("", QByteArray("no picture")).value(), QSizeF(0, 0));
    QCOMPARE(int(ImageTool::getImageSize(dir_.filePath("none.png")).kind()), int(PictureFailure::fileNotRead));
  }

  // Picked data carries bytes: the result carries the compressed ones and
  // the user's file stays byte for byte.
  void pickedDataCompressedAboveOneAndAHalfMebibytes_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("compressed");
    // 1.5 * 1024 * 1024 = 1572864. The limit itself is still left alone; 1572865 is the first size
    // that gets compressed.
    QTest::newRow("exactly 1.5 MiB") << qint64(1572864) << false;
    QTest::newRow("one byte more") << qint64(1572865) << true;
  }
  void pickedDataCompressedAboveOneAndAHalfMebibytes() {
    QFETCH(qint64, size);
    QFETCH(bool, compressed);
    const QByteArray source = pickingNoisePng(size);
    const QString path = dir_.filePath(QStringLiteral("big%1.png").arg(size));
    pickingWrite(path, source);
    ImageToolData picked = ImageToolData::ofPath(path, source);
    // The name is made different from the file's own, so the later "big.webp" can only come from
    // changing this name's extension, not from the path.
    picked.name = "big.png";
    const ImageToolData out = ImageTool::compressImage(picked).value();
    QCOMPARE(pickingRead(path), source);
    // The row's size is part of the file name, so exactly one match means that no compressed
    // sibling was written beside the user's file.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).filter(QStringLiteral("big%1").arg(size)).size(), 1);
    QCOMPARE(out.path, path);
    QVERIFY(out.bytes);
    if (!compressed) {
      QCOMPARE(*out.bytes, source);
      QCOMPARE(out.name, QString("big.png"));
      return;
    }
    QCOMPARE(pickingFormat(*out.bytes), QByteArray("webp"));
    // Compression changes the encoding only; the pixel dimensions stay.
    QCOMPARE(QImage::fromData(*out.bytes).size(), QSize(640, 640));
    QVERIFY(out.bytes->size() < source.size());
    QCOMPARE(out.name, QString("big.webp"));
  }

  // A working copy (no bytes) is replaced in its folder by the compressed
  // file under its format's extension; a small one stays as it is.
  void workingCopyCompressedInPlace() {
    QTemporaryDir own;
    const QByteArray big = pickingNoisePng(1572865);
    const QString path = own.filePath("work.png");
    pickingWrite(path, big);
    const ImageToolData out = ImageTool::compressImage(ImageToolData::ofPath(path)).value();
    QCOMPARE(out.path, own.filePath("work.webp"));
    // The folder belongs to this test alone, so the whole listing can be compared: work.png must
    // be gone, not just joined by work.webp.
    QCOMPARE(QDir(own.path()).entryList(QDir::Files), QStringList{"work.webp"});
    QVERIFY(out.bytes);
    QCOMPARE(pickingRead(out.path), *out.bytes);
    QCOMPARE(pickingFormat(*out.bytes), QByteArray("webp"));

    const QByteArray small = pickingNoisePng(1572864);
    const QString smallPath = own.filePath("small.png");
    pickingWrite(smallPath, small);
    const ImageToolData kept = ImageTool::compressImage(ImageToolData::ofPath(smallPath)).value();
    // Below the limit the result carries no bytes, so a caller has to read them from the path.
    QVERIFY(!kept.bytes);
    QCOMPARE(kept.path, smallPath);
    QCOMPARE(pickingRead(smallPath), small);

    // Cancelled input is no failure here: the call succeeds with a result that has no bytes and is
    // no longer marked as cancelled.
    const ImageToolData none = ImageTool::compressImage(ImageToolData::cancelled()).value();
    QVERIFY(!none.isCancelled);
    QVERIFY(!none.bytes);
  }

  void longerSideBecomesThreeHundredJpeg_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("result");
    // The longer side becomes 300 even when that enlarges the picture: 100 x 50 is scaled by 3 to
    // 300 x 150.
    QTest::newRow("wide") << QSize(100, 50) << QSize(300, 150);
    QTest::newRow("square") << QSize(640, 640) << QSize(300, 300);
    // The shorter side follows the same factor: 70 * 300 / 1000 = 21.
    QTest::newRow("tall, cut towards zero") << QSize(70, 1000) << QSize(21, 300);
  }
  void longerSideBecomesThreeHundredJpeg() {
    QFETCH(QSize, source);
    QImage image(source, QImage::Format_ARGB32);
    // The half-transparent fill makes sure a source with an alpha channel still encodes, as JPEG
    // has none.
    image.fill(QColor(10, 200, 30, 128));
    const QString path = dir_.filePath("thumb.png");
    pickingWrite(path, pickingEncoded(image, "PNG"));
    const PictureResult<QByteArray> out = ImageTool::compressImageSize(path);
    QVERIFY(out);
    QCOMPARE(pickingFormat(*out), QByteArray("jpeg"));
    QTEST(QImage::fromData(*out).size(), "result");
  }

  // The file exists and can be read, so the failure must be notAPicture rather than fileNotRead.
  void undecodableThumbnailGivesNothing() {
    const QString path = dir_.filePath("text.jpg");
    pickingWrite(path, "not a picture");
    const PictureResult<QByteArray> out = ImageTool::compressImageSize(path);
    QVERIFY(!out);
    QCOMPARE(int(out.kind()), int(PictureFailure::notAPicture));
    QCOMPARE(failureText(out.failure()), "not a picture: " + path);
  }

  // Our copies take the digest of their bytes and their decoded format's
  // extension, whatever the picked name said.
  void copiesTakeGeneratedNames() {
    QTemporaryDir folder;
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray jpeg = pickingEncoded(image, "JPEG");
    const QString digest = QCryptographicHash::hash(jpeg, QCryptographicHash::Sha256).toHex();
    const QString stored = ImageTool::storePictureCopy(folder.path(), jpeg);
    // The extension comes from the decoded format, and for JPEG it is ".jpg", not ".jpeg".
    QCOMPARE(stored, folder.filePath(digest + ".jpg"));
    QCOMPARE(pickingRead(stored), jpeg);
    QCOMPARE(ImageTool::storePictureCopy(folder.path(), jpeg), stored);
    QCOMPARE(ImageTool::storePictureCopy(folder.path(), "not a picture"), QString());
    // Storing the same bytes again reused the first file, and the rejected text left nothing
    // behind, so three calls end with one file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
  }
};

ZANTRO_TEST(ImagePickingTest)
#include "test_image_picking.moc"
