#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/render/dashed_line_painter.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "support/layer_kinds.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace render;

namespace {
// A 50 x 30 mm label (400 x 240 dots) on its 1920 canvas.
LabelScene emptyLabel() {
  LabelScene s;
  s.canvasSide = 1920;
  s.labelRect = QRectF(760, 840, 400, 240);
  return s;
}
SceneElement box(RibbonType type, qint64 tag, const QRectF& r) {
  SceneElement e;
  e.type = type;
  e.tag = tag;
  e.geometry.x = r.x();
  e.geometry.y = r.y();
  e.geometry.width = r.width();
  e.geometry.height = r.height();
  e.geometry.tag = tag;
  e.facts.type = type;
  return e;
}
// A 50 x 30 mm print page whose elements reach into the label's corners:
// a filled rectangle over the whole label, a turned text across the top
// left corner, a QR code in the bottom right one and a Code 128 inside.
LabelScene cornerPage() {
  TemplateModel t = makeTemplateModel("corners");
  t.width = 50;
  t.height = 30;
  ShapeRibbonModel fill = makeShapeModel();
  fill.x = 0, fill.y = 0, fill.width = 50, fill.height = 30;
  fill.shape = value(ShapeOption::rectangle);
  fill.lineThickness = 0.5;
  TextRibbonModel text = makeTextModel();
  text.x = -2, text.y = 0.5, text.width = 20, text.height = 5, text.rotation = 30;
  text.content = "Corner text";
  QrRibbonModel qr = makeQrModel();
  qr.x = 38, qr.y = 18, qr.width = 12, qr.height = 12;
  qr.content = "https://example.invalid/corner";
  BarcodeRibbonModel bars = makeBarcodeModel();
  bars.x = 5, bars.y = 10, bars.width = 28, bars.height = 14;
  bars.content = "12345678";
  QList<EditRibbonBaseModel> wrappers{
      ribbonTransformTool().getRibbonBaseModel(fill), ribbonTransformTool().getRibbonBaseModel(text),
      ribbonTransformTool().getRibbonBaseModel(qr), ribbonTransformTool().getRibbonBaseModel(bars)};
  for (int i = 0; i < wrappers.size(); ++i) wrappers[i].tag = i + 1;
  return sceneFromTemplate(SceneSource{t, wrappers, {}, {}, {}}, RenderMode::print);
}
bool reddish(QRgb c) { return qAlpha(c) > 0 && qRed(c) > qGreen(c) + 30; }
bool sameImage(const QImage& a, const QImage& b, int tolerance) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
        return false;
    }
  return true;
}
}  // namespace

class LabelRendererTest : public QObject {
  Q_OBJECT
 private slots:
  void gridDotsFromTheLabelCorner() {
    const QRectF label(760, 840, 400, 240);
    const QList<QPointF> dots = LabelRenderer::gridDots(label);
    QCOMPARE(dots.size(), qsizetype(51 * 31));
    QCOMPARE(dots.first(), label.topLeft());
    QCOMPARE(dots.last(), label.bottomRight());

    // Drawn: a red dot on every 8th dot and white between them.
    LabelScene s = emptyLabel();
    s.overlay.grid = true;
    const double ratio = 4;
    const QImage img = LabelRenderer::capture(s, RenderMode::edit, {std::nullopt, label.adjusted(-5, -5, 5, 5), ratio});
    int red = 0;
    for (int j = 0; j <= 30; ++j)
      for (int i = 0; i <= 50; ++i)
        red += reddish(img.pixel(int((5 + i * 8) * ratio), int((5 + j * 8) * ratio))) ? 1 : 0;
    QCOMPARE(red, 51 * 31);
    QCOMPARE(img.pixel(int(9 * ratio), int(9 * ratio)), qRgb(255, 255, 255));
  }

