// The image element's painter through the one renderer: stretched, turned by
// whole quarter turns, decoded once per file, time and size, and never
// reading a file outside the template's folders.
#include "app/core/file_tool.h"
#include "app/model/model_make_tool.h"
#include "app/render/image_painter.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <algorithm>

namespace {

// Four quadrants: red top-left, green top-right, blue bottom-left, black
// bottom-right; where red lands tells the turn.
QImage painterQuadrants(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      image.setPixel(x, y, !bottom ? (right ? 0xff00ff00 : 0xffff0000) : (right ? 0xff000000 : 0xff0000ff));
    }
  return image;
}

// A 50 x 30 mm label holding one picture element of w x h mm at (x, y) mm.
render::LabelScene painterScene(const QString& src, const QString& folder, double rotation = 0, double x = 10,
                                double y = 5, double w = 20, double h = 20) {
  render::LabelScene scene;
  scene.labelRect = QRectF(0, 0, 400, 240);
  scene.pictureFolder = folder;
  EditRibbonBaseModel wrapper = makeBaseImageModel(0, src, w, h);
  ImageRibbonModel m = imageRibbonModelFromJson(wrapper.data);
  m.x = x;
  m.y = y;
  m.rotation = rotation;
  wrapper.data = imageRibbonModelToJson(m);
  scene.elements << render::sceneElementOf(wrapper, scene.labelRect);
  return scene;
}

QImage painterPrint(const render::LabelScene& scene, double ratio = 1) {
  render::CaptureOptions options;
  options.pixelRatio = ratio;
  return render::LabelRenderer::capture(scene, render::RenderMode::print, options);
}

QRgb painterAt(const QImage& image, double xMm, double yMm) {
  return image.pixel(int(xMm * 8), int(yMm * 8)) | 0xff000000u;
}

}  // namespace

class ImagePainterTest : public QObject {
  Q_OBJECT
  QTemporaryDir folder_;
  QString quadrants_;

 private slots:
  void initTestCase() {
    quadrants_ = folder_.filePath("q.png");
    QVERIFY(painterQuadrants(64, 64).save(quadrants_));
  }
  void init() { render::PictureDecodeCache::instance().clear(); }

