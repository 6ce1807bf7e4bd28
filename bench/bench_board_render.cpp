// Painting the editing board: a full repaint of 500 real elements (texts,
// Code 128s, QR codes, pictures, rectangles and ellipses, lines and 3 x 2
// tables, each with its own content; 20 selected, grid and align lines
// shown) at the fitted zoom of a 1100 x 789 area, and the partial repaint
// of one drag step. Baseline: the same content (the texts, the bars and
// modules of the same symbols, the pictures, shapes, lines, table rules and
// cell texts, the frames, handle dots, grid dots and dashed lines) drawn by
// bare QPainter calls into the same image.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "platform/barcode/code_encoder.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr int kBoardElements = 500;
// Used both for the painter's scale and for overlay.zoom. Pens divided by it keep their width on
// screen, so the two uses must stay equal.
constexpr double kZoom = 2.25;

// The board's picture, in a folder of its own (pictures are read only from
// the template's folder).
const QString& boardPictureFolder() {
  // Declared before `made`, whose initialiser saves into it. Being static, the folder lasts until
  // the program ends, as the scenes and the baseline's picture need.
  static QTemporaryDir dir;
  static const bool made = [] {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.fillRect(8, 8, 30, 20, Qt::black);
    p.setBrush(Qt::gray);
    p.drawEllipse(30, 16, 28, 26);
    // The painter has to let go of the image before it is saved.
    p.end();
    return picture.save(dir.filePath("pic.png"));
  }();
  // A failed save gives an empty path instead of a folder without its picture.
  static const QString path = made ? dir.path() : QString();
  return path;
}

// Makes element i, its kind chosen by i % 7, with x, y and sizes in millimetres. Content is
// derived from i where the kind has any of its own, so symbols and texts differ between elements.
EditRibbonBaseModel boardWrapper(int i, double x, double y) {
  const RibbonTransformTool& tool = ribbonTransformTool();
  const double w = 5, h = 3;
  switch (i % 7) {
    case 0: {
      TextRibbonModel m = makeTextModel();
      m.x = x, m.y = y, m.width = w, m.height = h;
      m.content = QStringLiteral("Item %1").arg(i);
      return tool.getRibbonBaseModel(m);
    }
    case 1: {
      BarcodeRibbonModel m = makeBarcodeModel();
      m.x = x, m.y = y, m.width = w, m.height = h;
      m.content = QStringLiteral("%1").arg(100000 + i);
      return tool.getRibbonBaseModel(m);
    }
    case 2: {
      QrRibbonModel m = makeQrModel();
      // Height is used for both sides, which gives the symbol a square box.
      m.x = x, m.y = y, m.width = h, m.height = h;
      m.content = QStringLiteral("https://example.invalid/%1").arg(i);
      return tool.getRibbonBaseModel(m);
    }
    // x and y are not used here; boardScene moves the picture afterwards.
    case 3: return makeBaseImageModel(0, QStringLiteral("pic.png"), w, h);
    case 4: {
      ShapeRibbonModel m = makeShapeModel();
      m.x = x, m.y = y, m.width = w, m.height = h;
      // Within this case i % 7 is fixed, so i / 7 goes up by one from one shape to the next: i = 4
      // gives 0 and i = 11 gives 1, which the baseline draws as a rectangle and an ellipse.
      m.shape = (i / 7) % 2;
      return tool.getRibbonBaseModel(m);
    }
    case 5: {
      LineRibbonModel m = makeLineModel();
      m.x = x, m.y = y, m.width = w;
      return tool.getRibbonBaseModel(m);
    }
    default: {
      TableRibbonModel m = makeTableModel();
      m.x = x, m.y = y, m.width = w, m.height = h;
      for (int r = 0; r < m.dataArray.size(); ++r)
        for (int c = 0; c < m.dataArray[r].size(); ++c)
          m.dataArray[r][c].content = QStringLiteral("%1%2").arg(r).arg(c);
      return tool.getRibbonBaseModel(m);
    }
  }
}

