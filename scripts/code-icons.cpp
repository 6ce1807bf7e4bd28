// Draws the pictures of the code, shape and line panels into assets/icons:
// the barcode and 2-D code type lists, the text position segments, the red
// error mark, the four shape kinds and the two line styles; and the "more"
// button of the picture catalogs' category rows.
// Everything is painted here with QPainter; run it again after a change:
//   g++ -std=c++20 -fPIC scripts/code-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/code-icons
//   QT_QPA_PLATFORM=offscreen /tmp/code-icons assets/icons [contact-sheet.png]
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A small deterministic sequence, so the pictures come out the same on
// every run.
struct IconsRandom {
  unsigned state;
  int next(int n) {
    state = state * 1103515245u + 12345u;
    return int((state >> 16) % unsigned(n));
  }
};

QImage iconsCanvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// Every picture drawn, for a contact sheet.
std::vector<QImage>& iconsDrawn() {
  static std::vector<QImage> drawn;
  return drawn;
}

bool iconsSave(const QImage& image, const QDir& dir, const QString& name) {
  iconsDrawn().push_back(image);
  const QString path = dir.filePath(name + QStringLiteral("@2x.png"));
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
  return true;
}

// Bars from a list of module widths (bar, space, bar, ...) over [x0, x1].
void iconsBars(QPainter& p, const std::vector<int>& runs, double x0, double x1, double top, double bottom,
               const std::vector<int>& tall = {}, double tallBottom = 0) {
  int modules = 0;
  for (int r : runs) modules += r;
  const double unit = (x1 - x0) / modules;
  double x = x0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const double w = runs[i] * unit;
    if (i % 2 == 0) {
      const bool isTall = std::find(tall.begin(), tall.end(), int(i)) != tall.end();
      p.fillRect(QRectF(x, top, w, (isTall ? tallBottom : bottom) - top), Qt::black);
    }
    x += w;
  }
}

std::vector<int> iconsRuns(unsigned seed, int count, int widest, bool twoWidths) {
  IconsRandom r{seed};
  std::vector<int> runs;
  for (int i = 0; i < count; ++i) runs.push_back(twoWidths ? (r.next(3) == 0 ? 3 : 1) : 1 + r.next(widest));
  if (runs.size() % 2 == 0) runs.push_back(1);
  return runs;
}

void iconsCaption(QPainter& p, const QRectF& box, const QString& text) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(int(box.height() * 0.9));
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(box, Qt::AlignCenter, text);
}

// A linear symbol picture: bars over a caption line; EAN and UPC kinds
// carry their longer guard bars.
QImage iconsLinear(unsigned seed, bool twoWidths, int widest, const QString& caption, bool guards, bool bearers) {
  const int w = 220, h = 70;
  QImage image = iconsCanvas(w, h);
  QPainter p(&image);
  const double left = 10, right = w - 10, top = bearers ? 10 : 4, bottom = 48;
  std::vector<int> runs = iconsRuns(seed, guards ? 41 : 47, widest, twoWidths);
  std::vector<int> tall;
  if (guards) {
    runs.insert(runs.begin(), {1, 1, 1, 1});
    runs.insert(runs.begin() + int(runs.size() / 2), {1, 1, 1, 1, 1});
    runs.insert(runs.end(), {1, 1, 1});
    tall = {0, 2, int(runs.size()) - 1, int(runs.size()) - 3};
  }
  iconsBars(p, runs, left, right, top, bottom, tall, bottom + 8);
  if (bearers) {
    p.fillRect(QRectF(left - 4, 4, right - left + 8, 4), Qt::black);
    p.fillRect(QRectF(left - 4, bottom, right - left + 8, 4), Qt::black);
  }
  iconsCaption(p, QRectF(0, bottom + 4, w, h - bottom - 4), caption);
  return image;
}

// A square of modules from a fill rule, quiet zone left transparent.
QImage iconsMatrix(int w, int h, int columns, int rows, const std::function<bool(int, int)>& dark, double margin = 4) {
  QImage image = iconsCanvas(w, h);
  QPainter p(&image);
  const double mw = (w - 2 * margin) / columns, mh = (h - 2 * margin) / rows;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      if (dark(x, y)) p.fillRect(QRectF(margin + x * mw, margin + y * mh, mw, mh), Qt::black);
  return image;
}

bool iconsQrFinder(int x, int y, int size, bool& inFinder) {
  const auto ring = [](int dx, int dy) {
    const int m = std::max(std::abs(dx - 3), std::abs(dy - 3));
    return m == 3 || m <= 1;
  };
  inFinder = true;
  if (x < 8 && y < 8) return x < 7 && y < 7 && ring(x, y);
  if (x >= size - 8 && y < 8) return x >= size - 7 && y < 7 && ring(x - (size - 7), y);
  if (x < 8 && y >= size - 8) return x < 7 && y >= size - 7 && ring(x, y - (size - 7));
  inFinder = false;
  return false;
}

