// The table painter, headless: border bars by the border rule, merged
// areas over their members, inverse bands, the selection tint only on the
// editing board, a quarter turn, and the stored pictures.
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "app/render/table_painter.h"
#include "support/test_registry.h"
#include "table/table_fixture.h"

#include <QDir>
#include <QPainter>

using namespace tabletest;

namespace {

// The 3 x 3 table of the pictures: [0,0]-[0,1] merged showing a bold "AB",
// [1,2] inverse, [2,0] underlined.
TableRibbonModel renderTable() {
  TableRibbonModel t = withMerge(gridTable(3, 3), 0, 0, 0, 1, "AB");
  t.y = 20;  // room for the turned table on the label
  TableDetailRibbonModel shown = *t.dataArray[0][0].mergeText;
  shown.isBold = true;
  t.dataArray[0][0] = t.dataArray[0][0].copyWith({.mergeText = rec::box(shown)});
  t.dataArray[1][2] = t.dataArray[1][2].copyWith({.antiWhite = true});
  t.dataArray[2][0].isUnderline = true;
  return t;
}

QImage renderGrid(const TableRibbonModel& t, const render::TableDrawing& d) {
  const EZITableGrid grid = TableTool::parserComponent(t.dataArray, t.boardW);
  const QSizeF size = TableTool::getTableSize(grid, 0, false).size();
  QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  render::paintTableGrid(p, grid, d);
  return image;
}

// The element painted by the renderer as a print page of the label.
QImage renderPrinted(const TableRibbonModel& t) {
  render::LabelScene scene;
  scene.labelRect = QRectF(0, 0, 500, 500);
  scene.elements << render::sceneElementOf(tableWrapper(t), scene.labelRect);
  QImage image = render::LabelRenderer::capture(scene, render::RenderMode::print);
  QImage flat(image.size(), QImage::Format_ARGB32);
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, image);
  return flat;
}

// The element painted by its kind's painter in one mode, cells selected.
QImage renderMode(const TableRibbonModel& t, render::RenderMode mode, const QList<QList<qint64>>& selected,
                  bool elementSelected = true) {
  render::SceneElement e = render::sceneElementOf(tableWrapper(t), QRectF(0, 0, 400, 400));
  e.selectedCells = selected;
  const QSizeF size = e.geometry.getRect().size();
  QImage image(size.toSize() + QSize(1, 1), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  render::PaintContext ctx;
  ctx.mode = mode;
  ctx.selected = elementSelected;
  ctx.contentRect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
  p.translate(size.width() / 2, size.height() / 2);
  render::kindEntry(RibbonType::table).painter->paint(p, e, ctx);
  return image;
}

int gray(const QImage& image, double x, double y) { return qGray(image.pixel(int(x), int(y))); }

QRect inkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

// Compares with the stored picture: a pixel differs when a channel is more
// than 48 apart; at most 0.3 % may. On failure the actual picture and a
// difference picture are kept beside the build.
void compareTableGolden(const QImage& actual, const QString& name) {
  const QString stored = QStringLiteral(ZANTRO_SOURCE_DIR "/tests/table/golden/") + name + QStringLiteral(".png");
  const QString outDir = QStringLiteral(ZANTRO_BINARY_DIR "/golden-out/");
  QDir().mkpath(outDir);
  const QImage got = actual.convertToFormat(QImage::Format_RGB32);
  if (qEnvironmentVariableIsSet("ZANTRO_UPDATE_GOLDEN")) {
    QDir().mkpath(QFileInfo(stored).path());
    QVERIFY(got.save(stored));
    return;
  }
  const QImage want = QImage(stored).convertToFormat(QImage::Format_RGB32);
  QVERIFY2(!want.isNull(), qPrintable(QStringLiteral("no stored picture ") + stored));
  QCOMPARE(got.size(), want.size());
  QImage diff(got.size(), QImage::Format_RGB32);
  diff.fill(Qt::white);
  int differing = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
      const int d =
          std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > 48) {
        ++differing;
        diff.setPixel(x, y, qRgb(255, 0, 0));
      }
    }
  if (double(differing) / (got.width() * got.height()) > 0.003) {
    got.save(outDir + QStringLiteral("table-") + name + QStringLiteral("-actual.png"));
    diff.save(outDir + QStringLiteral("table-") + name + QStringLiteral("-diff.png"));
    QFAIL(qPrintable(QStringLiteral("%1: %2 pixels differ; see %3").arg(name).arg(differing).arg(outDir)));
  }
}

}  // namespace

class TableRenderTest : public QObject {
  Q_OBJECT