  void cropAtRatioTwo() {
    LabelScene s = emptyLabel();
    s.elements << box(RibbonType::text, 1, QRectF(800, 880, 120, 40));
    const QImage img = LabelRenderer::capture(s, RenderMode::edit, {std::nullopt, s.labelRect, 2});
    QCOMPARE(img.size(), QSize(800, 480));
    for (const QPoint corner : {QPoint(0, 0), QPoint(799, 0), QPoint(0, 479), QPoint(799, 479)})
      QCOMPARE(qAlpha(img.pixel(corner)), 0);
    QCOMPARE(qAlpha(img.pixel(400, 400)), 255);
    // Inside the cut's corner but outside the label's own rounded corner:
    // clear, or the background colour when one is given.
    const QImage clear = LabelRenderer::capture(s, RenderMode::edit, {std::nullopt, s.labelRect, 4});
    QCOMPARE(qAlpha(clear.pixel(3, 3)), 0);
    const QImage jpgLike = LabelRenderer::capture(s, RenderMode::edit, {QColor(Qt::black), s.labelRect, 4});
    QCOMPARE(jpgLike.pixel(3, 3), qRgb(0, 0, 0));
    QCOMPARE(qAlpha(jpgLike.pixel(0, 0)), 0);
  }

  void saveCaptureHasNoOutlineNorSelection() {
    LabelScene s = emptyLabel();
    s.printableRect = QRectF(20, 0, 360, 240);
    s.elements << box(RibbonType::barcode, 1, QRectF(900, 900, 100, 60));
    s.overlay.zoom = 1;
    const QPointF outline(760 + 20, 960);   // on the printable outline
    const QPointF frameEdge(900 - 2, 912);  // on the selection frame, beside the handles
    s.overlay.selected = {1};
    const QImage editing = LabelRenderer::capture(s, RenderMode::edit);
    QVERIFY(editing.pixel(outline.toPoint()) != qRgb(255, 255, 255));
    QVERIFY(editing.pixel(frameEdge.toPoint()) != qRgb(255, 255, 255));
    // What save does: clear the selection and raise the saving flag.
    s.overlay.selected.clear();
    s.overlay.saving = true;
    const QImage saved = LabelRenderer::capture(s, RenderMode::edit);
    QCOMPARE(saved.pixel(outline.toPoint()), qRgb(255, 255, 255));
    QCOMPARE(saved.pixel(frameEdge.toPoint()), qRgb(255, 255, 255));
  }

  void previewCapturesDifferByThePaperOnly() {
    QImage paper(40, 24, QImage::Format_ARGB32_Premultiplied);
    paper.fill(QColor(30, 120, 200));
    LabelScene s;
    s.labelRect = QRectF(0, 0, 400, 240);
    s.printableRect = QRectF(40, 0, 320, 240);
    s.paperPicture = paper;
    s.elements << box(RibbonType::text, 1, QRectF(10, 20, 200, 60));  // cut at the printable edge
    s.elements << box(RibbonType::shape, 2, QRectF(150, 120, 80, 80));
    const QImage full = LabelRenderer::capture(s, RenderMode::preview);
    const QImage printable = LabelRenderer::capture(s, RenderMode::print);
    QCOMPARE(full.size(), QSize(400, 240));
    QCOMPARE(printable.size(), QSize(400, 240));
    LabelScene paperOnly = s;
    paperOnly.elements.clear();
    QImage composed = LabelRenderer::capture(paperOnly, RenderMode::preview);
    {
      QPainter p(&composed);
      p.drawImage(0, 0, printable);
    }
    QVERIFY(sameImage(composed, full, 1));
    // The printable capture holds no paper and is cut to the printable area.
    QCOMPARE(qAlpha(printable.pixel(20, 50)), 0);
    QVERIFY(qAlpha(printable.pixel(60, 50)) > 0);
    QCOMPARE(full.pixel(20, 200), qRgb(30, 120, 200));
  }

  void paperTurnsWithTheTemplate() {
    // A picture whose top half is red: turned a quarter clockwise the red
    // half lands on the label's right side.
    QImage paper(20, 40, QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::blue);
    QPainter(&paper).fillRect(0, 0, 20, 20, Qt::red);
    LabelScene s;
    s.labelRect = QRectF(0, 0, 400, 240);
    s.paperPicture = paper;
    s.rotation = 90;
    const QImage img = LabelRenderer::capture(s, RenderMode::preview);
    QCOMPARE(img.pixel(350, 120), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(50, 120), qRgb(0, 0, 255));
  }