QImage iconsQr() {
  const int n = 21;
  IconsRandom r{21};
  std::vector<int> noise(n * n);
  for (int& v : noise) v = r.next(2);
  return iconsMatrix(70, 70, n, n, [&](int x, int y) {
    bool finder = false;
    const bool d = iconsQrFinder(x, y, n, finder);
    if (finder) return d;
    if (y == 6) return x % 2 == 0;
    if (x == 6) return y % 2 == 0;
    return noise[y * n + x] == 1;
  });
}

QImage iconsPdf417() {
  const int columns = 34, rows = 8;
  IconsRandom r{417};
  std::vector<int> noise(columns * rows);
  for (int& v : noise) v = r.next(2);
  const std::vector<int> start{1, 1, 1, 1, 1, 1, 1, 0};  // start pattern stripes
  return iconsMatrix(140, 70, columns, rows, [&](int x, int y) {
    if (x < 4) return x % 2 == 0;                   // start pattern
    if (x >= columns - 4) return x != columns - 2;  // stop pattern
    if (x == 4 || x == columns - 5) return true;    // row indicators
    return noise[y * columns + x] == 1;
  });
}

QImage iconsDataMatrix() {
  const int n = 16;
  IconsRandom r{200};
  std::vector<int> noise(n * n);
  for (int& v : noise) v = r.next(2);
  return iconsMatrix(70, 70, n, n, [&](int x, int y) {
    if (x == 0 || y == n - 1) return true;  // the solid L
    if (y == 0) return x % 2 == 0;          // clock track on top
    if (x == n - 1) return y % 2 == 1;      // and on the right
    return noise[y * n + x] == 1;
  });
}

QImage iconsAztec() {
  const int n = 19, c = n / 2;
  IconsRandom r{33};
  std::vector<int> noise(n * n);
  for (int& v : noise) v = r.next(2);
  return iconsMatrix(70, 70, n, n, [&](int x, int y) {
    const int ring = std::max(std::abs(x - c), std::abs(y - c));
    if (ring <= 5) return ring % 2 == 0 || (ring == 5 && (x + y) % 2 == 0);  // bullseye and its mode ring
    return noise[y * n + x] == 1;
  });
}

// The text position segments: bars with a text line below, none, above.
QImage iconsPosition(int where) {
  const int side = 48;
  QImage image = iconsCanvas(side, side);
  QPainter p(&image);
  const std::vector<int> runs{2, 1, 1, 1, 3, 1, 1, 2, 2, 1, 1, 1, 3};
  const double barTop = where == 1 ? 18 : 6, barBottom = where == 2 ? 30 : (where == 0 ? 42 : 42);
  iconsBars(p, runs, 6, side - 6, barTop, barBottom);
  if (where != 0) {
    const double y = where == 2 ? 36 : 6;
    for (int i = 0; i < 4; ++i) p.fillRect(QRectF(9 + i * 8, y, 6, 6), Qt::black);
  }
  return image;
}

QImage iconsError() {
  const int side = 70;
  QImage image = iconsCanvas(side, side);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE5, 0x39, 0x35));
  p.drawEllipse(QRectF(2, 2, side - 4, side - 4));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(side / 2.0 - 4, 14, 8, 28), 4, 4);
  p.drawEllipse(QRectF(side / 2.0 - 5, 47, 10, 10));
  return image;
}

// The catalogs' "more" button (it opens the list of every category): a grey
// ring around a downward chevron, 90 x 90 (45 units at twice the pixels).
QImage iconsMore() {
  const int side = 90;
  QImage image = iconsCanvas(side, side);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 3));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(14, 14, side - 28, side - 28));
  QPen chevron(QColor(0x33, 0x33, 0x33), 5);
  chevron.setCapStyle(Qt::RoundCap);
  chevron.setJoinStyle(Qt::RoundJoin);
  p.setPen(chevron);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({QPointF(33, 39), QPointF(45, 52), QPointF(57, 39)}));
  return image;
}

// The shape kinds and line styles: black on clear, 48 x 48 (24 units at
// twice the pixels); the panels colour them.
enum class IconsFigure { circle, oval, rounded, rectangle, solid, dashed };