 private slots:
  // Columns 123.2, 123.2, 126.4 dots; rows 43.2, 43.2, 46.4; lines 3.2.
  void bordersByTheRule() {
    const QImage image = renderGrid(gridTable(3, 3), {});
    QCOMPARE(image.size(), QSize(373, 133));
    QCOMPARE(gray(image, 60, 1), 0);      // top line of [0,0]
    QCOMPARE(gray(image, 1, 20), 0);      // left line of [0,0]
    QCOMPARE(gray(image, 124, 20), 0);    // left line of [0,1]: the inner line, drawn once
    QCOMPARE(gray(image, 371, 20), 0);    // right line of the last column
    QCOMPARE(gray(image, 60, 131), 0);    // bottom line of the last row
    QCOMPARE(gray(image, 60, 44), 0);     // top line of [1,0]
    QCOMPARE(gray(image, 119, 20), 255);  // inside [0,0], right of its text
    QCOMPARE(gray(image, 20, 39), 255);   // inside [0,0], left of and below its text
  }

  // The merged area covers both columns: no inner line under it; the
  // member's own text is not drawn.
  void mergedAreaSpansItsMembers() {
    const QImage image = renderGrid(renderTable(), {});
    QCOMPARE(gray(image, 124, 4), 255);  // where [0,1]'s left line would be
    QCOMPARE(gray(image, 124, 50), 0);   // the line below the area stays
    QCOMPARE(gray(image, 371, 20), 0);   // the third column's own right line
    QCOMPARE(gray(image, 248, 20), 0);   // the left line of [0,2], the area's right neighbour
  }

  // The inverse cell has a black band from the text's top to its bottom;
  // selected on the board it loses the band and every selected cell is
  // tinted; a print never shows the tint.
  void inverseAndTint() {
    const TableRibbonModel t = renderTable();
    const QImage printed = renderMode(t, render::RenderMode::print, {{1, 2}, {2, 0}});
    const double left = 246.4 + 3.2 + 2, bottom = 86.4 - 2;
    QCOMPARE(gray(printed, left, bottom), 0);    // the band of [1,2]
    QCOMPARE(gray(printed, 10, 86.4 + 8), 255);  // [2,0] untinted in print
    for (render::RenderMode mode : {render::RenderMode::preview, render::RenderMode::print})
      QCOMPARE(gray(renderMode(t, mode, {{2, 0}}), 10, 86.4 + 8), 255);

    const QImage edited = renderMode(t, render::RenderMode::edit, {{1, 2}, {2, 0}});
    const int tinted = 255 - 0x3C;  // black at 0x3C over white
    QVERIFY(std::abs(gray(edited, 10, 86.4 + 8) - tinted) <= 1);
    QVERIFY(std::abs(gray(edited, left, bottom) - tinted) <= 1);  // no band while selected
    QCOMPARE(gray(renderMode(t, render::RenderMode::edit, {}), 10, 86.4 + 8), 255);
    // An export captures the board with no element selected.
    QCOMPARE(gray(renderMode(t, render::RenderMode::edit, {{2, 0}}, false), 10, 86.4 + 8), 255);
  }

  // A turned table: the element box is as wide as the table is tall and
  // the first row runs down its right side.
  void quarterTurnAndPictures() {
    TableRibbonModel t = renderTable();
    const QImage flat = renderPrinted(t);
    compareTableGolden(flat, QStringLiteral("merged-inverse-styles-0"));
    t.rotation = 90;
    const QImage turned = renderPrinted(t);
    const QRect ink = inkBox(turned);
    QVERIFY2(std::abs(ink.width() - 133) <= 1 && std::abs(ink.height() - 373) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
    // Row 0 is the right-most strip; its merged area leaves no line across
    // it 124 dots below the top, while row 1's strip has one.
    const int rowZeroX = ink.right() - 4;
    QCOMPARE(gray(turned, rowZeroX, ink.top() + 124), 255);
    QCOMPARE(gray(turned, ink.right() - 50, ink.top() + 124), 0);
    compareTableGolden(turned, QStringLiteral("merged-inverse-styles-90"));
  }

  // Empty font names draw the default family's stand-in; spacing below 0
  // draws none; the size is fontSize x 8.3917 dots.
  void textStyle() {
    TextStickerItem item(true, 3);
    item.wordSpacing = -2;
    item.underline = item.strikethrough = true;
    item.antiWhite = true;
    const render::TextStyle s = render::tableTextStyle(item);
    QCOMPARE(s.family, QStringLiteral("PingFang"));
    QVERIFY(near(s.fontSize, 25.175196850393701));
    QCOMPARE(s.letterSpacing, 0.0);
    QVERIFY(s.bold && s.underline && s.strikeOut && !s.italic);
    QCOMPARE(s.color, QColor(Qt::white));
    QVERIFY(near(*s.lineHeight, 1.38));
  }
};

ZANTRO_TEST(TableRenderTest)
#include "test_table_render.moc"
