// Draws the two brand icons (256 x 256, 32-bit) into this folder:
//   g++ -std=c++20 -fPIC make_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_icons
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons .
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

// Pixels outside the rounded tile stay transparent. The letter is an open polyline, so its points
// are joined in order without closing. Its 30-wide round pen reaches 15 past each point: a letter
// starting at x 84 begins at 69, inside the label outline's left edge at 40.
static QImage drawIcon(QColor top, QColor bottom, const QPolygonF& letter) {
  QImage image(256, 256, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, 256);
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  QPainterPath tile;
  tile.addRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
  p.fillPath(tile, fill);
  // A label outline behind the letter.
  p.setPen(QPen(QColor(255, 255, 255, 90), 10));
  p.drawRoundedRect(QRectF(40, 56, 176, 144), 18, 18);
  p.setPen(QPen(Qt::white, 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(letter);
  // Ends painting before the image is handed on, as it should not be returned with a painter still
  // active.
  p.end();
  return image;
}

// Names the format explicitly, so Qt's ICO image plugin must be available; otherwise the write
// fails and the reason goes to stderr.
static bool save(const QImage& image, const QString& path) {
  QImageWriter writer(path, "ico");
  if (writer.write(image)) return true;
  std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
  return false;
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const QPolygonF z{{84, 88}, {172, 88}, {84, 168}, {172, 168}};
  const QPolygonF v{{80, 88}, {128, 170}, {176, 88}};
  // The first failure stops the chain, so the second icon is then neither drawn nor written and
  // the exit code is 1.
  const bool ok = save(drawIcon(QColor(0x04, 0xBF, 0x8A), QColor(0x00, 0xAA, 0x7A), z), dir + "/zantro_desktop.ico") &&
                  save(drawIcon(QColor(0x48, 0xA6, 0xEF), QColor(0x17, 0x6F, 0xBB), v), dir + "/vellumo_desktop.ico");
  return ok ? 0 : 1;
}