  void backgroundPictureHidesPaper() {
    QImage paper(4, 4, QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::blue);
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    LabelScene s;
    s.labelRect = QRectF(0, 0, 400, 240);
    s.paperPicture = paper;
    s.hasBackgroundText = true;
    s.backgroundPicture = picture;
    const QImage img = LabelRenderer::capture(s, RenderMode::preview);
    QCOMPARE(img.pixel(200, 120), qRgb(0, 255, 0));  // a file keeps its aspect: centred square
    QCOMPARE(qAlpha(img.pixel(20, 120)), 0);         // beside it nothing, no paper
    s.backgroundStretched = true;                    // a web picture fills the label
    QCOMPARE(LabelRenderer::capture(s, RenderMode::preview).pixel(20, 120), qRgb(0, 255, 0));
  }

  void placeholderTurnsWithItsElement() {
    LabelScene s;
    s.labelRect = QRectF(0, 0, 400, 240);
    SceneElement e = box(RibbonType::table, 1, QRectF(100, 20, 40, 200));  // a 200 x 40 box turned by 90
    e.geometry.rotation = 90;
    s.elements << e;
    const QImage img = LabelRenderer::capture(s, RenderMode::print);
    QVERIFY(qAlpha(img.pixel(120, 30)) > 0);
    QVERIFY(qAlpha(img.pixel(120, 210)) > 0);
    QCOMPARE(qAlpha(img.pixel(90, 120)), 0);
  }

  // The spreadsheet element has no picture, even with a box (a file written
  // elsewhere may give it one): the board, a print and an export draw
  // nothing for it.
  void spreadsheetElementHasNoPicture() {
    LabelScene s;
    s.labelRect = QRectF(0, 0, 400, 240);
    s.elements << box(RibbonType::excel, 1, QRectF(50, 40, 200, 120));
    for (RenderMode mode : {RenderMode::edit, RenderMode::print, RenderMode::preview}) {
      const QImage img = LabelRenderer::capture(s, mode);
      LabelScene bare = s;
      bare.elements.clear();
      QVERIFY2(img == LabelRenderer::capture(bare, mode), qPrintable(QString::number(int(mode))));
    }
  }

  void sceneFromStoredTemplate() {
    TemplateModel t = makeTemplateModel("t");
    t.width = 40;
    t.height = 30;
    EditRibbonBaseModel w = makeBaseTextModel("hello");
    w.tag = 3;
    SceneSource src{t, {w}, {}, {}, {}};
    const LabelScene edit = sceneFromTemplate(src, RenderMode::edit);
    QCOMPARE(edit.labelRect, t.getLabelBgRect());
    QCOMPARE(edit.elements.size(), qsizetype(1));
    QCOMPARE(edit.elements[0].type, RibbonType::text);
    QVERIFY(edit.labelRect.contains(edit.elements[0].geometry.getRect().topLeft()));
    const LabelScene print = sceneFromTemplate(src, RenderMode::print);
    QCOMPARE(print.labelRect.topLeft(), QPointF(0, 0));
    // An element whose data cannot be read is left out, the label still draws.
    EditRibbonBaseModel broken = w;
    broken.data = "{";
    src.wrappers = {broken, w};
    QCOMPARE(sceneFromTemplate(src, RenderMode::print).elements.size(), qsizetype(1));
  }

