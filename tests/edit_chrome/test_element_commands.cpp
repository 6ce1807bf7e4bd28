// Mirroring pictures for real: files in a cache folder, pixels compared
// with the source, a loopback web server for pictures from an address.
#include "app/model/ribbons/frame_ribbon_model.h"
#include "app/pages/edit/chrome/top_tool_widget.h"
#include "app/pages/edit/state/element_commands.h"
#include "app/pages/edit/state/web_pictures.h"
#include "chrome_fixture.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QHttpServer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace estest;
using namespace chtest;

namespace mirrortest {

// Three 16-pixel bands, left to right: see-through, green, blue; wide
// enough that JPEG's blocks keep each band's colour in its middle.
QImage stripes(int w = 48, int h = 16) {
  // Format_ARGB32 stores colour and alpha apart, so the see-through band keeps its 200, 30, 30
  // under alpha 0. At the default width of 48 the bands cover x 0 to 15, 16 to 31 and 32 to 47.
  QImage image(w, h, QImage::Format_ARGB32);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      image.setPixelColor(x, y,
                          x < w / 3       ? QColor(200, 30, 30, 0)
                          : x < 2 * w / 3 ? QColor(20, 180, 40)
                                          : QColor(30, 40, 220));
  return image;
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Quality 100 costs JPEG the least colour. For PNG it asks Qt for hardly any compression, so
  // level 6 in a mirrored file tells that it was encoded anew.
  image.save(&buffer, format, 100);
  return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A short write or an error (-1) differs from the size, so both come back as false. The file
  // closes when f goes out of scope, before the caller reads it.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The compression level class zlib wrote into a PNG's first image data
// chunk (FLEVEL: 2 is level 6 and nothing else); -1 when not deflate.
int zlibLevelClass(const QByteArray& png) {
  const qsizetype at = png.indexOf("IDAT");
  if (at < 0 || at + 6 > png.size()) return -1;
  const quint8 cmf = quint8(png[at + 4]), flg = quint8(png[at + 5]);
  // A zlib header has 8 in the low four bits of its first byte and, read as a 16-bit number,
  // divides by 31. For 78 9c that is 30876 = 31 * 996, and the top two bits of 9c give 2.
  if ((cmf & 0x0f) != 8 || ((cmf << 8) | flg) % 31 != 0) return -1;
  return flg >> 6;
}

EditRibbonBaseModel imageAt(const QString& src, qint64 position) {
  EditRibbonBaseModel w = makeBaseImageModel(0, src, 10, 5);
  w.position = position;
  return w;
}

EditRibbonBaseModel resourceAt(qint64 position) {
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(makeResourceModel(QStringLiteral("r.png")));
  w.position = position;
  return w;
}

EditRibbonBaseModel frameAt(qint64 position) {
  EditRibbonBaseModel w = ribbonTransformTool().makeBaseModel(
      ribbonModelToJson(RibbonModel{makeFrameModel(QStringLiteral("f.png"))}), value(RibbonType::frame));
  w.position = position;
  return w;
}

bool mirrorFlag(const RibbonElementPtr& v) {
  // A missing flag, or data that is not JSON, reads as false, the same as an element that was not
  // mirrored.
  return QJsonDocument::fromJson(v->getRibbonModel().data.toUtf8()).object().value("isMirror").toBool();
}

}  // namespace mirrortest

namespace mt = mirrortest;

// Each test gets its own scope and two folders: files() for source pictures and cache() for what
// mirroring writes. Commands run to their end through driveTask; undo steps are counted after
// settle(), since they are recorded later than the change itself.
class ElementCommandsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  ElementCommandsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void init() {
    startScope();
    // Assigning a new folder removes the last test's one with its contents, so file counts start
    // from nothing.
    cacheDir_ = std::make_unique<QTemporaryDir>();
    filesDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(cacheDir_->isValid() && filesDir_->isValid());
  }
  void cleanup() { endScope(); }

