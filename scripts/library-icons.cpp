// Draws the template library's pictures: the sort orders, the size filter,
// refresh, the print count's printer, the printer placeholder, the custom
// label card's ground and add sign, and the paper output arrows. Painted
// here with QPainter; run it again after a change:
//   g++ -std=c++20 -fPIC scripts/library-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/library-icons
//   QT_QPA_PLATFORM=offscreen /tmp/library-icons assets
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// kInk is the default colour of line() and the colour of the letters; kGrey is used for the
// printer pictures.
const QColor kInk(0x33, 0x33, 0x33);
const QColor kGrey(0xB0, 0xB0, 0xB0);

// Hands `draw` a cleared canvas and the size of one grid unit in pixels: 3 for a height of 72,
// 22.5 for 540. The painter is not scaled, so callbacks must multiply each coordinate by the unit
// themselves. Returns false if the file cannot be written.
bool paintTo(const QString& root, const QString& path, QSize size, const std::function<void(QPainter&, double)>& draw) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, size.height() / 24.0);  // drawn on a grid 24 units high
  // Painting has to be finished before the image is saved.
  p.end();
  const QString full = root + u'/' + path;
  QDir().mkpath(QFileInfo(full).path());
  // No format is given, so Qt picks it from the file name's extension.
  if (!image.save(full)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(full));
    return false;
  }
  return true;
}

bool paintTo(const QString& root, const QString& path, int side, const std::function<void(QPainter&, double)>& draw) {
  return paintTo(root, path, QSize(side, side), draw);
}

QPen line(double u, const QColor& c = kInk, double w = 1.8) {
  QPen pen(c, w * u);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// An arrow along the right side: down or up.
void sideArrow(QPainter& p, double u, bool down) {
  p.setPen(line(u));
  p.drawLine(QPointF(18 * u, 4 * u), QPointF(18 * u, 20 * u));
  // The head's strokes start at the tip and go back 5 units towards the middle of the shaft, from
  // 20 to 15 or from 4 to 9.
  const double tip = down ? 20 : 4, back = down ? 15 : 9;
  p.drawLine(QPointF(18 * u, tip * u), QPointF(14.5 * u, back * u));
  p.drawLine(QPointF(18 * u, tip * u), QPointF(21.5 * u, back * u));
}

// The face spans x 2 to 14, left of the sideArrow head, which starts at 14.5.
void clock(QPainter& p, double u) {
  p.setPen(line(u));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8 * u, 12 * u), 6 * u, 6 * u);
  p.drawLine(QPointF(8 * u, 12 * u), QPointF(8 * u, 8.5 * u));
  p.drawLine(QPointF(8 * u, 12 * u), QPointF(10.5 * u, 13.5 * u));
}

// Two boxes of equal height, meeting at y 12, stack the letters in the left half beside sideArrow.
// The pixel size is cut to a whole number: 8.5 x 3 = 25.5 becomes 25.
void letters(QPainter& p, double u, const QString& top, const QString& bottom) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(int(8.5 * u));
  f.setBold(true);
  p.setFont(f);
  p.setPen(kInk);
  p.drawText(QRectF(1 * u, 1 * u, 12 * u, 11 * u), Qt::AlignCenter, top);
  p.drawText(QRectF(1 * u, 12 * u, 12 * u, 11 * u), Qt::AlignCenter, bottom);
}

