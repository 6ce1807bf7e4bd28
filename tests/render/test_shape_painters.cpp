// The shape and line painters on real pictures: stroke widths in printer
// dots, corner radii, dashes along the outline, the kinds that are never
// dashed, quarter turns through the renderer, and the stored pictures.
#include "app/model/model_make_tool.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "app/render/shape_painters.h"
#include "support/golden_image.h"
#include "support/test_registry.h"

#include <QPainter>
#include <QTest>
#include <cmath>

using namespace render;
using ztest::blankImage;

namespace {

bool shapesInk(QRgb p) { return qAlpha(p) > 127; }

// A painter's picture on a transparent canvas of `size` dots, `scale` pixels
// a dot.
template <class Painter>
QImage shapesPainted(const Painter& painter, const QSizeF& size, double scale = 1) {
  QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.scale(scale, scale);
  painter.paint(p, size);
  return image;
}

QImage shapesModelPainted(const ShapeRibbonModel& m, const QSizeF& size) {
  QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paintShapeModel(p, m, size);
  return image;
}

ShapeRibbonModel shapesModel(ShapeOption kind, bool filled, bool dotted, double thicknessMm = 0.3, double gapMm = 0.4) {
  ShapeRibbonModel m = makeShapeModel();
  m.shape = value(kind);
  m.isFilled = filled;
  m.isDotted = dotted;
  m.lineThickness = thicknessMm;
  m.lineGap = gapMm;
  return m;
}

// The element alone on a white label, its box at (8, 8) dots.
LabelScene shapesScene(RibbonType type, const QString& data, const QSizeF& box, double rotation) {
  LabelScene s;
  s.labelRect = QRectF(0, 0, box.width() + 16, box.height() + 16);
  SceneElement e;
  e.type = type;
  e.tag = 1;
  e.facts.type = type;
  e.geometry.x = 8;
  e.geometry.y = 8;
  e.geometry.width = box.width();
  e.geometry.height = box.height();
  e.geometry.rotation = rotation;
  e.geometry.tag = 1;
  e.wrapper.type = value(type);
  e.wrapper.tag = 1;
  e.wrapper.data = data;
  e.model = paintedModelOf(e.wrapper);
  s.elements << e;
  return s;
}

QImage shapesCapture(const LabelScene& s) {
  QImage out = blankImage(s.labelRect.size().toSize());
  QPainter p(&out);
  LabelRenderer::paint(p, s, RenderMode::print);
  return out;
}

// Ink along `path` at the middle of each dash and of each space between:
// "#" for ink, "." for none.
QString shapesWalk(const QImage& image, const QPainterPath& path, double gap, int dashes) {
  QString walk;
  for (int k = 0; k < dashes; ++k)
    for (const double at : {2 * gap * k + gap / 2, 2 * gap * k + 1.5 * gap}) {
      const QPointF pt = path.pointAtPercent(path.percentAtLength(at));
      walk += shapesInk(image.pixel(int(pt.x()), int(pt.y()))) ? u'#' : u'.';
    }
  return walk;
}

// The largest channel difference between two pictures of one size.
int shapesDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qGray(p) - qGray(q))});
    }
  return most;
}

}  // namespace

class ShapePaintersTest : public QObject {
  Q_OBJECT

 private slots:
  // Millimetres of the new shape and line become printer dots.
  void millimetresToDots_data() {
    QTest::addColumn<double>("mm");
    QTest::addColumn<double>("dots");
    QTest::newRow("new shape's stroke 0.3") << 0.3 << 2.3976377952755907;
    QTest::newRow("new shape's gap 0.4") << 0.4 << 3.196850393700788;
    QTest::newRow("new line's box 1.25") << 1.25 << 9.990157480314961;
    QTest::newRow("a 1.0 line's box 1.85") << 1.85 << 14.785433070866144;
    QTest::newRow("a 3.0 line's box 3.85") << 3.85 << 30.76968503937008;
  }
  void millimetresToDots() {
    QFETCH(double, mm);
    QFETCH(double, dots);
    QCOMPARE(strokeDots(mm), dots);
  }

