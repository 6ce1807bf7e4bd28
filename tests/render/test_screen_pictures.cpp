/*
 * Checks that text-like elements replayed from kept pictures look the same, pixel for pixel, as
 * when drawn afresh. One scene of nine elements goes through LabelRenderer in edit mode onto an
 * image, with keeping switched on and then off, and the two images are compared. The tests share a
 * store of pictures with its counters, the on/off switch and the TZ variable, so the store is
 * emptied before each test row and the switch and zone are put back after use. The eviction test
 * works instead on a cache of its own, with a budget small enough to work out by hand.
 */
#include "app/model/model_make_tool.h"
#include "app/model/table/text_sticker_item.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "app/render/screen_pictures.h"
#include "app/render/text_painters.h"
#include "support/test_registry.h"

#include <QPainter>
#include <QTest>
#include <cmath>
#include <ctime>

using namespace render;

namespace {

// Type and tag are repeated in the element, its geometry and its wrapper, and this keeps them
// equal. The model is worked out from the wrapper, so that line has to stay after the wrapper is
// filled.
SceneElement sceneElement(qint64 tag, RibbonType type, const QString& data, const QRectF& box, double rotation = 0) {
  SceneElement e;
  e.type = type;
  e.tag = tag;
  e.facts.type = type;
  e.geometry.x = box.x();
  e.geometry.y = box.y();
  e.geometry.width = box.width();
  e.geometry.height = box.height();
  e.geometry.rotation = rotation;
  e.geometry.tag = tag;
  e.wrapper.type = value(type);
  e.wrapper.tag = tag;
  e.wrapper.data = data;
  e.model = paintedModelOf(e.wrapper);
  return e;
}

TextRibbonModel textModel(const QString& content, double fontSize = 4) {
  TextRibbonModel m = makeTextModel();
  m.content = content;
  m.fontSize = fontSize;
  return m;
}

// Every way a text-like element draws: decorations, inverse, vertical, both
// arcs, the spreadsheet marker under a selected bound text, a paragraph
// running below its box, a serial number and a date.
LabelScene textScene(double rotation = 0) {
  // Boxes are written as they lie unturned and before the shift of 120 at the end. Tags run from 1
  // to 9, and the selection below refers to them.
  LabelScene s;
  s.canvasSide = 840;
  s.labelRect = QRectF(20, 20, 800, 680);
  QList<SceneElement>& e = s.elements;
  TextRibbonModel t = textModel(QStringLiteral("Straight 12.50 gjpq"));
  t.isUnderline = t.isStrikethrough = true;
  t.textAlignment = value(TextAlignmentType::center);
  e << sceneElement(1, RibbonType::text, textRibbonModelToJson(t), {30, 30, 260, 40}, rotation);
  t = textModel(QStringLiteral("Inverse"));
  t.antiWhite = true;
  t.isObliqueness = true;
  e << sceneElement(2, RibbonType::text, textRibbonModelToJson(t), {300, 30, 200, 40}, rotation);
  t = textModel(QString::fromUtf8("AB\xe4\xb8\xad\xe6\x96\x87"), 5);
  t.textDir = value(TextDirectionAlignmentType::ver);
  e << sceneElement(3, RibbonType::text, textRibbonModelToJson(t), {30, 90, 60, 200}, rotation);
  t = textModel(QStringLiteral("ARC TEXT"));
  t.textDir = value(TextDirectionAlignmentType::arcAngle);
  t.angle = 180;
  e << sceneElement(4, RibbonType::text, textRibbonModelToJson(t), {100, 90, 200, 120}, rotation);
  // `t` is carried over from element 4, so the text and the arc direction stay and just the sign
  // of the angle and the underline change.
  t.angle = -180;
  t.isUnderline = true;
  e << sceneElement(5, RibbonType::text, textRibbonModelToJson(t), {320, 90, 200, 120}, rotation);
  t = textModel(QStringLiteral("Bound"));
  t.excelFileName = QStringLiteral("rows.xlsx");
  e << sceneElement(6, RibbonType::text, textRibbonModelToJson(t), {100, 230, 200, 40}, rotation);
  t = textModel(QStringLiteral("a paragraph longer than its box"), 3);
  e << sceneElement(7, RibbonType::text, textRibbonModelToJson(t), {320, 230, 100, 20}, rotation);
  SerialRibbonModel serial = makeSerialModel();
  serial.fontSize = 4;
  serial.index = 3;
  e << sceneElement(8, RibbonType::serial, serialRibbonModelToJson(serial), {100, 330, 200, 40}, rotation);
  TimeRibbonModel date = makeTimeModel();
  date.fontSize = 4;
  date.timestamp = 1700000000;
  date.dateFormat = value(DateFormatType::type1);
  date.timeFormat = value(TimeFormatType::hms);
  e << sceneElement(9, RibbonType::time, timeRibbonModelToJson(date), {320, 330, 240, 40}, rotation);
  // Room around every element, turned ones included, inside the canvas. A
  // quarter-turned element stores its turned box.
  const bool quarter = std::fmod(rotation, 180) == 90;
  // fmod gives 90 for both 90 and 270, so those swap width and height about the box's centre.
  // Element 1, {30, 30, 260, 40}, shifts to (150, 150) with its centre at (280, 170), and a
  // quarter turn stores it as {260, 40, 40, 260}. Turned by 30 it keeps its width and height.
  for (SceneElement& el : e) {
    EditRibbonLocationModel& g = el.geometry;
    g.x += 120, g.y += 120;
    if (!quarter) continue;
    const QPointF centre = g.getRect().center();
    std::swap(g.width, g.height);
    g.x = centre.x() - g.width / 2, g.y = centre.y() - g.height / 2;
  }
  // Tag 6 is the text with a spreadsheet name, so its marker is part of the picture until the
  // selection is emptied.
  s.overlay.selected = {6};
  return s;
}
// Must equal the number of elements textScene appends, since the tests compare misses, hits and
// kept pictures with it.
constexpr int kTextElements = 9;

// What the board is painted on. `offset` is applied before the zoom, so it is in the surface's own
// units and does not grow with the zoom.
struct Surface {
  QImage::Format format = QImage::Format_ARGB32_Premultiplied;
  double pixelRatio = 1;
  double zoom = 1;
  QPointF offset;
};

// The board's way: a grey surface, the canvas shifted and zoomed on it.
QImage board(LabelScene scene, const Surface& at) {
  // The scene is taken by value, so the zoom is set on a copy and the caller's scene can be
  // painted again on another surface.
  scene.overlay.zoom = at.zoom;
  // The side is in device pixels, with two spare for the offset: zoom 2.25 at ratio 1 gives 840 *
  // 2.25 + 2 = 1892.
  const int side = int(std::ceil(scene.canvasSide * at.zoom * at.pixelRatio)) + 2;
  QImage image(side, side, at.format);
  image.setDevicePixelRatio(at.pixelRatio);
  image.fill(QColor(0xEB, 0xEB, 0xEB));
  QPainter p(&image);
  // Translate comes before scale; the other way round the offset would be multiplied by the zoom
  // and the fractions in the test table would no longer be the ones tested.
  p.translate(at.offset);
  p.scale(at.zoom, at.zoom);
  LabelRenderer::paint(p, scene, RenderMode::edit);
  return image;
}

// The reference picture, made with keeping off. The switch is left on afterwards, whatever it was
// before. samePixelsAsDrawing relies on this pass adding nothing to the counters.
QImage drawn(const LabelScene& scene, const Surface& at) {
  setScreenPicturesEnabled(false);
  QImage image = board(scene, at);
  setScreenPicturesEnabled(true);
  return image;
}

// "" when equal, else how many pixels differ and by how much at most.
QString difference(const QImage& a, const QImage& b) {
  // Compared first, so the loops below can read both images at the same coordinates without
  // leaving either.
  if (a.size() != b.size() || a.format() != b.format()) return QStringLiteral("size or format differs");
  int n = 0, most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (p == q) continue;
      ++n;
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  return n == 0 ? QString() : QStringLiteral("%1 pixels differ, by up to %2").arg(n).arg(most);
}

// Changing TZ alone may not reach the C library's local time; tzset makes it read the variable
// again.
void setZone(const char* zone) {
  qputenv("TZ", zone);
  tzset();
}

}  // namespace

class ScreenPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  // A fixed zone keeps the time element's text the same on any machine.
  void initTestCase() { setZone("UTC"); }
  // Runs before each data row as well as each plain test, so the counts the tests expect start
  // from zero and no picture is left over from the row before.
  void init() {
    textScreenPictures().clear();
    textScreenPictures().resetCounts();
  }

  // Kept pictures give the very pixels drawing gives, on any surface.
  void samePixelsAsDrawing_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("pixelRatio");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("rotation");
    // Held as int because the values streamed into a row must have the type its column was
    // declared with; the test casts back to QImage::Format.
    const int argb = QImage::Format_ARGB32_Premultiplied, rgb = QImage::Format_RGB32;
    QTest::newRow("plain") << argb << 1.0 << 1.0 << QPointF() << 0.0;
    QTest::newRow("opaque surface") << rgb << 1.0 << 1.0 << QPointF() << 0.0;
    QTest::newRow("zoom 0.8, shifted by fractions") << rgb << 1.0 << 0.8 << QPointF(0.3, 0.55) << 0.0;
    QTest::newRow("zoom 2.25, quarter turn") << argb << 1.0 << 2.25 << QPointF(0.1, 0.7) << 90.0;
    QTest::newRow("zoom 1.37, turned 30") << rgb << 1.0 << 1.37 << QPointF(0.45, 0.2) << 30.0;
    QTest::newRow("pixel ratio 2") << rgb << 2.0 << 1.0 << QPointF(0.25, 0) << 0.0;
    QTest::newRow("pixel ratio 1.5, zoom 0.9") << argb << 1.5 << 0.9 << QPointF(0.5, 0.5) << 0.0;
  }
  void samePixelsAsDrawing() {
    QFETCH(int, format);
    QFETCH(double, pixelRatio);
    QFETCH(double, zoom);
    QFETCH(QPointF, offset);
    QFETCH(double, rotation);
    const Surface at{QImage::Format(format), pixelRatio, zoom, offset};
    const LabelScene scene = textScene(rotation);
    const QImage direct = drawn(scene, at);
    const QImage first = board(scene, at);
    const QImage again = board(scene, at);
    // Equal pixels alone would also pass if nothing were kept. The first board pass has to miss
    // nine times and the second has to hit nine times, with no element drawn past the store.
    const PictureCounts counts = textScreenPictures().counts();
    QCOMPARE(counts.misses, kTextElements);
    QCOMPARE(counts.hits, kTextElements);
    QCOMPARE(counts.direct, 0);
    QVERIFY2(difference(first, direct).isEmpty(), qPrintable(difference(first, direct)));
    QVERIFY2(difference(again, direct).isEmpty(), qPrintable(difference(again, direct)));
  }

  // What changes an element's pixels makes a new picture; the old one is
  // never shown for it.
  void changesRepaint_data() {
    QTest::addColumn<QString>("change");
    for (const char* c : {"content", "font", "size", "box", "zoom", "selection", "zone", "underneath", "font arrives"})
      QTest::newRow(c) << QString::fromLatin1(c);
  }
  void changesRepaint() {
    QFETCH(QString, change);
    LabelScene before = textScene();
    // A family not there yet draws in the default one.
    const QString arriving = QStringLiteral("Pictured Mono");
    // This row needs the family name in the scene before the first paint, so that the kept picture
    // was made with the substitute. The wrapper's data and the model are changed together, here
    // and below, to stay in step.
    if (change == "font arrives") {
      TextRibbonModel t = textRibbonModelFromJson(before.elements[0].wrapper.data);
      t.font = arriving;
      before.elements[0].wrapper.data = textRibbonModelToJson(t);
      before.elements[0].model = RibbonModel(t);
    }
    // The first paint fills the store with pictures of the old state; without it nothing outdated
    // could be shown later and the test would prove nothing.
    Surface at;
    (void)board(before, at);
    const QImage old = drawn(before, at);
    LabelScene after = before;
    SceneElement& text = after.elements[0];
    TextRibbonModel t = textRibbonModelFromJson(text.wrapper.data);
    if (change == "content") t.content += QStringLiteral("!");
    if (change == "font") t.isBold = true;
    if (change == "size") t.fontSize = 4.2;
    text.wrapper.data = textRibbonModelToJson(t);
    text.model = RibbonModel(t);
    if (change == "box") text.geometry.width += 0.5;
    // The image grows too: 840 * 1.01 rounds up to 849, plus 2 is 851 against 842, so `fresh`
    // differs from `old` by size.
    if (change == "zoom") at.zoom = 1.01;
    if (change == "selection") after.overlay.selected = {};
    // Tokyo is nine hours ahead of UTC, so the time element reads differently though its data is
    // unchanged.
    if (change == "zone") setZone("Asia/Tokyo");
    if (change == "font arrives") {
      // As a downloaded font is registered under its catalog name.
      QFont::insertSubstitution(arriving, QStringLiteral("DejaVu Sans Mono"));
      fontsChanged();
    }
    // Tag 10 is not used by textScene, and the box is the one element 1 has after the shift of
    // 120. Prepending comes last because it may move the elements and leave the `text` reference
    // dangling.
    if (change == "underneath")
      after.elements.prepend(sceneElement(
          10, RibbonType::text, textRibbonModelToJson(textModel(QStringLiteral("UNDER"))), {150, 150, 260, 40}));
    const QImage kept = board(after, at);
    const QImage fresh = drawn(after, at);
    // Restored before the checks, since a failing QVERIFY returns at once and would leave Tokyo
    // set for later tests.
    setZone("UTC");
    // The first check shows that no outdated picture was used, the second that the change is one
    // that can be seen at all.
    QVERIFY2(difference(kept, fresh).isEmpty(), qPrintable(difference(kept, fresh)));
    QVERIFY(!difference(fresh, old).isEmpty());
  }

  // Previews, printing and captures draw and keep nothing.
  void onlyTheBoardKeepsPictures() {
    const LabelScene scene = textScene();
    QImage image(840, 840, QImage::Format_ARGB32_Premultiplied);
    for (RenderMode mode : {RenderMode::print, RenderMode::preview}) {
      // One painter per pass, ended with the loop body, because an image can have just one active
      // painter.
      QPainter p(&image);
      LabelRenderer::paint(p, scene, mode);
    }
    (void)LabelRenderer::capture(scene, RenderMode::preview, CaptureOptions{std::nullopt, std::nullopt, 2.0});
    QCOMPARE(textScreenPictures().count(), 0);
    QCOMPARE(textScreenPictures().counts().misses, 0);
    (void)board(scene, {});
    // The same scene does fill the store through the board, so the zeros above come from the mode
    // and not from the elements.
    QCOMPARE(textScreenPictures().count(), kTextElements);
  }

  // The least recently used pictures go once the bytes exceed the budget;
  // a picture above an eighth of it is not kept, and one whose drawing
  // leaves its area is drawn each time.
  void budgetKeepsTheRecent() {
    // A 20 x 20 drawing takes two 24 x 24 copies: 4608 bytes (and 64 for
    // the entry); eight fit.
    const qsizetype one = 2 * 24 * 24 * 4 + 64;
    // One entry is 4672 bytes, exactly an eighth of the budget, so it is still small enough to be
    // kept.
    ScreenPictureCache<int> cache(8 * one);
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter p(&target);
    int draws = 0;
    // `area` is what the drawing claims to cover and `ink` what it fills, so a test can make them
    // disagree. `draws` rises only when the drawing runs, which tells a kept picture from a new
    // one.
    const auto paint = [&](int key, const QRectF& area, const QRectF& ink) {
      cache.paint(
          p, key, [&] { return area; },
          [&](QPainter& q) {
            ++draws;
            q.fillRect(ink, Qt::black);
          });
    };
    const QRectF square(10, 10, 20, 20);
    // Key 8 is the ninth picture and pushes out key 0, leaving 1 to 8 with 1 the oldest.
    for (int key = 0; key < 9; ++key) paint(key, square, square);
    QCOMPARE(cache.count(), 8);
    QVERIFY(cache.bytes() <= cache.budget());
    draws = 0;
    paint(1, square, square);  // kept, and now the most recent
    QCOMPARE(draws, 0);
    paint(9, square, square);  // pushes out 2, the least recent
    paint(1, square, square);
    QCOMPARE(draws, 1);
    // Drawing 2 again pushes out 3, and drawing 0 then pushes out 4; key 1 was used more recently
    // than both.
    paint(2, square, square);
    QCOMPARE(draws, 2);
    paint(0, square, square);  // went first
    QCOMPARE(draws, 3);

    cache.resetCounts();
    // Even one 100 x 100 copy takes 40000 bytes, far above the limit of 4672.
    const QRectF large(50, 50, 100, 100);
    paint(20, large, large);
    paint(20, large, large);
    const QRectF spill(160, 160, 30, 30);
    // The claimed area ends at 170 but the ink at 190. Both keys are painted twice to show that
    // the second time is again a direct drawing, giving four direct and no hits.
    paint(21, QRectF(160, 160, 10, 10), spill);
    paint(21, QRectF(160, 160, 10, 10), spill);
    QCOMPARE(cache.counts().direct, 4);
    QCOMPARE(cache.counts().hits, 0);
    // Painting ends before the pixel is read. Only the spilling ink reaches (185, 185), as the
    // large square stops at 150.
    p.end();
    // Drawn whole, not cut at the area it claimed.
    QCOMPARE(target.pixel(185, 185), qRgb(0, 0, 0));
  }
};

ZANTRO_TEST(ScreenPicturesTest)
#include "test_screen_pictures.moc"