render::LabelScene boardScene() {
  render::LabelScene s;
  s.canvasSide = 1920;
  // Centred on the 1920 canvas: 760 + 200 and 840 + 120 both give 960. The 400 x 240 units stand
  // for 50 x 30 mm, eight units a millimetre.
  s.labelRect = QRectF(760, 840, 400, 240);
  s.printableRect = QRectF(8, 0, 384, 240);
  s.pictureFolder = boardPictureFolder();
  for (int i = 0; i < kBoardElements; ++i) {
    // 25 columns of 20 rows over the 50 x 30 mm label, overlapping a little.
    const double x = (i % 25) * 1.9, y = (i / 25) * 1.4;
    EditRibbonBaseModel w = boardWrapper(i, x, y);
    if (i % 7 == 3) {
      // The picture's maker places it itself: put it in its cell.
      ImageRibbonModel m = imageRibbonModelFromJson(w.data);
      m.x = x, m.y = y;
      w = ribbonTransformTool().getRibbonBaseModel(m);
    }
    // Set after the picture branch, which replaces the whole wrapper and would drop an earlier
    // tag. Tags run from 1 to 500.
    w.tag = i + 1;
    s.elements << render::sceneElementOf(w, s.labelRect);
  }
  // Tags 1, 26, ... 476 are the first column. As 25 % 7 is 4, the kinds go 0, 4, 1, 5, 2, 6, 3 and
  // repeat, so every kind is also painted selected.
  for (int i = 0; i < 20; ++i) s.overlay.selected << i * 25 + 1;
  s.overlay.zoom = kZoom;
  s.overlay.grid = true;
  s.overlay.alignLines = {{1, QLineF(880, -100000, 880, 100000), QLineF(-100000, 900, 100000, 900)}};
  return s;
}

// What the baseline draws of each element, made once (the renderer keeps
// its symbols and pictures in caches too).
struct BareElement {
  RibbonType type;
  QRectF box;
  QString text;
  std::optional<platform::codes::LinearSymbol> bars;
  std::optional<platform::codes::MatrixSymbol> modules;
  int shape = 0;
};

// Parses and encodes outside the timed loops, so the baseline measures drawing alone. The result
// keeps the order of s.elements, because bareShapes finds an element's tag by its index.
std::vector<BareElement> bareElements(const render::LabelScene& s) {
  std::vector<BareElement> out;
  for (const render::SceneElement& e : s.elements) {
    // Filled by position: a member added to BareElement before `shape` shifts these values.
    BareElement b{e.type, e.geometry.getRect(), {}, {}, {}, 0};
    const QString data = e.wrapper.data;
    if (e.type == RibbonType::text) b.text = textRibbonModelFromJson(data).content;
    if (e.type == RibbonType::barcode) {
      b.text = barcodeRibbonModelFromJson(data).content;
      b.bars = platform::codes::encodeLinear(platform::codes::LinearKind::code128, b.text).symbol;
    }
    if (e.type == RibbonType::qrcode)
      b.modules =
          platform::codes::encodeMatrix(platform::codes::MatrixKind::qr, qrRibbonModelFromJson(data).content.toUtf8())
              .symbol;
    if (e.type == RibbonType::shape) b.shape = int(shapeRibbonModelFromJson(data).shape);
    out.push_back(std::move(b));
  }
  return out;
}