  void dashedLine_data() {
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("dash");
    QTest::addColumn<double>("gap");
    QTest::addColumn<QString>("dashes");
    QTest::newRow("30/30") << 100.0 << 30.0 << 30.0 << "0-30 60-90";
    QTest::newRow("40/20") << 100.0 << 40.0 << 20.0 << "0-40 60-100";
    QTest::newRow("30/20") << 100.0 << 30.0 << 20.0 << "0-30 50-80";
    QTest::newRow("30/10 passes the end") << 100.0 << 30.0 << 10.0 << "0-30 40-70 80-110";
    QTest::newRow("no length") << 0.0 << 30.0 << 10.0 << "";
    QTest::newRow("negative length") << -5.0 << 30.0 << 10.0 << "";
  }
  void dashedLine() {
    QFETCH(double, length);
    QFETCH(double, dash);
    QFETCH(double, gap);
    QFETCH(QString, dashes);
    QStringList got;
    for (const auto& [from, to] : DashedLinePainter(length, 2, true, dash, gap).dashes())
      got << QStringLiteral("%1-%2").arg(from).arg(to);
    QCOMPARE(got.join(' '), dashes);
  }

  void dashedLinePaintsAlongTheMiddle() {
    QImage img(120, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      DashedLinePainter(100, 4, true, 30, 10).paint(p, img.size());
    }
    QCOMPARE(qAlpha(img.pixel(15, 10)), 255);
    QCOMPARE(qAlpha(img.pixel(35, 10)), 0);     // a gap
    QCOMPARE(qAlpha(img.pixel(105, 10)), 255);  // the last dash passes the end
    QCOMPARE(qAlpha(img.pixel(15, 2)), 0);
    QVERIFY(DashedLinePainter(100, 4, true, 30, 10).shouldRepaint(DashedLinePainter(100, 4, false, 30, 10)));
    QVERIFY(!DashedLinePainter(100, 4, true, 30, 10).shouldRepaint(DashedLinePainter(100, 4, true, 30, 10)));
  }

  // A capture past the painter's reach is drawn at a smaller ratio instead of
  // asking for an image that cannot be made (no painter warnings either).
  // A print capture cuts the page square first and mends the corners after:
  // the page must come out exactly as painting it under the rounded cut.
  void printCaptureMatchesTheRoundedCut_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRectF>("printable");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("withElements");
    const QRectF none;
    QTest::newRow("203 dpi") << 1.0 << none << 6.0 << true;
    QTest::newRow("300 dpi") << 591.0 / 400 << none << 6.0 << true;
    QTest::newRow("twice") << 2.0 << none << 6.0 << true;
    QTest::newRow("printable area on whole dots") << 1.0 << QRectF(0, 0, 380, 220) << 6.0 << true;
    QTest::newRow("printable area between dots") << 300.0 / 203 << QRectF(0, 0, 371.3, 217.7) << 6.0 << true;
    QTest::newRow("square label") << 1.0 << none << 0.0 << true;
    QTest::newRow("large radius") << 1.0 << none << 40.0 << true;
    QTest::newRow("nothing in the corners") << 1.0 << none << 6.0 << false;
  }
  void printCaptureMatchesTheRoundedCut() {
    QFETCH(double, ratio);
    QFETCH(QRectF, printable);
    QFETCH(double, radius);
    QFETCH(bool, withElements);
    LabelScene scene = cornerPage();
    QCOMPARE(scene.elements.size(), qsizetype(4));
    if (!withElements) scene.elements = {scene.elements.last()};
    scene.printableRect = printable;
    scene.labelRadius = radius;
    const QImage captured = LabelRenderer::capture(scene, RenderMode::print, {std::nullopt, std::nullopt, ratio});
    QImage painted(captured.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
      QPainter p(&painted);
      p.scale(ratio, ratio);
      LabelRenderer::paint(p, scene, RenderMode::print);
    }
    QVERIFY(!captured.isNull());
    QCOMPARE(captured.format(), painted.format());
    // The rounded cut did take something away, so the corners were mended.
    if (withElements && radius > 0) QCOMPARE(qAlpha(captured.pixel(0, captured.height() - 1)), 0);
    QVERIFY(captured == painted);
  }

  void hugeCaptureIsDrawnSmaller() {
    LabelScene s;
    s.canvasSide = 60000;
    s.labelRect = QRectF(5000, 29950, 50000, 100);
    const QImage img = LabelRenderer::capture(s, RenderMode::print, {std::nullopt, std::nullopt, 2});
    QCOMPARE(img.width(), int(kCaptureMaxSide));
    QCOMPARE(img.height(), 33);  // 100 dots at the lowered ratio, rounded up
    // A 1,000 mm square label's canvas keeps to the pixel budget; an
    // ordinary label keeps its ratio.
    const double ratio = LabelRenderer::captureRatio(QSizeF(15986, 15986), 1);
    QVERIFY(15986 * 15986 * ratio * ratio <= kCaptureMaxPixels * 1.0001);
    QCOMPARE(LabelRenderer::captureRatio(QSizeF(1920, 1920), 4), 4.0);
  }
};