  // The new circle: its outline is the stroke's width thick, wholly inside
  // the canvas, the middle empty.
  void newCircleOutline() {
    const ShapeRibbonModel m = makeShapeModel();
    const QImage img = shapesPainted(CirclePainter(false, strokeDots(m.lineThickness), false, 0), {80, 80}, 10);
    // Across the middle row: ink from the left edge for the stroke's width.
    int run = 0;
    while (run < img.width() && shapesInk(img.pixel(run, img.height() / 2))) ++run;
    QVERIFY2(std::abs(run - 23.976) <= 1.5, qPrintable(QString::number(run)));
    QVERIFY(!shapesInk(img.pixel(img.width() / 2, img.height() / 2)));
    QVERIFY(shapesInk(img.pixel(img.width() - 1, img.height() / 2)));
    QVERIFY(shapesInk(img.pixel(img.width() / 2, 0)));
    QVERIFY(!shapesInk(img.pixel(5, 5)));
  }

  // Corner radii at ten pixels a dot: filled corners are 10 dots (twice
  // the kind's 5), outlined ones 2.5 (half of it); the rectangle's are
  // square.
  void cornerRadii_data() {
    QTest::addColumn<bool>("filled");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QPoint>("clear");
    QTest::addColumn<QPoint>("ink");
    // Filled, radius 10 dots = 100 pixels: (25, 25) lies outside the arc,
    // (35, 35) inside; a radius of 5 would ink the first, one of 20 clear
    // the second.
    QTest::newRow("filled rounded") << true << 5.0 << QPoint(25, 25) << QPoint(35, 35);
    QTest::newRow("filled square") << true << 0.0 << QPoint(-1, -1) << QPoint(1, 1);
    // Outlined with a 1-dot stroke: the centre line is inset 5 pixels with
    // corners of 25; (12, 12) lies on that arc, the inset corner (6, 6) off
    // it (square corners would ink it, a radius of 5 dots would miss the
    // first).
    QTest::newRow("outlined rounded") << false << 5.0 << QPoint(6, 6) << QPoint(12, 12);
    QTest::newRow("outlined square") << false << 0.0 << QPoint(20, 20) << QPoint(6, 6);
  }
  void cornerRadii() {
    QFETCH(bool, filled);
    QFETCH(double, radius);
    QFETCH(QPoint, clear);
    QFETCH(QPoint, ink);
    const QImage img = shapesPainted(RectPainter(filled, 1, radius, 3, false), {40, 30}, 10);
    if (img.rect().contains(clear)) QVERIFY(!shapesInk(img.pixel(clear)));
    QVERIFY(shapesInk(img.pixel(ink)));
  }

