// The frame and material painters on real pictures through the renderer:
// the three slices and the shortest length of a half-inch frame, the
// stretched frame, the fitted material, quarter turns, mirroring as seen on
// the label, the placeholder, and the stored pictures.
#include "app/core/screen_manage.h"
#include "app/model/model_make_tool.h"
#include "app/render/frame_painters.h"
#include "app/render/image_painter.h"
#include "app/render/label_renderer.h"
#include "support/golden_image.h"
#include "support/test_registry.h"

#include <QPainter>
#include <QTest>

using namespace render;
using ztest::blankImage;

namespace {

using FramesSpan = QPair<int, int>;

const QString kFramesAddress = QStringLiteral("http://frames.invalid/band.png");

// Three bands where the slices are cut (left 7/16 red, middle 3/16 green,
// right 6/16 blue), with a dark mark in the left band's corner so turns and
// mirrors show.
QImage framesBands(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  const double u = size.width() / 16.0;
  p.fillRect(QRectF(0, 0, 7 * u, size.height()), Qt::red);
  p.fillRect(QRectF(7 * u, 0, 3 * u, size.height()), Qt::green);
  p.fillRect(QRectF(10 * u, 0, 6 * u, size.height()), Qt::blue);
  p.fillRect(QRectF(0, 0, u, size.height() / 4.0), Qt::black);
  return image;
}

// The label's picture of one frame or material element, centred with a
// margin of 8 dots all round so a mirrored label is a mirrored element.
QImage framesCapture(RibbonType type, const QSizeF& box, double rotation, bool mirror, bool halfInch) {
  LabelScene s;
  s.halfInch = halfInch;
  const QSizeF onBoard = isQuarterTurned(rotation) ? box.transposed() : box;
  s.labelRect = QRectF(0, 0, onBoard.width() + 16, onBoard.height() + 16);
  SceneElement e;
  e.type = type;
  e.tag = 1;
  e.facts.type = type;
  e.geometry.x = 8;
  e.geometry.y = 8;
  e.geometry.width = onBoard.width();
  e.geometry.height = onBoard.height();
  e.geometry.rotation = rotation;
  e.wrapper.type = value(type);
  if (type == RibbonType::frame) {
    FrameRibbonModel m = makeFrameModel(kFramesAddress);
    m.isMirror = mirror;
    e.wrapper.data = frameRibbonModelToJson(m);
    e.model = RibbonModel(m);
  } else {
    ResourceRibbonModel m = makeResourceModel(kFramesAddress);
    m.isMirror = mirror;
    e.wrapper.data = resourceRibbonModelToJson(m);
    e.model = RibbonModel(m);
  }
  s.elements << e;
  QImage out = blankImage(s.labelRect.size().toSize());
  QPainter p(&out);
  LabelRenderer::paint(p, s, RenderMode::print);
  return out;
}

// What a column of the picture shows at mid height: r, g, b, k (black),
// w (white) or ? (a blend).
QChar framesColour(QRgb c) {
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  if (r > 200 && g > 200 && b > 200) return u'w';
  if (r > 200 && g < 60 && b < 60) return u'r';
  if (g > 200 && r < 60 && b < 60) return u'g';
  if (b > 200 && r < 60 && g < 60) return u'b';
  if (r < 60 && g < 60 && b < 60) return u'k';
  return u'?';
}

// The colours along a row, runs written once each ("wrgbw"); the blended
// pixel where two bands meet is left out.
QString framesRuns(const QImage& image, int y) {
  QString runs;
  for (int x = 0; x < image.width(); ++x) {
    const QChar c = framesColour(image.pixel(x, y));
    if (c != u'?' && (runs.isEmpty() || runs.back() != c)) runs += c;
  }
  return runs;
}

// Spans equal but for a pixel at either end (a blend where bands meet).
bool framesNear(FramesSpan a, FramesSpan b) {
  return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
}

// The largest channel difference between two pictures; 255 when their
// sizes differ.
int framesDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most =
          std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return most;
}

// Drawn the same but for rounding in the transforms.
constexpr int kFramesSame = 24;

// The first and last column of colour `c` along a row; (-1, -1) for none.
FramesSpan framesSpan(const QImage& image, int y, QChar c) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (framesColour(image.pixel(x, y)) == c) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

}  // namespace

class FramePaintersTest : public QObject {
  Q_OBJECT

  QImage picture_;

 private slots:
  void init() {
    picture_ = framesBands(QSize(160, 40));
    setWebPictureLookup([this](const QString& address) { return address == kFramesAddress ? picture_ : QImage(); });
  }
  void cleanup() { setWebPictureLookup({}); }