  // The element box is 20 x 20 mm at (10, 5): sample each quadrant's centre.
  void quarterTurns_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QList<QRgb>>("quadrants");  // top-left, top-right, bottom-left, bottom-right
    const QRgb r = 0xffff0000, g = 0xff00ff00, b = 0xff0000ff, k = 0xff000000;
    QTest::newRow("0") << 0.0 << QList<QRgb>{r, g, b, k};
    QTest::newRow("90") << 90.0 << QList<QRgb>{b, r, k, g};
    QTest::newRow("180") << 180.0 << QList<QRgb>{k, b, g, r};
    QTest::newRow("270") << 270.0 << QList<QRgb>{g, k, r, b};
    QTest::newRow("45 is drawn upright") << 45.0 << QList<QRgb>{r, g, b, k};
  }
  void quarterTurns() {
    QFETCH(double, rotation);
    QFETCH(QList<QRgb>, quadrants);
    const QImage out = painterPrint(painterScene(quadrants_, folder_.path(), rotation));
    const QList<QRgb> seen{painterAt(out, 15, 10), painterAt(out, 25, 10), painterAt(out, 15, 20),
                           painterAt(out, 25, 20)};
    QCOMPARE(seen, quadrants);
  }

  void stretchedOverTheBox() {
    // 30 x 10 mm from a square picture: the red quadrant spans half the width.
    const QImage out = painterPrint(painterScene(quadrants_, folder_.path(), 0, 5, 5, 30, 10));
    QCOMPARE(painterAt(out, 5.5, 5.5), QRgb(0xffff0000));
    QCOMPARE(painterAt(out, 19.5, 9.5), QRgb(0xffff0000));
    QCOMPARE(painterAt(out, 34.5, 14.5), QRgb(0xff000000));
  }

  void decodesOncePerFileTimeAndSize() {
    QTemporaryDir own;
    const QString path = own.filePath("d.png");
    QVERIFY(painterQuadrants(640, 640).save(path));
    render::PictureDecodeCache& cache = render::PictureDecodeCache::instance();
    const int before = cache.decodes();
    const render::LabelScene scene = painterScene(path, own.path());
    const QImage first = painterPrint(scene);
    QCOMPARE(cache.decodes(), before + 1);
    for (int i = 0; i < 5; ++i) painterPrint(scene);
    QCOMPARE(cache.decodes(), before + 1);
    // Moving the element keeps its pixel size: no decode.
    painterPrint(painterScene(path, own.path(), 0, 2, 2));
    QCOMPARE(cache.decodes(), before + 1);
    // Another pixel size decodes anew, once.
    painterPrint(scene, 2);
    painterPrint(scene, 2);
    QCOMPARE(cache.decodes(), before + 2);
    // The file changed on disk: decoded again and the new picture shows.
    QImage blue(640, 640, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    const QImage changed = painterPrint(scene);
    QCOMPARE(cache.decodes(), before + 3);
    QCOMPARE(painterAt(changed, 15, 10), QRgb(0xff0000ff));
    QCOMPARE(painterAt(first, 15, 10), QRgb(0xffff0000));
  }

  void decodedAtTheTargetSize() {
    QTemporaryDir own;
    const QString path = own.filePath("big.jpg");
    QVERIFY(painterQuadrants(2000, 1600).save(path, "JPEG"));
    QCOMPARE(render::PictureDecodeCache::instance().picture(path, QSize(160, 160)).size(), QSize(160, 160));
    // Never above the picture's own size.
    QCOMPARE(render::PictureDecodeCache::instance().picture(path, QSize(5000, 100)).size(), QSize(2000, 100));
  }

  // A source elsewhere is never opened: the placeholder shows, nothing decodes.
  void sourcesOutsideOurFoldersAreNotRead_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("another folder") << "OUTSIDE";
    QTest::newRow("parent steps") << "../OUTSIDE_NAME";
    QTest::newRow("missing") << "nothing.png";
  }
  void sourcesOutsideOurFoldersAreNotRead() {
    QFETCH(QString, source);
    QTemporaryDir outside;
    QTemporaryDir parent;
    QDir(parent.path()).mkpath("tpl");
    const QString templateFolder = parent.filePath("tpl");
    const QString elsewhere = outside.filePath("secret.png");
    QVERIFY(painterQuadrants(64, 64).save(elsewhere));
    QVERIFY(painterQuadrants(64, 64).save(parent.filePath("sibling.png")));
    source.replace("OUTSIDE_NAME", "sibling.png").replace("OUTSIDE", elsewhere);
    const int before = render::PictureDecodeCache::instance().decodes();
    const QImage out = painterPrint(painterScene(source, templateFolder));
    QCOMPARE(render::PictureDecodeCache::instance().decodes(), before);
    QVERIFY(painterAt(out, 15, 10) != QRgb(0xffff0000));
    QVERIFY(!render::readablePicturePath(source, templateFolder));
  }

  void relativeSourceInsideTheTemplateFolder() {
    QCOMPARE(render::readablePicturePath("q.png", folder_.path()), QFileInfo(quadrants_).canonicalFilePath());
    QCOMPARE(painterAt(painterPrint(painterScene("q.png", folder_.path())), 15, 10), QRgb(0xffff0000));
  }

  void webPictureFromTheLookup() {
    QStringList asked;
    render::setWebPictureLookup([&](const QString& address) {
      asked << address;
      return address.endsWith("known.png") ? painterQuadrants(8, 8) : QImage();
    });
    const QImage shown = painterPrint(painterScene("https://pics.example/known.png", folder_.path()));
    const QImage missing = painterPrint(painterScene("http://pics.example/late.png", folder_.path()));
    render::setWebPictureLookup({});
    QCOMPARE(asked, (QStringList{"https://pics.example/known.png", "http://pics.example/late.png"}));
    QCOMPARE(painterAt(shown, 15, 10), QRgb(0xffff0000));
    QVERIFY(painterAt(missing, 15, 10) != QRgb(0xffff0000));
  }

  // A print page whose rounded corners have paint in them draws those
  // corners a second time; a picture clear of them is drawn once.
  void cornerMendRedrawsOnlyWhatReachesTheCorners() {
    const QString corner = folder_.filePath("corner.png");
    QVERIFY(painterQuadrants(16, 16).save(corner));
    render::LabelScene scene = painterScene(quadrants_, folder_.path());
    scene.labelRadius = 24;
    scene.elements << painterScene(corner, folder_.path(), 0, 0, 0, 8, 8).elements;
    render::PictureDecodeCache& cache = render::PictureDecodeCache::instance();
    cache.setEnabled(false);
    const int before = cache.decodes();
    const QImage out = painterPrint(scene);
    const int decodes = cache.decodes() - before;
    cache.setEnabled(true);
    QCOMPARE(painterAt(out, 15, 10), QRgb(0xffff0000));
    QCOMPARE(painterAt(out, 2, 2), QRgb(0xffff0000));
    // The corner picture: cut square, then its corner again; the middle one once.
    QCOMPARE(decodes, 3);
  }

  // Bench: repaints of a 50 x 30 mm board holding a 4000 x 3000 JPEG, with
  // and without the cache in the same run.
  void benchRepaintWithAndWithoutCache() {
    QTemporaryDir own;
    const QString path = own.filePath("photo.jpg");
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 40));
    {
      QPainter p(&photo);
      p.setPen(QPen(Qt::black, 9));
      for (int i = 0; i < 4000; i += 37) p.drawLine(i, 0, 4000 - i, 3000);
    }
    QVERIFY(photo.save(path, "JPEG", 90));
    const render::LabelScene scene = painterScene(path, own.path(), 0, 0, 0, 50, 30);
    render::PictureDecodeCache& cache = render::PictureDecodeCache::instance();
    auto run = [&](bool cached, int rounds) {
      cache.setEnabled(cached);
      QList<qint64> times;
      const int before = cache.decodes();
      for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        painterPrint(scene);
        times << t.nsecsElapsed();
      }
      std::sort(times.begin(), times.end());
      return std::pair{cache.decodes() - before, times[times.size() / 2] / 1e6};
    };
    const auto [uncachedDecodes, uncachedMs] = run(false, 5);
    const auto [cachedDecodes, cachedMs] = run(true, 20);
    cache.setEnabled(true);
    qInfo(
        "bench: 4000 x 3000 JPEG on a 50 x 30 mm board: without cache %d decodes, median %.2f ms; with cache %d "
        "decode(s), median %.2f ms; ratio %.1f",
        uncachedDecodes, uncachedMs, cachedDecodes, cachedMs, uncachedMs / std::max(cachedMs, 1e-3));
    // The picture fills the label, so each print draws it twice: cut
    // square, then its rounded corners again.
    QCOMPARE(uncachedDecodes, 10);
    QCOMPARE(cachedDecodes, 1);
    QVERIFY(cachedMs < uncachedMs);
  }
};

ZANTRO_TEST(ImagePainterTest)
#include "test_image_painter.moc"