// Nothing is filled, so the lower sheet's outline shows across the body, from y 14 to the body's
// edge at 17. The single point becomes a round dot as wide as the pen, through its round cap.
void printer(QPainter& p, double u, const QColor& c) {
  p.setPen(line(u, c, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(3 * u, 9 * u, 18 * u, 8 * u), 1.5 * u, 1.5 * u);
  p.drawRect(QRectF(7 * u, 4 * u, 10 * u, 5 * u));
  p.drawRect(QRectF(7 * u, 14 * u, 10 * u, 6 * u));
  p.drawPoint(QPointF(18 * u, 11.5 * u));
}

// A ring with an arrow inside pointing the given number of quarter turns
// clockwise from up.
void circularArrow(QPainter& p, double u, int quarterTurns) {
  p.setPen(line(u, Qt::black, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12 * u, 12 * u), 10 * u, 10 * u);
  // Moving the origin to the ring's centre must come before the rotation, or the arrow would swing
  // about the canvas corner. With y pointing down, positive angles turn clockwise: one quarter
  // turn takes the tip from the top to the right. The transform is not restored, so anything drawn
  // afterwards would be turned too.
  p.translate(12 * u, 12 * u);
  p.rotate(90.0 * quarterTurns);
  p.drawLine(QPointF(0, 5.5 * u), QPointF(0, -5.5 * u));
  p.drawLine(QPointF(0, -5.5 * u), QPointF(-4 * u, -1.5 * u));
  p.drawLine(QPointF(0, -5.5 * u), QPointF(4 * u, -1.5 * u));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: library-icons <assets folder>\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  ok &= paintTo(root, "icons/time_down@3x.png", 72, [](QPainter& p, double u) {
    clock(p, u);
    sideArrow(p, u, true);
  });
  ok &= paintTo(root, "icons/time_up@3x.png", 72, [](QPainter& p, double u) {
    clock(p, u);
    sideArrow(p, u, false);
  });
  ok &= paintTo(root, "icons/name_atoz@3x.png", 72, [](QPainter& p, double u) {
    letters(p, u, "A", "Z");
    sideArrow(p, u, true);
  });
  // The arrow points down in both name pictures; the order of the letters shows the direction.
  ok &= paintTo(root, "icons/name_ztoa@3x.png", 72, [](QPainter& p, double u) {
    letters(p, u, "Z", "A");
    sideArrow(p, u, true);
  });
  ok &= paintTo(root, "icons/template_filter@2x.png", 48, [](QPainter& p, double u) {
    p.setPen(line(u));
    p.setBrush(Qt::NoBrush);
    QPainterPath funnel;
    funnel.moveTo(3 * u, 5 * u);
    funnel.lineTo(21 * u, 5 * u);
    funnel.lineTo(14 * u, 13 * u);
    funnel.lineTo(14 * u, 19 * u);
    funnel.lineTo(10 * u, 21 * u);
    funnel.lineTo(10 * u, 13 * u);
    funnel.closeSubpath();
    p.drawPath(funnel);
  });
  ok &= paintTo(root, "icons/refresh@2x.png", 48, [](QPainter& p, double u) {
    p.setPen(line(u));
    p.setBrush(Qt::NoBrush);
    // Starts at 40 degrees and runs 280 anticlockwise to 320, leaving an 80 degree gap on the
    // right. The two lines below form the arrow head near the arc's start.
    p.drawArc(QRectF(4 * u, 4 * u, 16 * u, 16 * u), 40 * 16, 280 * 16);
    p.drawLine(QPointF(18.2 * u, 4.5 * u), QPointF(18.2 * u, 9.2 * u));
    p.drawLine(QPointF(18.2 * u, 9.2 * u), QPointF(13.5 * u, 9.2 * u));
  });
  ok &= paintTo(root, "icons/printer_icon@2x.png", 48, [](QPainter& p, double u) { printer(p, u, kGrey); });
  ok &= paintTo(root, "icons/null_printer@2x.png", 96, [](QPainter& p, double u) {
    // Covers the whole square, so this picture has an opaque ground, unlike the printer icon.
    p.fillRect(QRectF(0, 0, 24 * u, 24 * u), QColor(0xF4, 0xF4, 0xF4));
    printer(p, u, kGrey);
  });
  // The custom card's ground (240 x 180 units at three times): a faint
  // blank label with its corner marks, drawn under the add sign and text.
  ok &= paintTo(root, "icons/customBg@3x.png", QSize(720, 540), [](QPainter& p, double u) {
    const QColor faint(0xEE, 0xEE, 0xEE);
    QPen dash(faint, 0.25 * u);
    // Dash lengths count in pen widths. The pen is 0.25 x 22.5 = 5.6 pixels wide, so dashes are
    // about 34 pixels and gaps 22.5.
    dash.setDashPattern({6, 4});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    // The canvas is 720 / 22.5 = 32 units wide and 24 high, which centres the label with margins
    // of 4 and 3.
    const QRectF label(4 * u, 3 * u, 24 * u, 18 * u);
    p.drawRoundedRect(label, 1.2 * u, 1.2 * u);
    p.setPen(QPen(faint, 0.4 * u, Qt::SolidLine, Qt::RoundCap));
    const double m = 1.5 * u;
    for (const QPointF& c : {label.topLeft(), label.topRight(), label.bottomLeft(), label.bottomRight()}) {
      // The signs point away from the label's centre, so the marks lie outside its corners. At the
      // top left corner (4, 3) they run from x 2.5 to 1 and from y 1.5 to 0, just reaching the
      // canvas edge.
      const double dx = c.x() < label.center().x() ? -m : m, dy = c.y() < label.center().y() ? -m : m;
      p.drawLine(c + QPointF(dx, 0), c + QPointF(2 * dx, 0));
      p.drawLine(c + QPointF(0, dy), c + QPointF(0, 2 * dy));
    }
  });
  // The add sign (tinted when drawn).
  ok &= paintTo(root, "icons/add@3x.png", 108, [](QPainter& p, double u) {
    p.setPen(line(u, Qt::black, 2.4));
    p.drawLine(QPointF(12 * u, 3 * u), QPointF(12 * u, 21 * u));
    p.drawLine(QPointF(3 * u, 12 * u), QPointF(21 * u, 12 * u));
  });
  // The index is also the number of clockwise quarter turns from up, so this order must hold:
  // index 1 is "right", turned by 90 degrees.
  const char* arrows[] = {"up", "right", "down", "left"};
  for (int turn = 0; turn < 4; ++turn)
    ok &= paintTo(root, QStringLiteral("icons/circular_arrow_%1@2x.png").arg(QLatin1String(arrows[turn])), 40,
                  [turn](QPainter& p, double u) { circularArrow(p, u, turn); });
  return ok ? 0 : 1;
}