QImage iconsFigure(IconsFigure figure) {
  const int side = 48;
  QImage image = iconsCanvas(side, side);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt::black, 4);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  switch (figure) {
    case IconsFigure::circle: p.drawEllipse(QRectF(8, 8, 32, 32)); break;
    case IconsFigure::oval: p.drawEllipse(QRectF(4, 12, 40, 24)); break;
    case IconsFigure::rounded: p.drawRoundedRect(QRectF(6, 10, 36, 28), 8, 8); break;
    case IconsFigure::rectangle: p.drawRect(QRectF(6, 10, 36, 28)); break;
    case IconsFigure::solid: p.drawLine(QPointF(4, 24), QPointF(44, 24)); break;
    case IconsFigure::dashed:
      for (int x = 4; x < 44; x += 10) p.drawLine(QPointF(x, 24), QPointF(x + 6, 24));
      break;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: code-icons <assets/icons folder>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  ok &= iconsSave(iconsLinear(128, false, 4, QStringLiteral("Code 128"), false, false), dir,
                  QStringLiteral("dropdown_barcode_128"));
  ok &= iconsSave(iconsLinear(39, true, 3, QStringLiteral("*CODE 39*"), false, false), dir,
                  QStringLiteral("dropdown_barcode_39"));
  ok &= iconsSave(iconsLinear(93, false, 4, QStringLiteral("Code 93"), false, false), dir,
                  QStringLiteral("dropdown_barcode_93"));
  ok &= iconsSave(iconsLinear(4, true, 3, QStringLiteral("A1234B"), false, false), dir,
                  QStringLiteral("dropdown_barcode_codebar"));
  ok &= iconsSave(iconsLinear(8, false, 4, QStringLiteral("1234 5670"), true, false), dir,
                  QStringLiteral("dropdown_barcode_ean8"));
  ok &= iconsSave(iconsLinear(13, false, 4, QStringLiteral("1 234567 890128"), true, false), dir,
                  QStringLiteral("dropdown_barcode_ean13"));
  ok &= iconsSave(iconsLinear(12, false, 4, QStringLiteral("1 23456 78901 2"), true, false), dir,
                  QStringLiteral("dropdown_barcode_upca"));
  ok &= iconsSave(iconsLinear(6, false, 4, QStringLiteral("0 123456 5"), true, false), dir,
                  QStringLiteral("dropdown_barcode_upce"));
  ok &= iconsSave(iconsLinear(25, true, 3, QStringLiteral("1234567890123456"), false, true), dir,
                  QStringLiteral("dropdown_barcode_itf25"));
  ok &= iconsSave(iconsQr(), dir, QStringLiteral("qr_QR_CODE"));
  ok &= iconsSave(iconsPdf417(), dir, QStringLiteral("qr_PDF_417"));
  ok &= iconsSave(iconsDataMatrix(), dir, QStringLiteral("qr_DATA_Matrix"));
  ok &= iconsSave(iconsAztec(), dir, QStringLiteral("qr_Aztec"));
  ok &= iconsSave(iconsPosition(2), dir, QStringLiteral("tool_barcode_down"));
  ok &= iconsSave(iconsPosition(0), dir, QStringLiteral("tool_barcode_none"));
  ok &= iconsSave(iconsPosition(1), dir, QStringLiteral("tool_barcode_top"));
  ok &= iconsSave(iconsError(), dir, QStringLiteral("code_error"));
  ok &= iconsSave(iconsFigure(IconsFigure::circle), dir, QStringLiteral("tool_圆"));
  ok &= iconsSave(iconsFigure(IconsFigure::oval), dir, QStringLiteral("tool_椭圆"));
  ok &= iconsSave(iconsFigure(IconsFigure::rounded), dir, QStringLiteral("tool_圆角矩形"));
  ok &= iconsSave(iconsFigure(IconsFigure::rectangle), dir, QStringLiteral("tool_矩形"));
  ok &= iconsSave(iconsFigure(IconsFigure::solid), dir, QStringLiteral("tool_直线"));
  ok &= iconsSave(iconsFigure(IconsFigure::dashed), dir, QStringLiteral("tool_虚线"));
  ok &= iconsSave(iconsMore(), dir, QStringLiteral("more_dialog"));
  // A second argument: all pictures on one grey sheet, to look at them.
  if (argc > 2) {
    int w = 0, h = 8;
    for (const QImage& i : iconsDrawn()) {
      w = std::max(w, i.width() + 16);
      h += i.height() + 8;
    }
    QImage sheet(w, h, QImage::Format_ARGB32);
    sheet.fill(QColor(0xDD, 0xDD, 0xDD));
    QPainter p(&sheet);
    int y = 8;
    for (const QImage& i : iconsDrawn()) {
      p.drawImage(8, y, i);
      y += i.height() + 8;
    }
    p.end();
    ok &= sheet.save(QString::fromLocal8Bit(argv[2]), "PNG");
  }
  return ok ? 0 : 1;
}
