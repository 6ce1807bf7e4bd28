// Draws the pictures of the text and table panels' style row, alignment and
// direction selectors into assets/icons. The panels tint them (black, or
// white on the chosen segment), so every picture is opaque black on a
// transparent ground. Run it again after a change:
//   g++ -std=c++20 -fPIC scripts/text-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/text-icons
//   QT_QPA_PLATFORM=offscreen /tmp/text-icons assets/icons [contact-sheet.png]
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSide = 48;

struct TextIcon {
  const char* name;
  std::function<void(QPainter&)> draw;
};

QPen textIconsPen(double width, Qt::PenCapStyle cap = Qt::RoundCap) {
  return QPen(Qt::black, width, Qt::SolidLine, cap, Qt::RoundJoin);
}

// A capital T, the letter the direction pictures turn.
void textIconsLetterT(QPainter& p, QPointF topLeft, double size) {
  p.setPen(textIconsPen(size / 5, Qt::FlatCap));
  const double w = size * 0.8;
  p.drawLine(topLeft + QPointF(0, size / 10), topLeft + QPointF(w, size / 10));
  p.drawLine(topLeft + QPointF(w / 2, size / 10), topLeft + QPointF(w / 2, size));
}

// A line ending in an open arrow head.
void textIconsArrow(QPainter& p, QPointF from, QPointF to) {
  p.setPen(textIconsPen(3));
  p.drawLine(from, to);
  const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  const QPointF n(-d.y(), d.x());
  p.drawPolyline(QPolygonF({to - d * 6 + n * 5, to, to - d * 6 - n * 5}));
}

// Four bars of a paragraph; `anchor` 0 left, 1 centre, 2 right.
void textIconsParagraph(QPainter& p, int anchor) {
  const double lengths[] = {32, 20, 32, 20};
  for (int i = 0; i < 4; ++i) {
    const double w = lengths[i];
    const double x = anchor == 0 ? 8 : anchor == 1 ? (kSide - w) / 2 : kSide - 8 - w;
    p.fillRect(QRectF(x, 10 + i * 8, w, 4), Qt::black);
  }
}

std::vector<TextIcon> textIconsAll() {
  return {
      {"tool_text_bold",
       [](QPainter& p) {
         QPainterPath b;
         b.moveTo(15, 9);
         b.lineTo(15, 39);
         b.lineTo(27, 39);
         b.arcTo(QRectF(20, 23, 14, 16), -90, 180);
         b.lineTo(15, 23);
         b.moveTo(15, 9);
         b.lineTo(25, 9);
         b.arcTo(QRectF(19, 9, 12, 14), 90, -180);
         p.setPen(textIconsPen(6, Qt::SquareCap));
         p.drawPath(b);
       }},
      {"tool_text_italic",
       [](QPainter& p) {
         p.setPen(textIconsPen(3.5, Qt::FlatCap));
         p.drawLine(QPointF(28, 10), QPointF(20, 38));
         p.drawLine(QPointF(21, 10), QPointF(35, 10));
         p.drawLine(QPointF(13, 38), QPointF(27, 38));
       }},
      {"tool_text_underline",
       [](QPainter& p) {
         QPainterPath u;
         u.moveTo(15, 8);
         u.lineTo(15, 24);
         u.arcTo(QRectF(15, 15, 18, 18), 180, 180);
         u.lineTo(33, 8);
         p.setPen(textIconsPen(3.5));
         p.drawPath(u);
         p.fillRect(QRectF(10, 38, 28, 3.5), Qt::black);
       }},
      {"tool_text_strikethrough",
       [](QPainter& p) {
         QPainterPath s;
         s.moveTo(33, 13);
         s.cubicTo(30, 7, 15, 6, 15, 15);
         s.cubicTo(15, 23, 33, 22, 33, 32);
         s.cubicTo(33, 41, 17, 42, 14, 35);
         p.setPen(textIconsPen(3.5));
         p.drawPath(s);
         p.fillRect(QRectF(8, 22.5, 32, 3), Qt::black);
       }},
      {"tool_text_antiWhite",
       [](QPainter& p) {
         // A filled box with the letter cut out: light text on a dark ground.
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::black);
         p.drawRoundedRect(QRectF(7, 7, 34, 34), 6, 6);
         p.setCompositionMode(QPainter::CompositionMode_Clear);
         p.setPen(textIconsPen(4));
         p.drawPolyline(QPolygonF({QPointF(16, 35), QPointF(24, 13), QPointF(32, 35)}));
         p.drawLine(QPointF(19, 28), QPointF(29, 28));
       }},
      {"tool_text_left", [](QPainter& p) { textIconsParagraph(p, 0); }},
      {"tool_text_center", [](QPainter& p) { textIconsParagraph(p, 1); }},
      {"tool_text_right", [](QPainter& p) { textIconsParagraph(p, 2); }},
      {"tool_text_horizontal",
       [](QPainter& p) {
         textIconsLetterT(p, QPointF(8, 6), 22);
         textIconsLetterT(p, QPointF(28, 6), 22);
         textIconsArrow(p, QPointF(8, 38), QPointF(41, 38));
       }},
      {"tool_text_vertical",
       [](QPainter& p) {
         textIconsLetterT(p, QPointF(8, 4), 18);
         textIconsLetterT(p, QPointF(8, 26), 18);
         textIconsArrow(p, QPointF(37, 7), QPointF(37, 41));
       }},
      {"tool_text_arc",
       [](QPainter& p) {
         // Five blocks standing on an arch, each turned with it.
         const QPointF c(24, 38);
         const double r = 14;
         p.setPen(textIconsPen(2.5));
         p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 10 * 16, 160 * 16);
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::black);
         for (int i = 0; i < 5; ++i) {
           const double deg = 150 - i * 30;
           const double a = qDegreesToRadians(deg);
           const QPointF at = c + QPointF(std::cos(a), -std::sin(a)) * (r + 6);
           p.save();
           p.translate(at);
           p.rotate(90 - deg);
           p.drawRect(QRectF(-3, -4, 6, 8));
           p.restore();
         }
       }},
  };
}

QImage textIconsDraw(const TextIcon& icon) {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  icon.draw(p);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: text-icons <assets/icons folder> [contact-sheet.png]\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  const std::vector<TextIcon> icons = textIconsAll();
  // The sheet shows each picture black on white and white on the segment
  // colour, as the panels tint them, four times enlarged.
  const int cell = kSide * 4 + 8;
  QImage sheet(cell * int(icons.size()), cell * 2, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter sp(&sheet);
  bool ok = true;
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const QImage image = textIconsDraw(icons[i]);
    const QString path = dir.filePath(QString::fromLatin1(icons[i].name) + QStringLiteral("@2x.png"));
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      ok = false;
    }
    QImage white = image;
    QPainter tint(&white);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(white.rect(), Qt::white);
    tint.end();
    const QRect big(int(i) * cell + 4, 4, kSide * 4, kSide * 4);
    sp.drawImage(big, image);
    sp.fillRect(big.translated(0, cell), QColor(0x1E, 0x6F, 0xFF));
    sp.drawImage(big.translated(0, cell), white);
  }
  sp.end();
  if (argc > 2) ok &= sheet.save(QString::fromLocal8Bit(argv[2]), "PNG");
  return ok ? 0 : 1;
}