  // The slices of a picture w x h drawn W x H: ends scaled by H / h, the
  // middle filling the rest and 0.2 over each end; the shortest length is
  // the two ends and a hundredth of the length.
  void slices_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSizeF>("target");
    QTest::addColumn<QList<QRectF>>("targets");
    QTest::addColumn<QList<QRectF>>("sources");
    QTest::addColumn<double>("least");
    QTest::newRow("160 x 40 in 300 x 20")
        << QSize(160, 40) << QSizeF(300, 20) << QList<QRectF>{{0, 0, 35, 20}, {34.8, 0, 235.4, 20}, {270, 0, 30, 20}}
        << QList<QRectF>{{0, 0, 70, 40}, {70, 0, 30, 40}, {100, 0, 60, 40}} << 68.0;
    QTest::newRow("16 x 16 in 100 x 32, ends doubled")
        << QSize(16, 16) << QSizeF(100, 32) << QList<QRectF>{{0, 0, 14, 32}, {13.8, 0, 74.4, 32}, {88, 0, 12, 32}}
        << QList<QRectF>{{0, 0, 7, 16}, {7, 0, 3, 16}, {10, 0, 6, 16}} << 27.0;
  }
  void slices() {
    QFETCH(QSize, picture);
    QFETCH(QSizeF, target);
    QFETCH(QList<QRectF>, targets);
    QFETCH(QList<QRectF>, sources);
    QFETCH(double, least);
    const ThreeSlices t = threeSlices(picture, target);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(t.target[size_t(i)], targets[i]);
      QCOMPARE(t.source[size_t(i)], sources[i]);
    }
    QCOMPARE(dragW(picture, target.width(), target.height()), least);
  }

  // On the label: a half-inch frame keeps its ends' proportions (35 and 30
  // dots of 300), an ordinary one stretches the whole picture; a turned
  // frame is the same picture turned; 45 degrees draws unturned.
  void frameOnTheLabel_data() {
    QTest::addColumn<bool>("halfInch");
    QTest::addColumn<FramesSpan>("red");
    QTest::addColumn<FramesSpan>("green");
    QTest::addColumn<FramesSpan>("blue");
    // The box starts at column 8.
    QTest::newRow("three slices") << true << FramesSpan(8, 42) << FramesSpan(43, 277) << FramesSpan(278, 307);
    QTest::newRow("stretched") << false << FramesSpan(8, 138) << FramesSpan(139, 195) << FramesSpan(196, 307);
  }
  void frameOnTheLabel() {
    QFETCH(bool, halfInch);
    QFETCH(FramesSpan, red);
    QFETCH(FramesSpan, green);
    QFETCH(FramesSpan, blue);
    const QImage flat = framesCapture(RibbonType::frame, {300, 20}, 0, false, halfInch);
    const int mid = 8 + 15;  // below the corner mark
    QCOMPARE(framesRuns(flat, mid), QStringLiteral("wrgbw"));
    QVERIFY(framesNear(framesSpan(flat, mid, u'r'), red));
    QVERIFY(framesNear(framesSpan(flat, mid, u'g'), green));
    QVERIFY(framesNear(framesSpan(flat, mid, u'b'), blue));
    QTransform quarter;
    quarter.rotate(90);
    QVERIFY(framesDifference(framesCapture(RibbonType::frame, {300, 20}, 90, false, halfInch),
                             flat.transformed(quarter)) <= kFramesSame);
    QVERIFY(framesDifference(framesCapture(RibbonType::frame, {300, 20}, 45, false, halfInch), flat) <= kFramesSame);
  }

  // Mirrored left to right as seen on the label, whatever the turn, in
  // both kinds and both frame drawings.
  void mirrorOnTheLabel_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("halfInch");
    QTest::addColumn<double>("rotation");
    for (const double r : {0.0, 90.0, 180.0, 270.0}) {
      QTest::addRow("frame at %g", r) << int(RibbonType::frame) << false << r;
      QTest::addRow("half-inch frame at %g", r) << int(RibbonType::frame) << true << r;
      QTest::addRow("material at %g", r) << int(RibbonType::resource) << false << r;
    }
  }
  void mirrorOnTheLabel() {
    QFETCH(int, kind);
    QFETCH(bool, halfInch);
    QFETCH(double, rotation);
    const auto type = RibbonType(kind);
    const QImage plain = framesCapture(type, {120, 40}, rotation, false, halfInch);
    const QImage mirrored = framesCapture(type, {120, 40}, rotation, true, halfInch);
    QVERIFY(framesDifference(plain, mirrored) > 200);
    QVERIFY(framesDifference(mirrored, plain.mirrored(true, false)) <= kFramesSame);
  }

  // A material keeps its picture's proportions, centred and clipped to its
  // box: a square picture in 40 x 20 takes 20 x 20 in the middle; turned
  // by 90 it is the same picture turned; 30 degrees draws unturned.
  void materialFitted() {
    picture_ = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture_.fill(Qt::red);
    const QImage flat = framesCapture(RibbonType::resource, {40, 20}, 0, false, false);
    for (int y : {8, 17, 27}) {
      QCOMPARE(framesRuns(flat, y), QStringLiteral("wrw"));
      QCOMPARE(framesSpan(flat, y, u'r'), (FramesSpan(18, 37)));
    }
    QCOMPARE(framesRuns(flat, 7), QStringLiteral("w"));
    QCOMPARE(framesRuns(flat, 28), QStringLiteral("w"));
    picture_ = framesBands(QSize(160, 40));
    const QImage wide = framesCapture(RibbonType::resource, {40, 20}, 0, false, false);
    QTransform quarter;
    quarter.rotate(90);
    QVERIFY(framesDifference(framesCapture(RibbonType::resource, {40, 20}, 90, false, false),
                             wide.transformed(quarter)) <= kFramesSame);
    QVERIFY(framesDifference(framesCapture(RibbonType::resource, {40, 20}, 30, false, false), wide) <= kFramesSame);
  }

  // A picture that is not at hand: the placeholder in a stretched frame and
  // a material, nothing in a half-inch frame (its ends need the picture).
  void pictureNotAtHand_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("halfInch");
    QTest::addColumn<bool>("inked");
    QTest::newRow("frame") << int(RibbonType::frame) << false << true;
    QTest::newRow("half-inch frame") << int(RibbonType::frame) << true << false;
    QTest::newRow("material") << int(RibbonType::resource) << false << true;
  }
  void pictureNotAtHand() {
    QFETCH(int, kind);
    QFETCH(bool, halfInch);
    QFETCH(bool, inked);
    QVERIFY(!nullImagePicture().isNull());
    picture_ = QImage();
    const QImage out = framesCapture(RibbonType(kind), {120, 60}, 0, false, halfInch);
    // The light grey placeholder, fitted (80 x 60) and centred in the box.
    QImage expected = blankImage(out.size());
    if (inked) {
      QPainter p(&expected);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRectF(8 + 20, 8, 80, 60), nullImagePicture());
    }
    QVERIFY(framesDifference(out, expected) <= kFramesSame);
    QCOMPARE(framesDifference(out, blankImage(out.size())) > 40, inked);
  }

  // The board's shortest length of a half-inch frame: the width at 0 and
  // 180 degrees, the height at 90 and 270 (the other side the board's
  // gesture minimum); a frame with free corners, or without its picture,
  // has none of its own.
  void shortestLength_data() {
    QTest::addColumn<bool>("freeCorners");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<std::optional<QSizeF>>("least");
    const double w = kGestureWidgetMinWidth(), h = kGestureWidgetMinHeight();
    QTest::newRow("0") << false << 0.0 << true << std::optional<QSizeF>(QSizeF(68, h));
    QTest::newRow("180") << false << 180.0 << true << std::optional<QSizeF>(QSizeF(68, h));
    QTest::newRow("90") << false << 90.0 << true << std::optional<QSizeF>(QSizeF(w, 68));
    QTest::newRow("270") << false << 270.0 << true << std::optional<QSizeF>(QSizeF(w, 68));
    QTest::newRow("free corners") << true << 0.0 << true << std::optional<QSizeF>();
    QTest::newRow("no picture yet") << false << 0.0 << false << std::optional<QSizeF>();
  }
  void shortestLength() {
    QFETCH(bool, freeCorners);
    QFETCH(double, rotation);
    QFETCH(bool, picture);
    QFETCH(std::optional<QSizeF>, least);
    if (!picture) picture_ = QImage();
    SceneElement e;
    e.type = RibbonType::frame;
    e.wrapper.type = value(RibbonType::frame);
    e.wrapper.data = frameRibbonModelToJson(makeFrameModel(kFramesAddress));
    e.model = RibbonModel(makeFrameModel(kFramesAddress));
    const bool turned = rotation == 90 || rotation == 270;
    e.geometry.width = turned ? 20 : 300;
    e.geometry.height = turned ? 300 : 20;
    e.geometry.rotation = rotation;
    e.geometry.isFreeDrag = freeCorners;
    QCOMPARE(kindEntry(RibbonType::frame).painter->minDragSize(e), least);
  }

  // The stored pictures: a half-inch frame and a turned, mirrored material.
  void goldens() {
    ztest::compareGolden(framesCapture(RibbonType::frame, {300, 20}, 0, false, true),
                         QStringLiteral("frame-three-slices"));
    ztest::compareGolden(framesCapture(RibbonType::resource, {80, 40}, 90, true, false),
                         QStringLiteral("material-fitted-90-mirrored"));
  }
};

ZANTRO_TEST(FramePaintersTest)
#include "test_frame_painters.moc"