ZANTRO_TEST(LabelRendererTest)

namespace {
// One element of each drawn kind with content of its own, 30 x 15 mm at
// (5, 5) mm, as its stored data.
template <class M>
QString storedData(M m) {
  m.x = 5, m.y = 5, m.width = 30, m.height = 15;
  return ribbonModelToJson(RibbonModel(m));
}
}  // namespace

// The painters draw the model the scene carries: the scene's builder reads
// the stored data once, and nothing reads it again while drawing.
class PaintedModelTest : public QObject {
  Q_OBJECT
 private slots:
  void paintsTheModelTheSceneCarries_data() {
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("data");
    TextRibbonModel text = makeTextModel();
    text.content = "From the model";
    SerialRibbonModel serial = makeSerialModel();
    BarcodeRibbonModel bars = makeBarcodeModel();
    bars.content = "12345678";
    QrRibbonModel qr = makeQrModel();
    qr.content = "https://example.invalid/model";
    ShapeRibbonModel shape = makeShapeModel();
    shape.shape = value(ShapeOption::oval);
    ImageRibbonModel image = makeImageModel();
    image.imageSrc = "pic.png";
    QTest::newRow("text") << value(RibbonType::text) << storedData(text);
    QTest::newRow("serial") << value(RibbonType::serial) << storedData(serial);
    QTest::newRow("barcode") << value(RibbonType::barcode) << storedData(bars);
    QTest::newRow("qr") << value(RibbonType::qrcode) << storedData(qr);
    QTest::newRow("table") << value(RibbonType::table) << storedData(makeTableModel());
    QTest::newRow("shape") << value(RibbonType::shape) << storedData(shape);
    QTest::newRow("line") << value(RibbonType::line) << storedData(makeLineModel());
    QTest::newRow("image") << value(RibbonType::image) << storedData(image);
  }
  void paintsTheModelTheSceneCarries() {
    QFETCH(qint64, code);
    QFETCH(QString, data);
    QTemporaryDir folder;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QVERIFY(picture.save(folder.filePath("pic.png")));
    TemplateModel t = makeTemplateModel("models");
    t.width = 50;
    t.height = 30;
    LabelScene s = sceneFromTemplate(SceneSource{t, {ribbonTransformTool().makeBaseModel(data, code, 1)}, {}, {}, {}},
                                     RenderMode::print);
    s.pictureFolder = folder.path();
    QCOMPARE(s.elements.size(), qsizetype(1));
    QVERIFY(s.elements[0].model);
    QCOMPARE(s.elements[0].model->type(), ribbonTypeOfCode(code));
    const QImage drawn = LabelRenderer::capture(s, RenderMode::print);
    // Without its stored data the element draws just the same.
    LabelScene modelOnly = s;
    modelOnly.elements[0].wrapper.data.clear();
    QVERIFY(LabelRenderer::capture(modelOnly, RenderMode::print) == drawn);
    // Without its model it draws as data that cannot be read.
    LabelScene dataOnly = s;
    dataOnly.elements[0].model.reset();
    QVERIFY(LabelRenderer::capture(dataOnly, RenderMode::print) != drawn);
  }
};

ZANTRO_TEST(PaintedModelTest)
#include "test_label_renderer.moc"

// The tests of the renderer run with the kinds of the layers below the pages.
ZANTRO_TEST_KINDS(ztest::useRenderLayerKinds)