  // PNG stays PNG (zlib level 6), anything else becomes JPEG at quality
  // 100 over white; a second mirror gives the source's pixels again.
  void mirrorsAPictureIntoTheCache_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::newRow("png") << "stripes.png" << "PNG" << ".png";
    QTest::newRow("jpeg") << "stripes.jpg" << "JPEG" << ".jpg";
    // The bytes are BMP while the name says PNG. The result keeps .png from the name, but the
    // bytes choose the encoder, so a JPEG is expected inside.
    QTest::newRow("bmp named png") << "bitmap.png" << "BMP" << ".png";
  }
  void mirrorsAPictureIntoTheCache() {
    QFETCH(QString, name);
    QFETCH(QString, format);
    QFETCH(QString, extension);
    const QString source = files().filePath(name);
    const QImage picture = mt::stripes();
    QVERIFY(mt::writeFile(source, mt::encoded(picture, qPrintable(format))));
    // Read back from disk rather than taken from picture, so what the source's own encoding lost
    // is not blamed on the mirroring.
    const QImage sourcePixels(source);
    OpenBoard& board = open({mt::imageAt(source, 0)});
    EditAllRibbon& list = *board.allRibbon();
    const qsizetype steps = board.record()->state().size();

    driveTask(EditAllRibbonCommands::mirrorRibbon(list, {0}, cache().path()));
    const QString first = list.getTapRibbon(0)->content()->pictureSource();
    QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(cache().path()).absoluteFilePath());
    QVERIFY2(QRegularExpression("^[0-9a-f]{32}\\" + extension + "$").match(QFileInfo(first).fileName()).hasMatch(),
             qPrintable(first));
    const QByteArray bytes = readAll(first);
    const bool png = format == "PNG";
    QCOMPARE(EditAllRibbonCommands::hasPngSignature(bytes), png);
    if (png)
      QCOMPARE(mt::zlibLevelClass(bytes), 2);  // zlib's level 6
    else
      QVERIFY(bytes.startsWith("\xff\xd8"));
    const QImage mirrored(first);
    QCOMPARE(mirrored.size(), picture.size());
    if (png) {
      for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
          QCOMPARE(mirrored.pixelColor(x, y), sourcePixels.pixelColor(picture.width() - 1 - x, y));
    } else {
      // Band middles, mirrored; what was see-through lies on white.
      for (int band = 0; band < 3; ++band) {
        // The middles lie at x 8, 24 and 40 and land at 39, 23 and 7. The margin of 24 per channel
        // allows for JPEG's loss.
        QColor want = sourcePixels.pixelColor(band * 16 + 8, 8);
        if (want.alpha() == 0) want = Qt::white;
        const QColor got = mirrored.pixelColor(picture.width() - 1 - (band * 16 + 8), 8);
        QVERIFY2(qAbs(got.red() - want.red()) < 24 && qAbs(got.green() - want.green()) < 24 &&
                     qAbs(got.blue() - want.blue()) < 24,
                 qPrintable(got.name() + " for " + want.name()));
      }
    }
    settle();
    QCOMPARE(board.record()->state().size(), steps + 1);

    driveTask(EditAllRibbonCommands::mirrorRibbon(list, {0}, cache().path()));
    const QString second = list.getTapRibbon(0)->content()->pictureSource();
    QVERIFY(second != first);
    // The first file must stay, since the undo step recorded before this mirror was taken while
    // the element pointed to it.
    QVERIFY(QFileInfo::exists(first));
    // Only PNG can be compared exactly after two rounds, as JPEG loses a little each time. Both
    // sides go to one format so that the pixels alone decide.
    if (png)
      QCOMPARE(QImage(second).convertToFormat(QImage::Format_ARGB32),
               sourcePixels.convertToFormat(QImage::Format_ARGB32));
    settle();
    QCOMPARE(board.record()->state().size(), steps + 2);
  }

  // The same picture mirrored twice in one second: two files, the first
  // one left as it was.
  void aTakenNameGetsTheNextDigest() {
    const QString source = files().filePath("same.png");
    QVERIFY(mt::writeFile(source, mt::encoded(mt::stripes(), "PNG")));
    const QMap<QString, QString> message{{"imageSrc", source}, {"savePath", cache().path()}};
    // The time is passed in, so both calls share path and second and would want the same name.
    const std::optional<QString> a = EditAllRibbonCommands::updateMirror(message, 1700000000);
    QVERIFY(a);
    const QByteArray firstBytes = readAll(*a);
    // The source becomes 30 by 6 under the same path. Had the second call overwritten or reused
    // the first file, the bytes or the size below would show it.
    QVERIFY(mt::writeFile(source, mt::encoded(mt::stripes(30, 6), "PNG")));
    const std::optional<QString> b = EditAllRibbonCommands::updateMirror(message, 1700000000);
    QVERIFY(b);
    QVERIFY(*a != *b);
    QCOMPARE(readAll(*a), firstBytes);
    QCOMPARE(QImage(*b).size(), QSize(30, 6));
    QCOMPARE(QDir(cache().path()).entryList(QDir::Files).size(), 2);
  }

  // A picture that cannot be read keeps its source; the material and frame
  // elements after it are still turned, the text is not; one step; the
  // menu's loading box closes.
  void aFailedPictureKeepsItsSourceAndTheRestGoesOn() {
    ztest::LayerWindow window;
    // Two ways to fail: this file is never created, while the next one exists and begins like a
    // PNG but cannot be decoded.
    const QString missing = files().filePath("gone.png");
    const QString broken = files().filePath("broken.png");
    QVERIFY(mt::writeFile(broken, "\x89PNG not really a picture"));
    OpenBoard& board = open(
        {mt::imageAt(missing, 0), mt::imageAt(broken, 1), mt::resourceAt(2), mt::frameAt(3), textAt(1, 1, 5, 3, 4)});
    EditAllRibbon& list = *board.allRibbon();
    const QString textBefore = list.getTapRibbon(4)->getRibbonModel().data;
    selectTags(board, {0, 1, 2, 3, 4});
    const qsizetype steps = board.record()->state().size();
    // Going through the toolbar instead of the bare command brings the loading box into the test,
    // which is looked for in the layer window above.
    TopToolWidget bar(board, nullptr);
    driveTask(bar.mirror());
    QCOMPARE(list.getTapRibbon(0)->content()->pictureSource(), missing);
    QCOMPARE(list.getTapRibbon(1)->content()->pictureSource(), broken);
    QVERIFY(mt::mirrorFlag(list.getTapRibbon(2)));
    QVERIFY(mt::mirrorFlag(list.getTapRibbon(3)));
    QCOMPARE(list.getTapRibbon(4)->getRibbonModel().data, textBefore);
    settle();
    QCOMPARE(board.record()->state().size(), steps + 1);
    QVERIFY(advanceUntil([&] { return !window.layer->isOpen(kLoadingTag); }));
  }

  // A picture from an address is fetched once into the cache, named by the
  // address's digest; the second mirror reuses the file.
  void aWebPictureIsFetchedOnce() {
    const QByteArray png = mt::encoded(mt::stripes(), "PNG");
    int hits = 0;
    QHttpServer server;
    server.route("/pictures/stripes.png", [&] {
      ++hits;
      return QHttpServerResponse("image/png", png);
    });
    // No port is given, so the system picks a free one; the address can be built only after
    // listening.
    const int port = server.listen(QHostAddress::LocalHost);
    QVERIFY(port > 0);
    const QString address = QStringLiteral("http://127.0.0.1:%1/pictures/stripes.png").arg(port);
    // Two elements share the address because a mirrored one points to its new local file and would
    // not ask for the address again.
    OpenBoard& board = open({mt::imageAt(address, 0), mt::imageAt(address, 1)});
    EditAllRibbon& list = *board.allRibbon();
    driveTask(EditAllRibbonCommands::mirrorRibbon(list, {0}, cache().path()));
    driveTask(EditAllRibbonCommands::mirrorRibbon(list, {1}, cache().path()));
    QCOMPARE(hits, 1);
    // The fetched file stays as it came, byte for byte; the mirrored pictures are files of their
    // own.
    const QString fetched = QDir(cache().path()).filePath(webPictureBaseName(address));
    QCOMPARE(readAll(fetched), png);
    for (qint64 tag : {0, 1}) {
      const QString mirrored = list.getTapRibbon(tag)->content()->pictureSource();
      QVERIFY(mirrored != address);
      QCOMPARE(QImage(mirrored).pixelColor(0, 1), mt::stripes().pixelColor(47, 1));
    }
  }

 private:
  // The undo snapshot is taken in a later turn of the loop.
  void settle() {
    // The clock moves first so that whatever waits on it comes due, then pending events run.
    // Without both, step counts would be read too early.
    clock_->advance(10);
    QCoreApplication::processEvents();
  }
  OpenBoard& open(const QList<EditRibbonBaseModel>& wrappers) {
    editorBoards().addEditorModel(labelTemplate(wrappers));
    return *editorBoards().currentBoard();
  }

  QTemporaryDir& cache() { return *cacheDir_; }
  QTemporaryDir& files() { return *filesDir_; }

  std::unique_ptr<QTemporaryDir> cacheDir_, filesDir_;
};

ZANTRO_TEST(ElementCommandsTest)
#include "test_element_commands.moc"