  // Dashed outlines: a dash of the gap's length every twice the gap, from
  // the path's start, all round; a gap of 0 or less draws solid (the walk
  // ends).
  void dashesAlongThePath_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("gap");
    QTest::addColumn<QString>("walk");
    const QString dashed = QString(QStringLiteral("#.")).repeated(12);
    const QString solid(24, u'#');
    for (const int kind : {int(ShapeOption::oval), int(ShapeOption::roundedRectangle), int(ShapeOption::rectangle)}) {
      const QString name = enumText(ShapeOption(kind));
      QTest::newRow(qPrintable(name + " gap 8")) << kind << 8.0 << dashed;
      QTest::newRow(qPrintable(name + " gap 0")) << kind << 0.0 << solid;
      QTest::newRow(qPrintable(name + " gap -2")) << kind << -2.0 << solid;
    }
  }
  void dashesAlongThePath() {
    QFETCH(int, kind);
    QFETCH(double, gap);
    QFETCH(QString, walk);
    const QSizeF size(240, 160);
    const double t = 4;
    const double walkGap = gap > 0 ? gap : 8;
    QImage img;
    QPainterPath path;
    if (ShapeOption(kind) == ShapeOption::oval) {
      const CirclePainter painter(false, t, true, gap);
      img = shapesPainted(painter, size);
      path = painter.outline(size);
    } else {
      const RectPainter painter(false, t, ShapeOption(kind) == ShapeOption::rectangle ? 0 : kRoundedRectangleRadius,
                                gap, true);
      img = shapesPainted(painter, size);
      path = painter.outline(size);
    }
    QCOMPARE(shapesWalk(img, path, walkGap, 12), walk);
    // The last stretch: dashes continue to the end of the outline.
    const double length = path.length();
    const double lastStart = 2 * walkGap * std::floor(length / (2 * walkGap));
    if (gap > 0 && length - lastStart > walkGap / 2) {
      const QPointF pt = path.pointAtPercent(path.percentAtLength(lastStart + walkGap / 4));
      QVERIFY(shapesInk(img.pixel(pt.toPoint())));
    }
  }

  // Filled shapes ignore the dashed flag; the kinds the panel does not
  // offer (star, triangle, straight line) draw as an undashed oval.
  void sameAs_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<int>("asKind");
    QTest::addColumn<bool>("asDotted");
    using S = ShapeOption;
    QTest::newRow("filled dashed circle") << int(S::circle) << true << true << int(S::circle) << false;
    QTest::newRow("filled dashed rounded")
        << int(S::roundedRectangle) << true << true << int(S::roundedRectangle) << false;
    QTest::newRow("filled dashed rectangle") << int(S::rectangle) << true << true << int(S::rectangle) << false;
    QTest::newRow("dashed star") << int(S::star) << false << true << int(S::oval) << false;
    QTest::newRow("filled triangle") << int(S::triangle) << true << true << int(S::oval) << false;
    QTest::newRow("dashed straight line") << int(S::straightLine) << false << true << int(S::oval) << false;
  }
  void sameAs() {
    QFETCH(int, kind);
    QFETCH(bool, filled);
    QFETCH(bool, dotted);
    QFETCH(int, asKind);
    QFETCH(bool, asDotted);
    const QSizeF size(120, 80);
    const QImage got = shapesModelPainted(shapesModel(ShapeOption(kind), filled, dotted, 1.0, 0.8), size);
    const QImage want = shapesModelPainted(shapesModel(ShapeOption(asKind), filled, asDotted, 1.0, 0.8), size);
    QCOMPARE(got, want);
    QVERIFY(got != shapesModelPainted(shapesModel(ShapeOption(asKind), !filled, !filled, 1.0, 0.8), size));
  }

  // A shape turned a quarter paints on the H x W canvas, turned so that it
  // fills its W x H box; another angle draws as 0.
  void turns_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<int>("quarters");
    QTest::newRow("90") << 90.0 << 1;
    QTest::newRow("180") << 180.0 << 2;
    QTest::newRow("270") << 270.0 << 3;
    QTest::newRow("45 draws as 0") << 45.0 << 0;
  }
  void turns() {
    QFETCH(double, rotation);
    QFETCH(int, quarters);
    const QSizeF box(160, 80);  // W x H on the board
    ShapeRibbonModel m = shapesModel(ShapeOption::roundedRectangle, false, true, 1.0, 1.5);
    const QImage board = shapesCapture(shapesScene(RibbonType::shape, shapeRibbonModelToJson(m), box, rotation));
    const QSizeF canvas = quarters % 2 ? box.transposed() : box;
    QImage own = blankImage(canvas.toSize());
    {
      QPainter p(&own);
      paintShapeModel(p, m, canvas);
    }
    own = own.transformed(QTransform().rotate(90.0 * quarters));
    QCOMPARE(own.size(), box.toSize());
    const QImage drawn = board.copy(QRect(QPoint(8, 8), box.toSize()));
    QVERIFY(shapesDifference(drawn, own) <= 64);
    // Nothing outside the box.
    QCOMPARE(board.copy(0, 0, board.width(), 8), blankImage({board.width(), 8}));
  }

  // The line: the stroke across the middle of its box, along the width, or
  // along the height at a quarter turn; dashes of the gap's length every
  // twice the gap (0.4 mm: every 6.393700787401576 dots); a gap of 0 draws
  // solid.
  void line_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<double>("gapMm");
    QTest::addColumn<QString>("walk");
    const QString dashed = QString(QStringLiteral("#.")).repeated(10);
    const QString solid(20, u'#');
    QTest::newRow("solid") << 0.0 << false << 0.4 << solid;
    QTest::newRow("dashed 0.4") << 0.0 << true << 0.4 << dashed;
    QTest::newRow("dashed at 90") << 90.0 << true << 0.4 << dashed;
    QTest::newRow("dashed at 270") << 270.0 << true << 0.4 << dashed;
    QTest::newRow("dashed at 45 draws as 0") << 45.0 << true << 0.4 << dashed;
    QTest::newRow("dashed gap 0") << 0.0 << true << 0.0 << solid;
  }
  void line() {
    QFETCH(double, rotation);
    QFETCH(bool, dotted);
    QFETCH(double, gapMm);
    QFETCH(QString, walk);
    LineRibbonModel m = makeLineModel();  // 20 x 1.25 mm, 0.4 mm thick
    m.isDotted = dotted;
    m.lineGap = gapMm;
    const bool upright = rotation == 90 || rotation == 270;
    const QSizeF box = upright ? QSizeF(10, 160) : QSizeF(160, 10);
    const QImage img = shapesCapture(shapesScene(RibbonType::line, lineRibbonModelToJson(m), box, rotation));
    const double gap = strokeDots(gapMm > 0 ? gapMm : 0.4);
    QCOMPARE(2 * strokeDots(0.4), 6.393700787401576);
    // Sampled along the middle from the line's start (the left, or at a
    // quarter turn the top or bottom end).
    const auto onLine = [&](double at) {
      return !upright         ? QPoint(8 + int(at), 13)
             : rotation == 90 ? QPoint(13, 8 + int(at))
                              : QPoint(13, 8 + 160 - 1 - int(at));
    };
    QString got;
    for (int k = 0; k < 10; ++k)
      for (const double at : {2 * gap * k + gap / 2, 2 * gap * k + 1.5 * gap})
        got += qGray(img.pixel(onLine(at))) < 128 ? u'#' : u'.';
    QCOMPARE(got, walk);
    // Across the first dash the stroke is 3.2 dots, nothing else of the box.
    const QPoint first = onLine(gap / 2);
    int across = 0;
    for (int i = 0; i < 10; ++i) {
      const QPoint pt = upright ? QPoint(8 + i, first.y()) : QPoint(first.x(), 8 + i);
      across += qGray(img.pixel(pt)) < 128;
    }
    QVERIFY2(across >= 3 && across <= 4, qPrintable(QString::number(across)));
  }

  // The stored pictures of the cases the editor shows most.
  void golden_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QString>("name");
    using S = ShapeOption;
    QTest::newRow("new circle") << int(S::circle) << false << false << 0.0 << "shape-new-circle";
    QTest::newRow("filled rounded") << int(S::roundedRectangle) << true << false << 0.0 << "shape-filled-rounded";
    QTest::newRow("outlined rounded") << int(S::roundedRectangle) << false << false << 0.0 << "shape-outlined-rounded";
    QTest::newRow("dashed oval at 90") << int(S::oval) << false << true << 90.0 << "shape-dashed-oval-90";
    QTest::newRow("dashed rectangle") << int(S::rectangle) << false << true << 0.0 << "shape-dashed-rectangle";
  }
  void golden() {
    QFETCH(int, kind);
    QFETCH(bool, filled);
    QFETCH(bool, dotted);
    QFETCH(double, rotation);
    QFETCH(QString, name);
    const ShapeRibbonModel m = shapesModel(ShapeOption(kind), filled, dotted);
    const QSizeF box = kind == int(ShapeOption::circle) ? QSizeF(80, 80) : QSizeF(120, 64);
    ztest::compareGolden(shapesCapture(shapesScene(RibbonType::shape, shapeRibbonModelToJson(m), box, rotation)), name);
  }
};

ZANTRO_TEST(ShapePaintersTest)
#include "test_shape_painters.moc"