QImage target() {
  QImage img(1100, 789, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// Expects a painter with no transform yet. The last call acts on a point first: canvas centre
// (960, 960) goes to the origin, is scaled, then lands on (550, 394.5), the middle of the 1100 x
// 789 image. The label's left edge, 760, becomes 550 - 200 * 2.25 = 100.
void toBoard(QPainter& p) {
  // The canvas transform of the board: centred offset, zoom about the centre.
  p.translate(-410 + 960, -565.5 + 960);
  p.scale(kZoom, kZoom);
  p.translate(-960, -960);
}

void bareElement(QPainter& p, const BareElement& e, const QImage& picture) {
  const QRectF r = e.box;
  // Resets the pen, which a selected element before this one left green.
  p.setPen(Qt::black);
  switch (e.type) {
    case RibbonType::text: p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, e.text); break;
    case RibbonType::barcode:
      if (e.bars) {
        const double unit = r.width() / e.bars->modules;
        const double barsHeight = r.height() * 0.7;
        // Position in modules, not canvas units. Runs alternate bar and space, starting with a
        // bar: runs 2, 1, 1 paint modules 0 to 2 and 3 to 4 and leave 2 to 3 blank.
        int at = 0;
        for (std::size_t i = 0; i < e.bars->runs.size(); ++i) {
          const int next = at + e.bars->runs[i];
          if (i % 2 == 0) p.fillRect(QRectF(r.x() + at * unit, r.y(), (next - at) * unit, barsHeight), Qt::black);
          at = next;
        }
        p.drawText(QRectF(r.x(), r.y() + barsHeight, r.width(), r.height() - barsHeight), Qt::AlignCenter, e.text);
      }
      break;
    case RibbonType::qrcode:
      if (e.modules) {
        // The smaller side sets the module size, so modules stay square in any box. A block may
        // cover several modules, which takes fewer fills.
        const double unit = std::min(r.width(), r.height()) / e.modules->columns;
        for (const auto& b : e.modules->blocks)
          p.fillRect(QRectF(r.x() + b.column * unit, r.y() + b.row * unit, b.columns * unit, b.rows * unit), Qt::black);
      }
      break;
    case RibbonType::image: p.drawImage(r, picture); break;
    case RibbonType::shape:
      // The label's background and the selection handles leave a white brush, which would fill the
      // shape over what lies below it.
      p.setBrush(Qt::NoBrush);
      if (e.shape == 1)
        p.drawEllipse(r);
      else
        p.drawRect(r);
      break;
    case RibbonType::line: p.drawLine(QLineF(r.left(), r.center().y(), r.right(), r.center().y())); break;
    case RibbonType::table:
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      // Rows and columns are fixed at 3 x 2 here, so they have to agree with the table that
      // makeTableModel returns.
      for (int row = 0; row < 3; ++row) {
        if (row > 0)
          p.drawLine(QLineF(r.left(), r.top() + row * r.height() / 3, r.right(), r.top() + row * r.height() / 3));
        for (int c = 0; c < 2; ++c)
          p.drawText(
              QRectF(r.left() + c * r.width() / 2, r.top() + row * r.height() / 3, r.width() / 2, r.height() / 3),
              Qt::AlignCenter, QStringLiteral("%1%2").arg(row).arg(c));
      }
      p.drawLine(QLineF(r.center().x(), r.top(), r.center().x(), r.bottom()));
      break;
    default: break;
  }
}

void bareShapes(QPainter& p, const render::LabelScene& s, const std::vector<BareElement>& elements,
                const QRectF& region) {
  // Loaded on the first call and kept for later ones, so only that first pass pays for reading the
  // file.
  static const QImage picture(boardPictureFolder() + QStringLiteral("/pic.png"));
  // The region is in canvas units, so toBoard must have been applied before this call.
  p.setClipRect(region);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(s.labelRect, 6, 6);
  QFont font(QStringLiteral("PingFang"));
  // In canvas units too: at zoom 2.25 the text comes out 45 pixels high.
  font.setPixelSize(20);
  p.setFont(font);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const BareElement& e = elements[i];
    const QRectF r = e.box;
    // The 20 units of margin keep elements whose frame, handles or pen reach into the region
    // though their box does not.
    if (!r.adjusted(-20, -20, 20, 20).intersects(region)) continue;
    bareElement(p, e, picture);
    if (s.overlay.selected.contains(s.elements[qsizetype(i)].tag)) {
      // The division undoes the painter's scale: the frame is 3 pixels wide in the image at any
      // zoom.
      p.setPen(QPen(Qt::green, 3 / kZoom));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      p.setBrush(Qt::white);
      for (int k = 0; k < 8; ++k) p.drawEllipse(QRectF(r.x() + (k % 3) * r.width() / 2 - 2, r.y() - 2, 5, 5));
    }
  }
  QPen dot(Qt::red, 0.4);
  p.setPen(dot);
  // Taken from the renderer itself, so both sides draw the same points.
  const QList<QPointF> dots = render::LabelRenderer::gridDots(s.labelRect);
  p.drawPoints(dots.constData(), int(dots.size()));
  QPen dash(QColor(206, 0, 62, 201), 1.5 / kZoom);
  // Dashes are counted in pen widths: 5 * 1.5 gives 7.5 pixels of line, then 7.5 of gap.
  dash.setDashPattern({5, 5});
  p.setPen(dash);
  p.drawLine(QLineF(880, 0, 880, 1920));
  p.drawLine(QLineF(0, 900, 1920, 900));
}

void BM_BoardFullRepaint_Renderer(benchmark::State& state) {
  const render::LabelScene s = boardScene();
  QImage img = target();
  for (auto _ : state) {
    // Made anew in each pass, so the transform and clip do not pile up. The image is not cleared
    // between passes; each one paints over the last.
    QPainter p(&img);
    toBoard(p);
    render::LabelRenderer::paintRegion(p, s, render::RenderMode::edit, QRectF(0, 0, 1920, 1920));
  }
}
BENCHMARK(BM_BoardFullRepaint_Renderer)->Unit(benchmark::kMillisecond);

void BM_BoardFullRepaint_BareQPainter(benchmark::State& state) {
  const render::LabelScene s = boardScene();
  const std::vector<BareElement> bare = bareElements(s);
  QImage img = target();
  for (auto _ : state) {
    QPainter p(&img);
    toBoard(p);
    bareShapes(p, s, bare, QRectF(0, 0, 1920, 1920));
  }
}
BENCHMARK(BM_BoardFullRepaint_BareQPainter)->Unit(benchmark::kMillisecond);

// One drag step: the union of the moved element's old and new paint bounds.
QRectF dragRegion(const render::LabelScene& s) {
  // A copy, so the scene keeps the element at its old place and both drag benchmarks paint the
  // same unmoved content.
  render::SceneElement moved = s.elements[0];
  const QRectF before = render::LabelRenderer::elementPaintBounds(s, moved);
  moved.geometry.x += 1;
  return before.united(render::LabelRenderer::elementPaintBounds(s, moved));
}

void BM_BoardDragStep_Renderer(benchmark::State& state) {
  const render::LabelScene s = boardScene();
  // Worked out before the loop, so finding the bounds is not timed. Columns are 1.9 mm apart and
  // most elements 5 mm wide, so neighbours fall into the region and are repainted too.
  const QRectF region = dragRegion(s);
  QImage img = target();
  for (auto _ : state) {
    QPainter p(&img);
    toBoard(p);
    render::LabelRenderer::paintRegion(p, s, render::RenderMode::edit, region);
  }
}
BENCHMARK(BM_BoardDragStep_Renderer)->Unit(benchmark::kMicrosecond);

void BM_BoardDragStep_BareQPainter(benchmark::State& state) {
  const render::LabelScene s = boardScene();
  const std::vector<BareElement> bare = bareElements(s);
  // The renderer's own bounds serve the baseline as well, so both clip to the same area.
  const QRectF region = dragRegion(s);
  QImage img = target();
  for (auto _ : state) {
    QPainter p(&img);
    toBoard(p);
    bareShapes(p, s, bare, region);
  }
}
BENCHMARK(BM_BoardDragStep_BareQPainter)->Unit(benchmark::kMicrosecond);

}  // namespace
